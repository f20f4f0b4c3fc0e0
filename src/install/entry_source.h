#pragma once
// Where the entries of an install come from, one after another: an archive read as a stream
// through libarchive, or a folder walked through the file layer.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/file_system.h"

namespace tarvik {

struct SourceEntry {
  enum class Kind { kFile, kFolder, kRefused };
  std::string name;     // as the archive or folder gives it
  Kind kind = Kind::kFile;
  std::string refusal;  // kRefused: what it is ("is a symbolic link", "is encrypted", ...)
  // The size the archive gives for a file before it is unpacked, where its format gives one.
  bool sizeDeclared = false;
  std::uint64_t declaredSize = 0;
};

// The archive cannot be read on: cut short, damaged, or no archive at all.
class SourceDamage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The next entry; false at the end. Throws SourceDamage, InOutError.
  virtual bool Next(SourceEntry* entry) = 0;
  // Up to size bytes of the current file entry; 0 at its end. Throws SourceDamage, InOutError.
  virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
  // How far into the archive file itself the reading has come (never past its end, however
  // often the reader seeks back).
  virtual std::uint64_t BytesRead() const = 0;
  virtual std::uint64_t Size() const = 0;       // of the archive file; 0 for a folder
  // Whether names are UTF-8 (archives) rather than in the program's own form (folders).
  virtual bool NamesAreUtf8() const = 0;
};

// Opens an archive of any of the formats we read. Throws InOutError (the file layer) or
// SourceDamage (no archive of a known format).
std::unique_ptr<EntrySource> OpenArchive(FileSystem& fs, const std::string& path);

// Walks a folder and everything below it, files and folders, in the order the listings give.
std::unique_ptr<EntrySource> OpenFolder(FileSystem& fs, const std::string& path);

}  // namespace tarvik
