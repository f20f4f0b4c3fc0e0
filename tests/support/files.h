#pragma once
// Whole files in and out, for tests: a file that cannot be read or written throws
// std::runtime_error naming it, so a test never takes a missing file for an empty one.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::testing {

namespace stdfs = std::filesystem;
using FileBytes = std::vector<std::uint8_t>;

FileBytes ReadFileBytes(const stdfs::path& p);
std::string ReadFileText(const stdfs::path& p);
// The file made or replaced, holding exactly these bytes; its folder must exist.
void WriteFileBytes(const stdfs::path& p, const FileBytes& bytes);
void WriteFileText(const stdfs::path& p, std::string_view text);

inline FileBytes TextBytes(std::string_view text) { return FileBytes(text.begin(), text.end()); }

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

}  // namespace tarvik::testing
