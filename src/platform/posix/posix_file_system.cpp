#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/command_line.h"
#include "platform/path_text.h"
#include "platform/posix/errno_codes.h"
#include "platform/posix/posix_trash.h"
#include "platform/safe_replace.h"
#include "util/errors.h"
#include "util/utf8.h"

namespace tarvik {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WinePrefix() {
  if (const char* p = std::getenv("WINEPREFIX"); p && *p) return p;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/root") + "/.wine";
}

std::string ParentOf(const std::string& native) {
  auto slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

std::string NameOf(const std::string& native) {
  auto slash = native.find_last_of('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

// A folder entry whose name equals want apart from ASCII letter case, or "".
std::string FindIgnoringCase(const std::string& folder, std::string_view want) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).size() == want.size() &&
        ::strncasecmp(e->d_name, want.data(), want.size()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The new file beside target is "." + target's name + ".new-" + six characters that
// mkostemp picks from letters and digits.
constexpr const char* kTempInfix = ".new-";
constexpr const char* kTempSuffix = "XXXXXX";

std::string TempPatternFor(const std::string& native) {
  return ParentOf(native) + "/." + NameOf(native) + kTempInfix + kTempSuffix;
}

bool IsTempNameOf(std::string_view name, const std::string& targetName) {
  const std::string prefix = "." + targetName + kTempInfix;
  const std::size_t tail = std::string_view(kTempSuffix).size();
  if (name.size() != prefix.size() + tail || !name.starts_with(prefix)) return false;
  for (char c : name.substr(prefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Where target's new files go: beside the file a link points to, as CreateTempBeside does.
std::string ResolvedTarget(const std::string& native) {
  char resolved[PATH_MAX];
  return ::realpath(native.c_str(), resolved) ? std::string(resolved) : native;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }

 private:
  int fd_;
};

void WriteFully(int fd, const std::uint8_t* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoErrno(errno, path);
    }
    if (n == 0) ThrowIoErrno(ENOSPC, path);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Only a regular file is read or replaced: a folder, a pipe or a device in a file's place
// is refused before anything waits on it or is written.
void RequireRegularFile(const struct stat& st, const std::string& path) {
  if (S_ISDIR(st.st_mode)) throw InOutError(kIsAFolder, path);
  if (!S_ISREG(st.st_mode)) throw InOutError(kNotARegularFile, path);
}

void SyncFolderOf(const std::string& native) {
  int fd = ::open(ParentOf(native).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: the rename itself has already happened
    ::close(fd);
  }
}

}  // namespace

std::string ShownPath(std::string_view path) {
  std::string shown(path);
  // A path on a drive ("C:\\Brennvale") is a Wine path, typed the Windows way.
  if (shown.size() >= 2 && shown[1] == ':' && std::isalpha(static_cast<unsigned char>(shown[0]))) return shown;
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  return shown;
}

std::string NameAsUtf8(std::string_view name) { return Utf8WithByteEscapes(name); }

std::string_view FolderArgumentsNote() {
  return " Wine drive paths such as C:\\Games\\Brennvale are looked up in the Wine prefix.";
}

std::string FullNameAsUtf8(const std::string& nativePath) {
  const std::size_t slash = nativePath.find_last_of('/');
  return NameAsUtf8(slash == std::string::npos ? nativePath : nativePath.substr(slash + 1));
}

PosixFileSystem::PosixFileSystem() {
  char buf[PATH_MAX];
  cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
}

std::string PosixFileSystem::ExactPath(const std::string& path, std::string* baseOut,
                                       std::vector<std::string_view>* partsOut) {
  std::string base;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    base = WinePrefix() + "/drive_" + static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    start = 2;
  } else if (!path.empty() && IsSeparator(path[0])) {
    base = "/";
  } else {
    base = cwd_;
  }

  // The components, with "." dropped and ".." taken back, as Windows reads a path.
  std::vector<std::string_view> parts;
  for (std::size_t i = start; i <= path.size();) {
    std::size_t j = i;
    while (j < path.size() && !IsSeparator(path[j])) ++j;
    std::string_view part(path.data() + i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      } else {
        base = ParentOf(base);
      }
      continue;
    }
    parts.push_back(part);
  }

  std::string exact = base == "/" ? "" : base;
  for (std::string_view part : parts) (exact += '/') += part;
  if (exact.empty()) exact = "/";
  if (baseOut) *baseOut = std::move(base);
  if (partsOut) *partsOut = std::move(parts);
  return exact;
}

template <typename Attempt>
auto PosixFileSystem::TryExactThenNative(const std::string& path, Attempt attempt) {
  const std::string exact = ExactPath(path);
  auto result = attempt(exact);
  if (result.ok) return result;
  const std::string native = NativePath(path);
  return native == exact ? result : attempt(native);
}

std::string PosixFileSystem::NativePath(const std::string& path) {
  std::string base;
  std::vector<std::string_view> parts;
  const std::string exact = ExactPath(path, &base, &parts);
  if (exact == "/") return exact;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;  // the usual case: one look-up

  // Some component differs in letter case: find each one in its folder.
  std::string out = base;
  bool found = true;
  for (std::string_view part : parts) {
    std::string candidate = (out == "/" ? "" : out) + "/" + std::string(part);
    if (found && ::lstat(candidate.c_str(), &st) != 0) {
      std::string other = FindIgnoringCase(out, part);
      if (other.empty()) {
        found = false;  // nothing further down can exist either
      } else {
        candidate = (out == "/" ? "" : out) + "/" + other;
      }
    }
    out = std::move(candidate);
  }
  return out;
}

std::string PosixFileSystem::GetCurrentDir() { return cwd_; }

void PosixFileSystem::SetCurrentDir(const std::string& path) {
  std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) ThrowIoErrno(errno, path);
  if (!S_ISDIR(st.st_mode)) ThrowIoErrno(ENOTDIR, path);
  char buf[PATH_MAX];
  cwd_ = ::realpath(native.c_str(), buf) ? buf : native;
}

namespace {
struct StatResult {
  bool ok;
  struct stat st;
};
StatResult StatOf(const std::string& native) {
  StatResult r;
  r.ok = ::stat(native.c_str(), &r.st) == 0;
  return r;
}
}  // namespace

bool PosixFileSystem::FileExists(const std::string& path) {
  const StatResult r = TryExactThenNative(path, StatOf);
  return r.ok && !S_ISDIR(r.st.st_mode);
}

bool PosixFileSystem::DirectoryExists(const std::string& path) {
  const StatResult r = TryExactThenNative(path, StatOf);
  return r.ok && S_ISDIR(r.st.st_mode);
}

bool PosixFileSystem::IsWriteProtected(const std::string& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool PosixFileSystem::MayCreateFilesIn(const std::string& folder) {
  // Making a file needs the right to write the folder and to pass through it. The system
  // answers for this user (root passes, except on a read-only file system).
  if (::access(NativePath(folder).c_str(), W_OK | X_OK) == 0) return true;
  return errno != EACCES && errno != EPERM && errno != EROFS;
}

std::vector<DirEntry> PosixFileSystem::ListDirectory(const std::string& path) {
  std::string native = NativePath(path);
  DIR* d = ::opendir(native.c_str());
  if (!d) ThrowIoErrno(errno, path);
  std::vector<DirEntry> out;
  while (dirent* e = ::readdir(d)) {
    DirEntry entry;
    entry.name = e->d_name;
    entry.isHidden = entry.name.size() > 0 && entry.name[0] == '.' && entry.name != "." && entry.name != "..";
    if (e->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      std::string full = native + "/" + entry.name;
      entry.isLink = e->d_type == DT_LNK || (::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
      entry.isDirectory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

std::vector<std::uint8_t> PosixFileSystem::ReadWholeFile(const std::string& path) {
  return ReadWholeFileInPieces(*this, path);
}

ReadingFile PosixFileSystem::OpenForReading(const std::string& path, Readable readable) {
  struct Opened {
    bool ok;
    int fd;
    int error;
  };
  // A game's file is opened without waiting, since opening a pipe waits for its writer;
  // a pipe named on a command line is waited for, as its reader expects.
  const bool regularOnly = readable == Readable::kRegularFile;
  const int how = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
  const Opened opened = TryExactThenNative(path, [how](const std::string& native) {
    const int fd = ::open(native.c_str(), how);
    return Opened{fd >= 0, fd, fd >= 0 ? 0 : errno};
  });
  Fd fd(opened.fd);
  if (fd.get() < 0) ThrowIoErrno(opened.error, path);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) ThrowIoErrno(errno, path);
  if (regularOnly || S_ISDIR(st.st_mode)) RequireRegularFile(st, path);
  // The flags are the ones it was opened with: no need to ask for them.
  if (regularOnly && ::fcntl(fd.get(), F_SETFL, how & ~O_NONBLOCK) != 0) ThrowIoErrno(errno, path);
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return ReadingFile{path, fd.release(), true, size};
}

std::size_t PosixFileSystem::ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) {
  if (!file.open) ThrowIoErrno(EBADF, file.path);
  for (;;) {
    ssize_t n = ::read(static_cast<int>(file.handle), data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowIoErrno(errno, file.path);
  }
}

void PosixFileSystem::CloseReading(ReadingFile& file) noexcept {
  if (!file.open) return;
  ::close(static_cast<int>(file.handle));
  file.open = false;
  file.handle = -1;
}

bool PosixFileSystem::CopyFileFailIfExists(const std::string& from, const std::string& to) {
  return CopyThroughNewFile(*this, from, to);
}

TempFile PosixFileSystem::CreateTempBeside(const std::string& target) {
  std::string native = ResolvedTarget(NativePath(target));  // write beside a link's target

  mode_t mode = 0666;
  struct stat st;
  bool exists = ::stat(native.c_str(), &st) == 0;
  if (exists) {
    RequireRegularFile(st, target);
    mode = st.st_mode & 07777;
  }

  std::string pattern = TempPatternFor(native);
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) ThrowCreateErrno(errno, target, FolderOfPath(target));
  TempFile temp;
  temp.path = buf.data();
  temp.target = target;
  temp.handle = fd;
  temp.open = true;
  if (!exists) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  return temp;
}

void PosixFileSystem::Write(TempFile& file, const std::uint8_t* data, std::size_t size) {
  const int fd = static_cast<int>(file.handle);
  WriteFully(fd, data, size, file.target);
  file.written += size;
  // A large file goes to the disk while the rest of it is still being made, so that the
  // flush at the end waits only for the last few megabytes.
  constexpr std::uint64_t kWriteBackStep = 8u << 20;
  if (file.written - file.writtenBack >= kWriteBackStep) {
    ::sync_file_range(fd, static_cast<off_t>(file.writtenBack), static_cast<off_t>(file.written - file.writtenBack),
                      SYNC_FILE_RANGE_WRITE);
    file.writtenBack = file.written;
  }
}

void PosixFileSystem::Flush(TempFile& file) {
  if (::fsync(static_cast<int>(file.handle)) != 0) ThrowIoErrno(errno, file.target);
}

void PosixFileSystem::Close(TempFile& file) {
  file.open = false;
  if (::close(static_cast<int>(file.handle)) != 0) ThrowIoErrno(errno, file.target);
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string target = NativePath(to);
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved)) target = resolved;
  if (::rename(NativePath(from).c_str(), target.c_str()) != 0) ThrowIoErrno(errno, to);
  SyncFolderOf(target);
}

bool PosixFileSystem::LinkNoReplace(const std::string& from, const std::string& to) {
  std::string target = NativePath(to);
  if (::link(NativePath(from).c_str(), target.c_str()) != 0) {
    if (ErrnoMeansNoHardLinks(errno)) return false;
    ThrowIoErrno(errno, to);
  }
  SyncFolderOf(target);
  return true;
}

void PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  std::string source = NativePath(from);
  std::string target = NativePath(to);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) ThrowIoErrno(errno, to);
    // A file system that cannot refuse by itself (some network shares): look first.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) ThrowIoErrno(EEXIST, to);
    if (::rename(source.c_str(), target.c_str()) != 0) ThrowIoErrno(errno, to);
  }
  SyncFolderOf(target);
}

