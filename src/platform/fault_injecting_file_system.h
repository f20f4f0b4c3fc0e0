#pragma once
// A file layer for tests: passes every call to another layer, except the ones a test
// has chosen to fail with a given operating-system error.

#include <array>
#include <cstddef>

#include "platform/file_system_wrapper.h"

namespace tarvik {

// The calls that make a new file or folder (CreateTemp, Lock, CreateWorkFolder, MakeDirectory,
// CreateNewFile) fail as the system's do: EACCES, EPERM, EROFS and ENOENT name the folder as
// the cause.
enum class FileOp : std::size_t {
  SetCurrentDir,
  ListDirectory,
  ReadWholeFile,
  OpenForReading,
  ReadSome,
  CopyFile,
  CreateTemp,
  Write,
  Flush,
  Close,
  Rename,
  Link,  // EPERM, EOPNOTSUPP or ENOSYS stand for a file system without hard links
  Lock,  // EWOULDBLOCK (EAGAIN) stands for a lock another process holds; EACCES for a folder
         // that refuses to have the lock file made in it
  Seek,
  CreateWorkFolder,
  MakeDirectory,
  CreateNewFile,
  FlushFolder,
  Trash,
  MayCreate,  // EACCES, EPERM or EROFS: the folder refuses new files
  kCount
};

class FaultInjectingFileSystem : public FileSystemWrapper {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner) : FileSystemWrapper(inner) {}

  // The (skip + 1)-th call of op from now on fails with errno err; later calls pass.
  void FailOn(FileOp op, int err, int skip = 0);
  void Clear();
  int Calls(FileOp op) const { return calls_[Index(op)]; }

  void SetCurrentDir(const std::string& path) override;
  bool MayCreateFilesIn(const std::string& folder) override;
  void MakeDirectory(const std::string& path) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override;
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override;
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override;
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override;
  TempFile CreateTempBeside(const std::string& target) override;
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override;
  void Flush(TempFile& file) override;
  void Close(TempFile& file) override;
  void Rename(const std::string& from, const std::string& to) override;
  bool LinkNoReplace(const std::string& from, const std::string& to) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) override;
  std::string CreateWorkFolder(const std::string& parent) override;
  TempFile CreateNewFile(const std::string& path) override;
  void FlushFolder(const std::string& path) override;
  void MoveToTrash(const std::string& path) override;
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override;

 private:
  static std::size_t Index(FileOp op) { return static_cast<std::size_t>(op); }
  // Counts the call; returns the errno to fail it with, or 0.
  int Tick(FileOp op);

  struct Fault {
    int err = 0;
    int skip = 0;
  };
  std::array<Fault, static_cast<std::size_t>(FileOp::kCount)> faults_{};
  std::array<int, static_cast<std::size_t>(FileOp::kCount)> calls_{};
};

}  // namespace tarvik
