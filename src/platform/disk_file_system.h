#pragma once
// For tests that need real folders: the running platform's file layer, one of its own per
// object (with its own current directory), without naming the backend's class.

#include <memory>

#include "platform/platform.h"

namespace tarvik {

class DiskFileSystem : public FileSystem {
 public:
  DiskFileSystem() : inner_(Platform::Default().NewFiles()) {}

  std::string GetCurrentDir() override { return inner_->GetCurrentDir(); }
  void SetCurrentDir(const std::string& path) override { inner_->SetCurrentDir(path); }
  bool FileExists(const std::string& path) override { return inner_->FileExists(path); }
  bool DirectoryExists(const std::string& path) override { return inner_->DirectoryExists(path); }
  bool IsWriteProtected(const std::string& path) override { return inner_->IsWriteProtected(path); }
  bool MayCreateFilesIn(const std::string& folder) override { return inner_->MayCreateFilesIn(folder); }
  void MakeDirectory(const std::string& path) override { inner_->MakeDirectory(path); }
  std::vector<DirEntry> ListDirectory(const std::string& path) override { return inner_->ListDirectory(path); }
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override { return inner_->ReadWholeFile(path); }
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override {
    return inner_->OpenForReading(path, readable);
  }
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override {
    return inner_->ReadSome(file, data, size);
  }
  void CloseReading(ReadingFile& file) noexcept override { inner_->CloseReading(file); }
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override {
    return inner_->CopyFileFailIfExists(from, to);
  }
  TempFile CreateTempBeside(const std::string& target) override { return inner_->CreateTempBeside(target); }
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override { inner_->Write(file, data, size); }
  void Flush(TempFile& file) override { inner_->Flush(file); }
  void Close(TempFile& file) override { inner_->Close(file); }
  void Rename(const std::string& from, const std::string& to) override { inner_->Rename(from, to); }
  bool LinkNoReplace(const std::string& from, const std::string& to) override { return inner_->LinkNoReplace(from, to); }
  void RenameNoReplace(const std::string& from, const std::string& to) override { inner_->RenameNoReplace(from, to); }
  void Remove(const std::string& path) noexcept override { inner_->Remove(path); }
  void RemoveLeftoverTemps(const std::string& target) noexcept override { inner_->RemoveLeftoverTemps(target); }
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override {
    return inner_->TryLockExclusive(path, lock);
  }
  void Unlock(LockedFile& lock) noexcept override { inner_->Unlock(lock); }
  std::string NativePath(const std::string& path) override { return inner_->NativePath(path); }
  std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) override {
    return inner_->SeekReading(file, offset, whence);
  }
  std::string CreateWorkFolder(const std::string& parent) override { return inner_->CreateWorkFolder(parent); }
  TempFile CreateNewFile(const std::string& path) override { return inner_->CreateNewFile(path); }
  void StartFlush(TempFile& file) override { inner_->StartFlush(file); }
  void FlushFolder(const std::string& path) override { inner_->FlushFolder(path); }
  void RemoveTree(const std::string& path) noexcept override { inner_->RemoveTree(path); }
  void RemoveLeftoverWorkFolders(const std::string& parent) noexcept override { inner_->RemoveLeftoverWorkFolders(parent); }
  void MoveToTrash(const std::string& path) override { inner_->MoveToTrash(path); }
  std::string NameFromUtf8(const std::string& utf8) override { return inner_->NameFromUtf8(utf8); }

 private:
  std::unique_ptr<FileSystem> inner_;
};

}  // namespace tarvik