void PosixFileSystem::Remove(const std::string& path) noexcept {
  try {
    ::unlink(NativePath(path).c_str());
  } catch (...) {
  }
}

void PosixFileSystem::RemoveLeftoverTemps(const std::string& target) noexcept {
  try {
    const std::string native = ResolvedTarget(NativePath(target));
    const std::string folder = ParentOf(native);
    const std::string name = NameOf(native);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d)) {
      if (IsTempNameOf(e->d_name, name)) leftovers.push_back(folder + "/" + e->d_name);
    }
    ::closedir(d);
    for (const std::string& path : leftovers) {
      struct stat st;
      // Our temporaries are plain files; a folder or a link of such a name is not ours.
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
  } catch (...) {
    // best effort: a leftover stays until the next save
  }
}

bool PosixFileSystem::TryLockExclusive(const std::string& path, LockedFile& lock) {
  std::string native = NativePath(path);
  int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int first = errno;
    if (first == ENOENT) ThrowCreateErrno(first, path, FolderOfPath(path));  // no such folder
    if (first != EACCES && first != EROFS) ThrowIoErrno(first, path);
    // A lock file that is there but may not be written still takes a lock. One that is
    // not there was refused by its folder: that is the cause, not the missing file.
    fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) ThrowCreateErrno(first, path, FolderOfPath(path));
    if (fd < 0) ThrowIoErrno(errno, path);
  }
  Fd file(fd);
  // flock, not fcntl locks: it belongs to this opening, so a second opening in the same
  // process is refused as another process would be, and closing some other descriptor of
  // the same file does not drop it.
  int rc;
  while ((rc = ::flock(file.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    if (errno == EWOULDBLOCK) return false;
    ThrowIoErrno(errno, path);
  }
  lock.path = path;
  lock.handle = file.release();
  lock.held = true;
  return true;
}

void PosixFileSystem::Unlock(LockedFile& lock) noexcept {
  if (!lock.held) return;
  // The lock file stays: removing it would let a waiting process lock a file that a new
  // one no longer sees.
  ::flock(static_cast<int>(lock.handle), LOCK_UN);
  ::close(static_cast<int>(lock.handle));
  lock.held = false;
  lock.handle = -1;
}

}  // namespace tarvik

