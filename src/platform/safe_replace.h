#pragma once
// Writing files the safe way over the file layer's steps: a new file beside the old one,
// flushed to the disk, then renamed over it, so that a file is always whole, old or new.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace tarvik {

// Replaces the file at path with bytes so that it is always either the old file or the
// new one: the bytes go to a new file in the same folder, which is flushed to disk and then
// renamed over the old one. On any failure the old file is untouched, the new one removed,
// and the error raised. A write-protected file refuses with "File access denied".
void ReplaceFileContents(FileSystem& fs, const std::string& path, std::span<const std::uint8_t> bytes);

// Receives the new file's bytes piece by piece.
using ByteWriter = std::function<void(const std::uint8_t* data, std::size_t size)>;
using ByteProducer = std::function<void(const ByteWriter&)>;

// The same safe replace, with the bytes handed over by produce as it makes them, so a
// large file never has to be held whole in memory. An error thrown by produce is a
// failure like any other: the old file stays and the new one is removed.
void ReplaceFileWith(FileSystem& fs, const std::string& path, const ByteProducer& produce);

// The safe replace cut in two, for files that must change together: all of them are
// written and flushed before any replaces its old one. Construction writes produce's bytes
// to a new file beside path, flushes it to disk and closes it; the old file is untouched
// and any failure is raised as ReplaceFileWith raises it. Commit then renames the new file
// over the old one. A replace that is never committed, or whose Commit fails, removes its
// new file.
//
// Constructed with kStartFlush, it only starts the flush and keeps the file open: Finish
// then waits for the disk and closes it (Commit finishes first if it was not called). So
// the disk writes several new files at once, and one wait covers most of them. A failed
// Finish removes the new file and raises as the flush or close did.
class PendingReplace {
 public:
  enum Flush { kWaitForDisk, kStartFlush };
  PendingReplace(FileSystem& fs, std::string path, const ByteProducer& produce, Flush flush = kWaitForDisk);
  ~PendingReplace();
  PendingReplace(const PendingReplace&) = delete;
  PendingReplace& operator=(const PendingReplace&) = delete;

  void Finish();
  void Commit();
  const std::string& Path() const { return path_; }

 private:
  FileSystem& fs_;
  std::string path_;
  TempFile temp_;
  bool pending_ = false;  // the new file is there and not yet renamed
};

// CopyFileFailIfExists built on the steps above: the bytes go to a new file beside to,
// which is flushed and closed and then linked to its name, or renamed to it where the file
// system has no hard links. Either way to appears whole or not at all, and an existing to
// is never replaced. False on any failure, with the new file removed.
bool CopyThroughNewFile(FileSystem& fs, const std::string& from, const std::string& to);

// The same for bytes already in memory: a new file at to holding them, whole or not at
// all, never replacing an existing to. False on any failure, with the new file removed.
bool WriteNewFile(FileSystem& fs, std::span<const std::uint8_t> bytes, const std::string& to);

}  // namespace tarvik
