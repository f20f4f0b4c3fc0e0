/*
 * Reads and writes whole files in binary mode, so line ends pass unchanged on Windows too; both
 * readers share one opening check and both writers one routine.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvik::testing {

namespace {

std::ifstream OpenToRead(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the file " + p.string());
  return in;
}

void Write(const stdfs::path& p, const char* data, std::size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes what is still buffered, so a failure that shows only then, such as a full
  // disk, is caught by the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write the file " + p.string());
}

}  // namespace

FileBytes ReadFileBytes(const stdfs::path& p) {
  std::ifstream in = OpenToRead(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const stdfs::path& p) {
  std::ifstream in = OpenToRead(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const stdfs::path& p, const FileBytes& bytes) {
  Write(p, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteFileText(const stdfs::path& p, std::string_view text) { Write(p, text.data(), text.size()); }

}  // namespace tarvik::testing