namespace tarvik {

std::uint64_t PosixFileSystem::SeekReading(ReadingFile& file, std::int64_t offset, int whence) {
  if (!file.open) ThrowIoErrno(EBADF, file.path);
  const off_t at = ::lseek(static_cast<int>(file.handle), static_cast<off_t>(offset), whence);
  if (at < 0) ThrowIoErrno(errno, file.path);
  return static_cast<std::uint64_t>(at);
}

std::string PosixFileSystem::CreateWorkFolder(const std::string& parent) {
  const std::string native = NativePath(parent);
  std::string pattern = native + "/" + kWorkFolderPrefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) ThrowCreateErrno(errno, parent, parent);
  std::string joined;
  JoinChild(parent, NameOf(buf.data()), &joined);
  return joined;
}

namespace {
struct Made {
  bool ok;
  int fd;
  int error;
};
}  // namespace

// A folder there already in another letter case counts as there. Otherwise the exact path
// first, and the search by letter case only when a folder on the way is spelt otherwise.
void PosixFileSystem::MakeDirectory(const std::string& path) {
  if (DirectoryExists(path)) return;
  const Made made = TryExactThenNative(path, [](const std::string& native) {
    const bool ok = ::mkdir(native.c_str(), 0777) == 0;
    return Made{ok, -1, ok ? 0 : errno};
  });
  if (!made.ok) ThrowCreateErrno(made.error, path, FolderOfPath(path));
}

