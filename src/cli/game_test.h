#pragma once
// A demo game folder in a fresh temporary folder, and the byte helpers the game-folder
// command tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "support/data_set_rows.h"
#include "support/demo_game.h"
#include "support/files.h"

namespace tarvik::cli::testing {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The whole file; one that cannot be read fails the test, named, rather than reading as empty.
inline Bytes Slurp(const stdfs::path& p) { return tarvik::testing::ReadFileBytes(p); }

// Writes the file whole, or throws: a test must not go on with a fixture that isn't there.
inline void Spit(const stdfs::path& p, const Bytes& bytes) { tarvik::testing::WriteFileBytes(p, bytes); }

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

// A game update written over the data set at p, as the game's own patch would write it:
// change edits the model read from the file, which is then written back whole.
template <typename Change>
void UpdateDataSet(const stdfs::path& p, Change change) {
  DataSet ds;
  if (ParseDS(Slurp(p), ds, p.string()).stopped) throw std::runtime_error("the test's data set " + p.string() + " stops early");
  change(ds);
  Spit(p, SerializeDS(ds));
}

using tarvik::testing::AppendRow;

// The offset a message gives in "(offset N of ...)"; -1 for none.
inline std::int64_t OffsetNamed(const std::string& message) {
  const std::string mark = "(offset ";
  const std::size_t at = message.find(mark);
  return at == std::string::npos ? -1 : std::stoll(message.substr(at + mark.size()));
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

// The shared game-folder fixture, and a command's exit code and output.
class DemoGameTest : public tarvik::testing::DemoGameTest {
 protected:
  DemoGameTest() : tarvik::testing::DemoGameTest("tarvik-cli") {}

  template <typename Run>
  Result Capture(Run run) {
    std::ostringstream out, err;
    int code = run(out, err);
    return {code, out.str(), err.str()};
  }
};

}  // namespace tarvik::cli::testing
