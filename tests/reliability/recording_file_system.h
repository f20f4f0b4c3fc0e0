/*
 * Wraps another file system and keeps a log of the calls made through it, so that one clean run
 * yields a list of steps that a later run can fail one at a time. The noting overrides share one
 * pattern: append an entry to the log, then hand the call to the wrapped layer. An entry's op and
 * nth together identify one step, which the save tests feed to the fault-injecting layer. The log
 * only grows, so each run to be measured needs a new recorder.
 */
#pragma once
// A file layer for tests that passes every call on and notes, in order, each call of the
// kinds the fault-injecting layer can fail, so a test can fail each of them in turn.

#include <string>
#include <vector>

#include "platform/fault_injecting_file_system.h"
#include "platform/file_system_wrapper.h"

namespace tarvik::testing {

struct RecordedCall {
  FileOp op;
  // For a call with two paths this is the destination, so a rename is found by the name the file
  // ends up with.
  std::string path;  // the file or folder the call is about
  // Counted per op, not over the whole log: for Write, Flush, Write the values are 0, 0, 1. The
  // save tests pass it as the number of calls of that op to let through before the failure.
  int nth;           // 0 for the first call of this op, 1 for the second, ...
};

inline const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::SetCurrentDir: return "enter folder";
    case FileOp::ListDirectory: return "list folder";
    case FileOp::ReadWholeFile: return "read";
    case FileOp::OpenForReading: return "open";
    case FileOp::ReadSome: return "read a piece";
    case FileOp::CopyFile: return "copy";
    case FileOp::CreateTemp: return "create";
    case FileOp::Write: return "write";
    case FileOp::Flush: return "flush";
    case FileOp::Close: return "close";
    case FileOp::Rename: return "rename";
    case FileOp::Link: return "link";
    case FileOp::Lock: return "lock";
    case FileOp::Seek: return "seek";
    case FileOp::CreateWorkFolder: return "create work folder";
    case FileOp::MakeDirectory: return "create folder";
    case FileOp::CreateNewFile: return "create new file";
    case FileOp::FlushFolder: return "flush folder";
    case FileOp::Trash: return "trash";
    case FileOp::MayCreate: return "may create";
    // Leaves the switch for the fallback text. As there is no default label, a compiler that
    // checks enum switches can point out a new op without a name.
    case FileOp::kCount: break;
  }
  return "?";
}

class RecordingFileSystem : public FileSystemWrapper {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : FileSystemWrapper(inner) {}
  // Refers to the live log, which grows with further calls; copy it before using the recorder
  // again while walking the entries.
  const std::vector<RecordedCall>& Calls() const { return calls_; }
  // Files opened for reading through this layer and not closed yet.
  int OpenFiles() const { return opened_ - closed_; }

  void SetCurrentDir(const std::string& path) override {
    Note(FileOp::SetCurrentDir, path);
    Target().SetCurrentDir(path);
  }
  void MakeDirectory(const std::string& path) override {
    Note(FileOp::MakeDirectory, path);
    Target().MakeDirectory(path);
  }
  std::vector<DirEntry> ListDirectory(const std::string& path) override {
    Note(FileOp::ListDirectory, path);
    return Target().ListDirectory(path);
  }
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override {
    Note(FileOp::ReadWholeFile, path);
    return Target().ReadWholeFile(path);
  }
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override {
    Note(FileOp::OpenForReading, path);
    ReadingFile file = Target().OpenForReading(path, readable);
    // Reached only if the open did not throw, so a failed open is noted but does not count as an
    // open file.
    ++opened_;
    return file;
  }
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override {
    Note(FileOp::ReadSome, file.path);
    return Target().ReadSome(file, data, size);
  }
  void CloseReading(ReadingFile& file) noexcept override {
    // Tested before the call is passed on, while the flag still shows the state on entry; closing
    // a file that is not open leaves the count alone. Nothing is noted here, so a close takes no
    // place in the log.
    if (file.open) ++closed_;
    Target().CloseReading(file);
  }
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override {
    Note(FileOp::CopyFile, to);
    // Passing *this rather than the target is what brings the copy's steps back through these
    // overrides; their entries follow the CopyFile entry.
    return CopyThroughNewFile(*this, from, to);  // its steps are noted too, as the faulty layer sees them
  }
  TempFile CreateTempBeside(const std::string& target) override {
    Note(FileOp::CreateTemp, target);
    return Target().CreateTempBeside(target);
  }
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override {
    Note(FileOp::Write, file.path);
    Target().Write(file, data, size);
  }
  void Flush(TempFile& file) override {
    Note(FileOp::Flush, file.path);
    Target().Flush(file);
  }
  void Close(TempFile& file) override {
    Note(FileOp::Close, file.path);
    Target().Close(file);
  }
  void Rename(const std::string& from, const std::string& to) override {
    Note(FileOp::Rename, to);
    Target().Rename(from, to);
  }
  bool LinkNoReplace(const std::string& from, const std::string& to) override {
    Note(FileOp::Link, to);
    return Target().LinkNoReplace(from, to);
  }
  void RenameNoReplace(const std::string& from, const std::string& to) override {
    // Shares its op with the plain Rename, so both kinds are numbered in one sequence.
    Note(FileOp::Rename, to);
    Target().RenameNoReplace(from, to);
  }
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override {
    Note(FileOp::Lock, path);
    return Target().TryLockExclusive(path, lock);
  }
  std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) override {
    Note(FileOp::Seek, file.path);
    return Target().SeekReading(file, offset, whence);
  }
  std::string CreateWorkFolder(const std::string& parent) override {
    Note(FileOp::CreateWorkFolder, parent);
    return Target().CreateWorkFolder(parent);
  }
  TempFile CreateNewFile(const std::string& path) override {
    Note(FileOp::CreateNewFile, path);
    return Target().CreateNewFile(path);
  }
  void FlushFolder(const std::string& path) override {
    Note(FileOp::FlushFolder, path);
    Target().FlushFolder(path);
  }
  void MoveToTrash(const std::string& path) override {
    Note(FileOp::Trash, path);
    Target().MoveToTrash(path);
  }
  std::string NameFromUtf8(const std::string& utf8) override { return Target().NameFromUtf8(utf8); }

 private:
  void Note(FileOp op, const std::string& path) {
    int nth = 0;
    // The comparison adds 1 for each earlier entry of the same op, before the new one is appended.
    for (const RecordedCall& c : calls_) nth += c.op == op;
    calls_.push_back({op, path, nth});
  }

  std::vector<RecordedCall> calls_;
  int opened_ = 0;
  int closed_ = 0;
};

}  // namespace tarvik::testing
