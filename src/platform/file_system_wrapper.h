/*
 * Keeps nothing but a reference to the target layer: the current directory and the open handles
 * belong to the target, and results and exceptions come back unchanged. A ReadingFile, TempFile or
 * LockedFile obtained through here is filled in by the target, so later reads, writes, closes and
 * unlocks must reach that same target. Wrappers can be stacked, since each is itself a FileSystem.
 */
#pragma once
// A file layer that passes every call on to another one. Layers that change a few calls (the
// tests' fault-injecting and recording layers, the disk's layer of the running platform)
// derive from it and override only those; a call added to FileSystem is added here once.

#include "platform/file_system.h"

namespace tarvik {

class FileSystemWrapper : public FileSystem {
 public:
  // The target is borrowed, not owned, and must outlive this object.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  // The layer the calls go on to.
  FileSystem& Target() const { return target_; }

  std::string GetCurrentDir() override { return target_.GetCurrentDir(); }
  // The directory changes inside the target, so others who share that target see their relative
  // paths move too.
  void SetCurrentDir(const std::string& path) override { target_.SetCurrentDir(path); }
  bool FileExists(const std::string& path) override { return target_.FileExists(path); }
  bool DirectoryExists(const std::string& path) override { return target_.DirectoryExists(path); }
  bool IsWriteProtected(const std::string& path) override { return target_.IsWriteProtected(path); }
  bool MayCreateFilesIn(const std::string& folder) override { return target_.MayCreateFilesIn(folder); }
  void MakeDirectory(const std::string& path) override { target_.MakeDirectory(path); }
  std::vector<DirEntry> ListDirectory(const std::string& path) override { return target_.ListDirectory(path); }
  // The target reads the file through its own methods: PosixFileSystem, for one, hands itself to
  // ReadWholeFileInPieces. An override of OpenForReading or ReadSome in a derived layer is not
  // reached that way, so a layer that must see these reads overrides this call too.
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override { return target_.ReadWholeFile(path); }
  // A default argument follows the static type at the call: this one serves calls through a
  // FileSystemWrapper, while calls through a FileSystem use what that class declares.
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override {
    return target_.OpenForReading(path, readable);
  }
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override {
    return target_.ReadSome(file, data, size);
  }
  // An override in a derived layer must be noexcept as well, and an exception that escapes it ends
  // the program.
  void CloseReading(ReadingFile& file) noexcept override { target_.CloseReading(file); }
  // PosixFileSystem runs the steps of the copy on itself, so they too pass by a derived layer's
  // overrides.
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override {
    return target_.CopyFileFailIfExists(from, to);
  }
  TempFile CreateTempBeside(const std::string& target) override { return target_.CreateTempBeside(target); }
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override { target_.Write(file, data, size); }
  void Flush(TempFile& file) override { target_.Flush(file); }
  void Close(TempFile& file) override { target_.Close(file); }
  void Rename(const std::string& from, const std::string& to) override { target_.Rename(from, to); }
  bool LinkNoReplace(const std::string& from, const std::string& to) override { return target_.LinkNoReplace(from, to); }
  void RenameNoReplace(const std::string& from, const std::string& to) override { target_.RenameNoReplace(from, to); }
  void Remove(const std::string& path) noexcept override { target_.Remove(path); }
  void RemoveLeftoverTemps(const std::string& target) noexcept override { target_.RemoveLeftoverTemps(target); }
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override {
    return target_.TryLockExclusive(path, lock);
  }
  void Unlock(LockedFile& lock) noexcept override { target_.Unlock(lock); }
  std::string NativePath(const std::string& path) override { return target_.NativePath(path); }
  std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) override {
    return target_.SeekReading(file, offset, whence);
  }
  std::string CreateWorkFolder(const std::string& parent) override { return target_.CreateWorkFolder(parent); }
  TempFile CreateNewFile(const std::string& path) override { return target_.CreateNewFile(path); }
  void StartFlush(TempFile& file) override { target_.StartFlush(file); }
  void FlushFolder(const std::string& path) override { target_.FlushFolder(path); }
  void RemoveTree(const std::string& path) noexcept override { target_.RemoveTree(path); }
  void RemoveLeftoverWorkFolders(const std::string& parent) noexcept override {
    target_.RemoveLeftoverWorkFolders(parent);
  }
  void MoveToTrash(const std::string& path) override { target_.MoveToTrash(path); }
  std::string NameFromUtf8(const std::string& utf8) override { return target_.NameFromUtf8(utf8); }

 private:
  FileSystem& target_;
};

}  // namespace tarvik
