#pragma once
// The file layer on POSIX systems. Program paths use backslashes (forward slashes are
// taken too); a drive path such as "C:\\Brennvale" maps to that drive of the Wine prefix
// ($WINEPREFIX, default ~/.wine, then drive_c). Where a path component does not exist
// with its exact name, one that differs only in letter case is used, as on Windows.

#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarvik {

class PosixFileSystem : public FileSystem {
 public:
  // Starts in the process's working directory.
  PosixFileSystem();

  std::string GetCurrentDir() override;
  void SetCurrentDir(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  void MakeDirectory(const std::string& path) override;
  bool IsWriteProtected(const std::string& path) override;
  bool MayCreateFilesIn(const std::string& folder) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override;
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override;
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override;
  void CloseReading(ReadingFile& file) noexcept override;
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override;
  TempFile CreateTempBeside(const std::string& target) override;
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override;
  void Flush(TempFile& file) override;
  void Close(TempFile& file) override;
  void Rename(const std::string& from, const std::string& to) override;
  bool LinkNoReplace(const std::string& from, const std::string& to) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override;
  void RemoveLeftoverTemps(const std::string& target) noexcept override;
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override;
  void Unlock(LockedFile& lock) noexcept override;
  std::string NativePath(const std::string& path) override;
  std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) override;
  std::string CreateWorkFolder(const std::string& parent) override;
  TempFile CreateNewFile(const std::string& path) override;
  void StartFlush(TempFile& file) override;
  void FlushFolder(const std::string& path) override;
  void RemoveTree(const std::string& path) noexcept override;
  void RemoveLeftoverWorkFolders(const std::string& parent) noexcept override;
  void MoveToTrash(const std::string& path) override;
  std::string NameFromUtf8(const std::string& utf8) override;

 private:
  // The path with "." and ".." taken out, each component as written: the native path when
  // every component exists with its exact name. Sets base and parts for NativePath.
  std::string ExactPath(const std::string& path, std::string* base = nullptr,
                        std::vector<std::string_view>* parts = nullptr);
  // Runs attempt on the exact path first, and only when that fails on the path found
  // component by component (NativePath); so a name in its exact case costs one system call.
  template <typename Attempt>
  auto TryExactThenNative(const std::string& path, Attempt attempt);

  std::string cwd_;
};

}  // namespace tarvik
