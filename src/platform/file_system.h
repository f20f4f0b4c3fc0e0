#pragma once
// The file layer: the one door from the program to the operating system's files.
//
// Paths keep the program's own form: backslash-separated, relative to the current
// directory or absolute ("FrontEnd2\\FrontEnd.ds", "C:\\Brennvale"). Each backend turns
// them into the platform's paths. Tests swap in a layer that fails the calls they choose.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/errors.h"

namespace tarvik {

struct DirEntry {
  std::string name;  // exactly as the listing returns it, "." and ".." included
  bool isDirectory = false;  // a folder, or a link to one
  bool isHidden = false;
  bool isLink = false;       // a symbolic link (on Windows a junction too)
};

// A file being read front to back, a piece at a time.
struct ReadingFile {
  std::string path;  // as the program named it: errors name this one
  std::intptr_t handle = -1;
  bool open = false;
  std::uint64_t size = 0;  // when it was opened; the file may change while it is read
};

class FileSystem;

// What a reading takes. The game's files are regular files: a folder, a pipe or a device in
// a file's place is refused at once ("is a folder", "is not a regular file"), and nothing
// waits on it. A file named on a command line may also be a pipe or a device, as a shell's
// "<(...)" or "/dev/stdin" give it; a folder never.
enum class Readable { kRegularFile, kFileOrStream };

// Closes a file opened with FileSystem::OpenForReading when it leaves scope.
class ReadingFileCloser {
 public:
  ReadingFileCloser(FileSystem& fs, ReadingFile& file) : fs_(fs), file_(file) {}
  ~ReadingFileCloser();
  ReadingFileCloser(const ReadingFileCloser&) = delete;
  ReadingFileCloser& operator=(const ReadingFileCloser&) = delete;

 private:
  FileSystem& fs_;
  ReadingFile& file_;
};

// A new file being written beside the one it will replace.
struct TempFile {
  std::string path;          // in the layer's own form; pass it back to the layer only
  std::string target;        // the file it will replace: errors name this one
  std::intptr_t handle = -1;
  bool open = false;
  bool onDisk = false;       // flushed, and nothing written since (for layers that flush at once)
  std::uint64_t written = 0;       // bytes written so far
  std::uint64_t writtenBack = 0;   // of those, how many the disk has been asked to take
};

// A file held open with an exclusive lock on it (see FileSystem::TryLockExclusive).
struct LockedFile {
  std::string path;  // as the program named it
  std::intptr_t handle = -1;
  bool held = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The current directory the program's relative paths resolve against.
  virtual std::string GetCurrentDir() = 0;
  // Throws InOutError when the folder cannot be entered.
  virtual void SetCurrentDir(const std::string& path) = 0;

  virtual bool FileExists(const std::string& path) = 0;       // a file; a folder does not count
  virtual bool DirectoryExists(const std::string& path) = 0;  // a folder
  // Exists and has no write permission at all (checked on the mode, whoever runs us).
  virtual bool IsWriteProtected(const std::string& path) = 0;
  // Whether this user may make new files in the folder, as the system answers it; nothing
  // is made or written to find out. A folder that is not there is no refusal of this kind.
  virtual bool MayCreateFilesIn(const std::string& folder) = 0;

  // Makes the folder in an existing one; a folder already there is left as it is. Throws
  // InOutError (a file in its place, no such parent, no right to make it).
  virtual void MakeDirectory(const std::string& path) = 0;

  // Every entry of the folder, hidden ones included, in the order the platform lists them.
  virtual std::vector<DirEntry> ListDirectory(const std::string& path) = 0;

  // The whole file in one go. Throws InOutError.
  virtual std::vector<std::uint8_t> ReadWholeFile(const std::string& path) = 0;

  // A large file in pieces, so that it never has to be held whole in memory.
  // OpenForReading and ReadSome throw InOutError; ReadSome fills data with up to size
  // bytes and returns how many, 0 only at the end of the file.
  virtual ReadingFile OpenForReading(const std::string& path, Readable readable = Readable::kRegularFile) = 0;
  virtual std::size_t ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) = 0;
  virtual void CloseReading(ReadingFile& file) noexcept = 0;

  // A byte copy that never replaces an existing target. A failed copy leaves no target
  // behind, and never a partial one. Returns whether the copy was made.
  virtual bool CopyFileFailIfExists(const std::string& from, const std::string& to) = 0;

