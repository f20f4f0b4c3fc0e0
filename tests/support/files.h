#pragma once
// Whole files in and out, for tests: a file that cannot be read or written throws
// std::runtime_error naming it, so a test never takes a missing file for an empty one.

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

}  // namespace tarvik::testing
