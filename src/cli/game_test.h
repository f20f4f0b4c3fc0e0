#pragma once
// A demo game folder in a fresh temporary folder, and the byte helpers the game-folder
// command tests share.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"

namespace tarvik::cli::testing {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes Slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Spit(const stdfs::path& p, const Bytes& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void SpitText(const stdfs::path& p, const std::string& text) { Spit(p, Bytes(text.begin(), text.end())); }

// The five bytes of an integer value in a data set.
inline Bytes IntValueBytes(std::int32_t x) {
  auto u = static_cast<std::uint32_t>(x);
  return {1, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

// Gives the first integer value x in the file the tag byte `tag`: a value the readers do
// not know (3, or 4 in a car file) at a known place. Returns the offset of the tag byte.
inline std::size_t BreakIntValue(const stdfs::path& p, std::int32_t x, std::uint8_t tag) {
  Bytes bytes = Slurp(p);
  Bytes from = IntValueBytes(x);
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  if (at == bytes.end()) {
    ADD_FAILURE() << "value " << x << " not in " << p;
    return 0;
  }
  *at = tag;
  Spit(p, bytes);
  return static_cast<std::size_t>(at - bytes.begin());
}

using tarvik::testing::Shown;

// The game's files in double quotes, as the messages name them.
inline const std::string kFrontEndQ = "\"" + Shown("FrontEnd2\\FrontEnd.ds") + "\"";
inline const std::string kBackUpQ = "\"" + Shown("FrontEnd2\\FrontEnd.bak") + "\"";
inline const std::string kAutosQ = "\"" + Shown("Autos\\") + "\"";

// Changes three bytes of the last row tag "NDCO" of a data set, so that the reader takes
// the row for a "Cond" block counting 16726 texts. Returns the offset of that count.
inline std::size_t BreakLastRowTag(const stdfs::path& p) {
  Bytes bytes = Slurp(p);
  const std::string tag = "NDCOVAEn";
  auto at = std::find_end(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  if (at == bytes.end()) {
    ADD_FAILURE() << "no row tag in " << p;
    return 0;
  }
  std::copy_n("XYZ", 3, at);
  Spit(p, bytes);
  return static_cast<std::size_t>(at - bytes.begin()) + 4;
}

inline std::string IniWith(const std::vector<std::string>& names) {
  std::string ini = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const std::string& name : names) ini += name + "\r\n";
  return ini;
}

struct Result {
  int code;
  std::string out, err;
};

class DemoGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (stdfs::temp_directory_path() / "tarvik-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    game_ = root_ / "game";
  }
  void TearDown() override { stdfs::remove_all(root_); }

  void MakeGame(std::int32_t cars) { demo::WriteDemoGame(disk_, game_.string(), cars); }

  // Every file under the game folder with its bytes, to show what a command left alone.
  std::vector<std::pair<std::string, Bytes>> Snapshot() const {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const auto& e : stdfs::recursive_directory_iterator(root_)) {
      if (e.is_regular_file()) files.emplace_back(e.path().string(), Slurp(e.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  template <typename Run>
  Result Capture(Run run) {
    std::ostringstream out, err;
    int code = run(out, err);
    return {code, out.str(), err.str()};
  }

  stdfs::path root_, game_;
  DiskFileSystem disk_;
};

}  // namespace tarvik::cli::testing