// An install makes thousands of new files: the exact path first, so that each costs one
// system call, and the search by letter case only when a folder on the way is spelt otherwise.
TempFile PosixFileSystem::CreateNewFile(const std::string& path) {
  const Made made = TryExactThenNative(path, [](const std::string& native) {
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    return Made{fd >= 0, fd, fd >= 0 ? 0 : errno};
  });
  const int fd = made.fd;
  if (fd < 0) ThrowCreateErrno(made.error, path, FolderOfPath(path));
  TempFile file;
  file.path = path;
  file.target = path;
  file.handle = fd;
  file.open = true;
  return file;
}

void PosixFileSystem::StartFlush(TempFile& file) {
  // Asks for the write-back now, so that the disk works while the next file is unpacked;
  // FlushFolder then waits for all of it at once.
  ::sync_file_range(static_cast<int>(file.handle), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void PosixFileSystem::FlushFolder(const std::string& path) {
  Fd fd(::open(NativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) ThrowIoErrno(errno, path);
  // The whole file system the folder is on: every file written under it, and the folders.
  if (::syncfs(fd.get()) != 0) ThrowIoErrno(errno, path);
}

namespace {
// Removes what is inside the folder open as dirFd, then the folder's own entry in parentFd.
void RemoveTreeAt(int parentFd, const char* name) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* d = ::fdopendir(fd)) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
      }
      for (const std::string& n : names) {
        if (::unlinkat(fd, n.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM)) RemoveTreeAt(fd, n.c_str());
      }
      ::closedir(d);  // closes fd
    } else {
      ::close(fd);
    }
  }
  ::unlinkat(parentFd, name, AT_REMOVEDIR);
}
}  // namespace

void PosixFileSystem::RemoveTree(const std::string& path) noexcept {
  try {
    const std::string native = NativePath(path);
    RemoveTreeAt(AT_FDCWD, native.c_str());
  } catch (...) {
  }
}

void PosixFileSystem::RemoveLeftoverWorkFolders(const std::string& parent) noexcept {
  try {
    const std::string native = NativePath(parent);
    DIR* d = ::opendir(native.c_str());
    if (!d) return;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d)) {
      if (IsWorkFolderName(e->d_name)) leftovers.push_back(native + "/" + e->d_name);
    }
    ::closedir(d);
    for (const std::string& folder : leftovers) {
      struct stat st;
      // Our work folders are plain folders; a link of such a name is not ours.
      if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTreeAt(AT_FDCWD, folder.c_str());
    }
  } catch (...) {
  }
}

void PosixFileSystem::MoveToTrash(const std::string& path) {
  const std::string native = NativePath(path);
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) ThrowIoErrno(errno, path);
  TrashNative(native, path);
}

std::string PosixFileSystem::NameFromUtf8(const std::string& utf8) { return utf8; }

}  // namespace tarvik
