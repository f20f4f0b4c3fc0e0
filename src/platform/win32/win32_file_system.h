#pragma once
// The file layer on Windows, through the wide (UTF-16) Win32 API. Program paths are as
// Windows writes them ("C:\\Brennvale", "FrontEnd2\\FrontEnd.ds"; forward slashes are taken
// too) and are bytes in the ANSI code page, converted at this boundary. Names match
// whatever their letter case, as the system itself does.
//
// A name the code page cannot hold: a listing gives the entry's short (8.3) name instead,
// which is plain ASCII and opens the same file or folder, and so is what the settings file
// keeps its tick under; an entry without a short name is left out of the listing, since no
// program path could reach it.

#include <string>

#include "platform/file_system.h"

namespace tarvik {

class Win32FileSystem : public FileSystem {
 public:
  // Starts in the process's working directory.
  Win32FileSystem();

  std::string GetCurrentDir() override;
  void SetCurrentDir(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  void MakeDirectory(const std::string& path) override;
  bool IsWriteProtected(const std::string& path) override;
  bool MayCreateFilesIn(const std::string& folder) override;
  std::vector<DirEntry> ListDirectory(const std::string& path) override;
  std::vector<std::uint8_t> ReadWholeFile(const std::string& path) override;
  // A file another program holds open without sharing it (the game, a virus scanner) is
  // tried again for about a second, then refused with "File access denied" and a hint that
  // the game may still be running.
  ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) override;
  std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) override;
  void CloseReading(ReadingFile& file) noexcept override;
  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override;
  TempFile CreateTempBeside(const std::string& target) override;
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override;
  void Flush(TempFile& file) override;
  void Close(TempFile& file) override;
  // Replaces to in one step (MoveFileExW, written through). A target another program holds
  // open (the running game, a virus scanner looking at a new file) is tried again for about
  // a second, then refused with "File access denied" and a hint that the game may still be
  // running.
  void Rename(const std::string& from, const std::string& to) override;
  bool LinkNoReplace(const std::string& from, const std::string& to) override;
  void RenameNoReplace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override;
  void RemoveLeftoverTemps(const std::string& target) noexcept override;
  // LockFileEx on the file's first byte, which belongs to this opening of the file.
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

  // How long Rename and OpenForReading keep trying a file held open: attempts, and the
  // pause between them.
  int heldOpenAttempts = 10;
  unsigned long heldOpenPauseMs = 100;

  // The full UTF-16 path for a program path; throws InOutError "Invalid filename" for bytes
  // that are no valid text of the code page.
  std::wstring Wide(const std::string& path);

 private:
  std::wstring cwd_;  // full, without a trailing separator except at a drive's root ("C:\\")
};

// The hint added to "File access denied" when a file stays held open by another program.
inline constexpr const char* kHeldOpenHint = "it is in use by another program; the game may still be running";

}  // namespace tarvik