  // The steps of a safe replace (see ReplaceFileContents). Each throws InOutError.
  virtual TempFile CreateTempBeside(const std::string& target) = 0;
  virtual void Write(TempFile& file, const std::uint8_t* data, std::size_t size) = 0;
  virtual void Flush(TempFile& file) = 0;  // to the disk itself, not just the cache
  virtual void Close(TempFile& file) = 0;
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Gives the closed new file from a second name, to, refusing an existing to. Returns
  // false where the file system has no hard links (FAT, exFAT, many network shares);
  // other failures, an existing to among them, throw InOutError.
  virtual bool LinkNoReplace(const std::string& from, const std::string& to) = 0;
  // Renames the closed new file from to to, refusing an existing to (InOutError).
  virtual void RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) noexcept = 0;
  // Removes the new files that CreateTempBeside made for target and that were never
  // renamed or removed, because the process making them was killed. Only files whose
  // names this layer itself gives its temporaries are touched. The caller must be sure
  // that no one else is writing target meanwhile (it holds the save lock).
  virtual void RemoveLeftoverTemps(const std::string& target) noexcept = 0;

  // Opens the file at path, creating it empty when it is missing, and takes an exclusive
  // lock on it without waiting. Returns false when another holder has it (another process,
  // or another opening in this one). The lock belongs to this opening of the file: Unlock
  // gives it up, and the system gives it up when the process ends, killed or not. Throws
  // InOutError when the file cannot be opened or locked.
  virtual bool TryLockExclusive(const std::string& path, LockedFile& lock) = 0;
  virtual void Unlock(LockedFile& lock) noexcept = 0;

  // The platform's own path for a program path, for handing to other programs.
  virtual std::string NativePath(const std::string& path) = 0;

  // Where a reading continues: offset bytes from the start, from the current position or
  // from the end (whence as for fseek). Returns the new position. Throws InOutError.
  virtual std::uint64_t SeekReading(ReadingFile& file, std::int64_t offset, int whence) = 0;

  // Folders of new files, for installing cars. A work folder is a new empty folder inside
  // parent with a name of this layer's own (kWorkFolderPrefix and a few letters and digits);
  // new files and folders are made inside it, and whole folders of it are then renamed
  // into place with RenameNoReplace. Each throws InOutError.
  virtual std::string CreateWorkFolder(const std::string& parent) = 0;
  // A new file at path, which must not exist yet, written with Write and ended with Close.
  virtual TempFile CreateNewFile(const std::string& path) = 0;
  // Starts putting a new file's bytes on the disk without waiting for it; FlushFolder waits.
  virtual void StartFlush(TempFile& file) = 0;
  // Returns when every file written under path is on the disk itself.
  virtual void FlushFolder(const std::string& path) = 0;
  // Removes a folder and everything in it; links inside are removed, never followed.
  // Best effort: what cannot be removed stays.
  virtual void RemoveTree(const std::string& path) noexcept = 0;
  // Removes the work folders that killed installs left in parent. The caller holds the
  // game's save lock, under which every install of the game works.
  virtual void RemoveLeftoverWorkFolders(const std::string& parent) noexcept = 0;
  // Moves a file or folder to the desktop's trash, from where the user can restore it.
  // Throws InOutError when it cannot go there; then it is left as it was.
  virtual void MoveToTrash(const std::string& path) = 0;
  // A name in UTF-8 (as archives name their entries) in the form program paths take.
  // Throws InOutError (kInvalidFilename) when this system cannot name a file so.
  virtual std::string NameFromUtf8(const std::string& utf8) = 0;
};

// Why a folder would not take a new file.
enum class FolderRefusal {
  kNoRight,       // this user may not make files in it
  kReadOnlyDisk,  // it is on a disk or file system mounted read-only
  kMissing,       // it is not there
};

// The error of a new file at path that its folder would not take, with the folder named as
// the cause (InOutError::Folder, and the hint the player reads): "File access denied (the
// folder "FrontEnd2" does not let this user create files in it)". code is the system
// error's own, except that a missing folder is "File not found" on every system.
InOutError FolderRefusedError(int code, const std::string& path, const std::string& folder, FolderRefusal why);

// Work folders are named kWorkFolderPrefix and six letters and digits; a folder scan passes
// over them.
inline constexpr const char* kWorkFolderPrefix = ".tarvik-work-";
bool IsWorkFolderName(const std::string& name);

inline ReadingFileCloser::~ReadingFileCloser() { fs_.CloseReading(file_); }

// A whole file through the piecewise read, for backends whose ReadWholeFile needs nothing
// of its own; a file that grows while it is read is read to its new end.
std::vector<std::uint8_t> ReadWholeFileInPieces(FileSystem& fs, const std::string& path,
                                                Readable readable = Readable::kRegularFile);

// Whether anything stands at path: a file, a folder, a pipe or a device. Reading it then
// says what is wrong when it is not a regular file, where "not found" would mislead.
bool EntryExists(FileSystem& fs, const std::string& path);

// The hint of "File access denied" for a file marked read-only, which a save may not replace.
inline constexpr const char* kReadOnlyHint = "the file is read-only";

}  // namespace tarvik
