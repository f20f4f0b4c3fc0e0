#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards, and
// small helpers to lay out a game folder in it.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik::testing {

// A program path as the messages show it on this system: "/" between its parts on Linux,
// "\\" on Windows.
inline std::string Shown(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#else
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

// The text in double quotes, built by appending: "x" + a temporary string sets off a false
// -Wrestrict of GCC 12.
inline std::string InQuotes(const std::string& text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/tarvik-catalogue-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // Write-protected files and folders a test made must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  void MakeDir(const std::string& relative) const { std::filesystem::create_directories(*this / relative); }

  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    std::filesystem::path p = *this / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
  }
  void WriteFile(const std::string& relative, const std::string& text) const {
    WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Names in the folder, "." and ".." left out.
  std::vector<std::string> List(const std::string& relative = ".") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(*this / relative)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

}  // namespace tarvik::testing
