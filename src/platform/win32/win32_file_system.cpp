#include "platform/win32/win32_file_system.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/win32_error_codes.h"
#include "util/errors.h"
#include "util/utf8.h"

namespace tarvik {

using win32::FromAnsi;
using win32::ProgramText;
using win32::ToAnsi;

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The full path with "." and ".." resolved, as the system reads it.
std::wstring FullPath(const std::wstring& path) {
  DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  n = ::GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  out.resize(n);
  return out;
}

std::wstring ParentOf(const std::wstring& full) {
  auto slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 2 && full.size() > 1 && full[1] == L':') return full.substr(0, 3);
  return full.substr(0, slash);
}

std::wstring NameOf(const std::wstring& full) {
  auto slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

DWORD Attributes(const std::wstring& full) { return ::GetFileAttributesW(full.c_str()); }

// A full path as the API takes it at any length: from near MAX_PATH on (folders are made up
// to MAX_PATH - 12) in its "\\?\" form, which the system reads as it is, past the limit.
std::wstring ForApi(const std::wstring& full) {
  if (full.size() < MAX_PATH - 12 || full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

// The path as the player writes it, without the "\\?\" form.
std::wstring WithoutLongForm(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE release() { HANDLE h = h_; h_ = INVALID_HANDLE_VALUE; return h; }

 private:
  HANDLE h_;
};

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The new file beside target is "." + target's name + ".new-" + six letters and digits.
constexpr std::size_t kTempTail = 6;

std::wstring TempPrefixFor(const std::wstring& targetName) { return L"." + targetName + L".new-"; }

bool IsTempNameOf(const std::wstring& name, const std::wstring& targetName) {
  const std::wstring prefix = TempPrefixFor(targetName);
  if (name.size() != prefix.size() + kTempTail) return false;
  // Names match whatever their letter case, as the system's own do.
  if (::CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                             static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    wchar_t c = name[i];
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
  }
  return true;
}

// The errors that say a file system has no hard links (FAT, exFAT, many network shares).
bool NoHardLinks(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
         error == ERROR_CALL_NOT_IMPLEMENTED;
}

// The errors a file held open by another program gives a replace.
bool HeldOpen(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The errors a file held open without sharing gives an opening. (Access denied there is the
// file's own permissions, which waiting does not change.)
bool NotShared(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

}  // namespace

std::string ShownPath(std::string_view path) {
  std::string shown(path);
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

std::string NameAsUtf8(std::string_view name) {
  const std::optional<std::wstring> wide = win32::FromAnsi(std::string(name));
  if (!wide || wide->empty()) return Utf8WithByteEscapes(name);
  std::string utf8 = win32::Utf8FromWide(*wide);
  return utf8.empty() ? Utf8WithByteEscapes(name) : utf8;
}

std::string_view FolderArgumentsNote() {
  return " A path with spaces is quoted, as \"C:\\Games\\Brennvale Gold\"; \".\" is the current folder.";
}

std::string FullNameAsUtf8(const std::string& nativePath) {
  const std::optional<std::wstring> wide = win32::FromAnsi(nativePath);
  if (!wide || wide->empty()) return {};
  DWORD n = ::GetLongPathNameW(wide->c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = ::GetLongPathNameW(wide->c_str(), full.data(), n);
  full.resize(n);
  while (full.size() > 3 && IsSeparator(full.back())) full.pop_back();
  return win32::Utf8FromWide(NameOf(full));
}

Win32FileSystem::Win32FileSystem() {
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(n, L'\0');
  n = ::GetCurrentDirectoryW(n, dir.data());
  dir.resize(n);
  cwd_ = dir.empty() ? L"C:\\" : dir;
}

std::wstring Win32FileSystem::Wide(const std::string& path) {
  std::optional<std::wstring> converted = FromAnsi(path);
  if (!converted) throw InOutError(kInvalidFilename, path);
  std::wstring p = std::move(*converted);
  for (wchar_t& c : p) {
    if (c == L'/') c = L'\\';
  }
  std::wstring joined;
  if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
    joined = p;  // \\server\share\..., \\?\...
  } else if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == L':') {
    // "C:" and "C:name" are taken from the drive's root: each FileSystem has one folder of
    // its own, not one per drive.
    joined = p.substr(0, 2) + L"\\" + (p.size() > 2 && IsSeparator(p[2]) ? p.substr(3) : p.substr(2));
  } else if (!p.empty() && p[0] == L'\\') {
    joined = cwd_.substr(0, 2) + p;  // the root of the current folder's drive
  } else {
    joined = cwd_;
    if (!joined.empty() && joined.back() != L'\\') joined += L'\\';
    joined += p;
  }
  return ForApi(FullPath(joined));
}

std::string Win32FileSystem::NativePath(const std::string& path) { return ProgramText(WithoutLongForm(Wide(path))); }

std::string Win32FileSystem::GetCurrentDir() { return ProgramText(cwd_); }

void Win32FileSystem::SetCurrentDir(const std::string& path) {
  std::wstring full = Wide(path);
  DWORD attr = Attributes(full);
  if (attr == INVALID_FILE_ATTRIBUTES) ThrowIoWin32(::GetLastError(), path);
  if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) ThrowIoWin32(ERROR_DIRECTORY, path);
  if (full.size() > 3 && full.back() == L'\\') full.pop_back();
  cwd_ = WithoutLongForm(full);
}

bool Win32FileSystem::FileExists(const std::string& path) {
  try {
    DWORD attr = Attributes(Wide(path));
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
  } catch (const InOutError&) {
    return false;
  }
}

bool Win32FileSystem::DirectoryExists(const std::string& path) {
  try {
    DWORD attr = Attributes(Wide(path));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
  } catch (const InOutError&) {
    return false;
  }
}

void Win32FileSystem::MakeDirectory(const std::string& path) {
  if (DirectoryExists(path)) return;
  if (!::CreateDirectoryW(Wide(path).c_str(), nullptr)) ThrowCreateWin32(::GetLastError(), path, FolderOfPath(path));
}

bool Win32FileSystem::MayCreateFilesIn(const std::string& folder) {
  const std::wstring full = FullPath(Wide(folder));
  if (Attributes(full) == INVALID_FILE_ATTRIBUTES) return true;  // not there: no refusal of this kind
  // A disk mounted read-only takes no file, whatever the folder's rights say.
  std::wstring root(MAX_PATH + 1, L'\0');
  DWORD flags = 0;
  if (::GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
      ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
      (flags & FILE_READ_ONLY_VOLUME)) {
    return false;
  }
  // The folder's rights for this user: may a file be added? (The read-only attribute of a
  // folder does not stop that on Windows.) Where the system can't answer, no refusal is claimed.
  DWORD size = 0;
  const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  ::GetFileSecurityW(full.c_str(), what, nullptr, 0, &size);
  if (size == 0) return true;
  std::vector<std::uint8_t> descriptor(size);
  if (!::GetFileSecurityW(full.c_str(), what, descriptor.data(), size, &size)) return true;
  HANDLE process = nullptr, token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return true;
  const bool duplicated = ::DuplicateToken(process, SecurityImpersonation, &token);
  ::CloseHandle(process);
  if (!duplicated) return true;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD wanted = FILE_ADD_FILE;
  ::MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges, granted = 0;
  BOOL allowed = TRUE;
  const bool answered = ::AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges, &privilegesSize,
                                      &granted, &allowed);
  ::CloseHandle(token);
  return !answered || allowed;
}

bool Win32FileSystem::IsWriteProtected(const std::string& path) {
  try {
    DWORD attr = Attributes(Wide(path));
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY) && (attr & FILE_ATTRIBUTE_READONLY);
  } catch (const InOutError&) {
    return false;
  }
}

std::vector<DirEntry> Win32FileSystem::ListDirectory(const std::string& path) {
  std::wstring pattern = Wide(path);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return {};  // an empty drive root: nothing at all
    ThrowIoWin32(error, path);
  }
  std::vector<DirEntry> out;
  do {
    std::optional<std::string> name = ToAnsi(found.cFileName);
    if (!name && found.cAlternateFileName[0] != L'\0') name = ToAnsi(found.cAlternateFileName);
    if (!name) continue;  // no name a program path can hold
    DirEntry entry;
    entry.name = std::move(*name);
    entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isHidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    // Symbolic links and junctions; other reparse points (a cloud drive's placeholders) are
    // the files themselves.
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                   (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    out.push_back(std::move(entry));
  } while (::FindNextFileW(find, &found));
  DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) ThrowIoWin32(error, path);
  return out;
}

std::vector<std::uint8_t> Win32FileSystem::ReadWholeFile(const std::string& path) {
  return ReadWholeFileInPieces(*this, path);
}

ReadingFile Win32FileSystem::OpenForReading(const std::string& path, Readable readable) {
  const std::wstring full = Wide(path);
  HANDLE opened = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < heldOpenAttempts; ++attempt) {
    if (attempt > 0) ::Sleep(heldOpenPauseMs);
    // Others may read, write, rename or delete the file meanwhile: we never hold up the game.
    opened = ::CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened != INVALID_HANDLE_VALUE) break;
    error = ::GetLastError();
    if (!NotShared(error)) break;
  }
  Handle h(opened);
  if (h.get() == INVALID_HANDLE_VALUE) {
    if (NotShared(error)) throw InOutError(kFileAccessDenied, path, kHeldOpenHint);
    // A folder can't be opened as a file: said so, rather than "access denied".
    if (const DWORD attr = Attributes(full); attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
      throw InOutError(kIsAFolder, path);
    }
    ThrowIoWin32(error, path);
  }
  // A game's file is a file on a disk: a pipe or a device (a name such as "CON") is refused.
  if (readable == Readable::kRegularFile && ::GetFileType(h.get()) != FILE_TYPE_DISK) {
    throw InOutError(kNotARegularFile, path);
  }
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(h.get(), &size)) ThrowIoWin32(::GetLastError(), path);
  return ReadingFile{path, reinterpret_cast<std::intptr_t>(h.release()), true,
                     static_cast<std::uint64_t>(size.QuadPart > 0 ? size.QuadPart : 0)};
}

std::size_t Win32FileSystem::ReadSome(ReadingFile& file, std::uint8_t* data, std::size_t size) {
  if (!file.open) ThrowIoWin32(ERROR_INVALID_HANDLE, file.path);
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(file.handle), data, want, &got, nullptr)) ThrowIoWin32(::GetLastError(), file.path);
  return got;
}

void Win32FileSystem::CloseReading(ReadingFile& file) noexcept {
  if (!file.open) return;
  ::CloseHandle(AsHandle(file.handle));
  file.open = false;
  file.handle = -1;
}

bool Win32FileSystem::CopyFileFailIfExists(const std::string& from, const std::string& to) {
  return CopyThroughNewFile(*this, from, to);
}

TempFile Win32FileSystem::CreateTempBeside(const std::string& target) {
  const std::wstring full = Wide(target);
  // The new file takes the old one's attributes (hidden, archive, ...), which the move
  // then carries over; a new file is a plain one.
  DWORD attr = Attributes(full);
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) throw InOutError(kIsAFolder, target);
  DWORD keep = FILE_ATTRIBUTE_NORMAL;
  if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
    keep = attr & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (keep == 0) keep = FILE_ATTRIBUTE_NORMAL;
  }
  static std::atomic<unsigned> counter{0};
  const std::wstring folder = ParentOf(full);
  const std::wstring stem = (folder.back() == L'\\' ? folder : folder + L"\\") + TempPrefixFor(NameOf(full));
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned tag = (::GetCurrentProcessId() * 2654435761u) ^ (::GetTickCount() << 8) ^ counter.fetch_add(1);
    wchar_t suffix[kTempTail + 1];
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; i < kTempTail; ++i) {
      suffix[i] = kDigits[tag % 36];
      tag /= 36;
    }
    suffix[kTempTail] = L'\0';
    std::wstring name = stem + suffix;
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, keep, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      ThrowCreateWin32(error, target, FolderOfPath(target));
    }
    TempFile temp;
    temp.path = ProgramText(name);
    temp.target = target;
    temp.handle = reinterpret_cast<std::intptr_t>(h);
    temp.open = true;
    return temp;
  }
  ThrowIoWin32(ERROR_FILE_EXISTS, target);
}

void Win32FileSystem::Write(TempFile& file, const std::uint8_t* data, std::size_t size) {
  file.onDisk = false;
  while (size > 0) {
    DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!::WriteFile(AsHandle(file.handle), data, want, &done, nullptr)) ThrowIoWin32(::GetLastError(), file.target);
    if (done == 0) ThrowIoWin32(ERROR_DISK_FULL, file.target);
    data += done;
    size -= done;
  }
}

void Win32FileSystem::Flush(TempFile& file) {
  if (file.onDisk) return;  // StartFlush flushed it already
  if (!::FlushFileBuffers(AsHandle(file.handle))) ThrowIoWin32(::GetLastError(), file.target);
  file.onDisk = true;
}

void Win32FileSystem::Close(TempFile& file) {
  file.open = false;
  if (!::CloseHandle(AsHandle(file.handle))) ThrowIoWin32(::GetLastError(), file.target);
}

void Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from);
  const std::wstring target = Wide(to);
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < heldOpenAttempts; ++attempt) {
    if (attempt > 0) ::Sleep(heldOpenPauseMs);
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    error = ::GetLastError();
    if (!HeldOpen(error)) break;
    DWORD attr = Attributes(target);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) break;
  }
  if (HeldOpen(error)) {
    // A read-only or folder target refuses for good, and no running game is the cause.
    const DWORD attr = Attributes(target);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) throw InOutError(kFileAccessDenied, to);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) {
      throw InOutError(kFileAccessDenied, to, kReadOnlyHint);
    }
    throw InOutError(kFileAccessDenied, to, kHeldOpenHint);
  }
  ThrowIoWin32(error, to);
}

bool Win32FileSystem::LinkNoReplace(const std::string& from, const std::string& to) {
  // Refuses an existing to by itself.
  if (::CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return true;
  DWORD error = ::GetLastError();
  if (NoHardLinks(error)) return false;
  ThrowIoWin32(error, to);
}

void Win32FileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing to.
  if (!::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) ThrowIoWin32(::GetLastError(), to);
}

void Win32FileSystem::Remove(const std::string& path) noexcept {
  try {
    ::DeleteFileW(Wide(path).c_str());
  } catch (...) {
  }
}

void Win32FileSystem::RemoveLeftoverTemps(const std::string& target) noexcept {
  try {
    const std::wstring full = Wide(target);
    const std::wstring folder = ParentOf(full);
    const std::wstring name = NameOf(full);
    const std::wstring dir = folder.back() == L'\\' ? folder : folder + L"\\";
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((dir + TempPrefixFor(name) + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> leftovers;
    do {
      // Our temporaries are plain files; a folder or a link of such a name is not ours.
      if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
          IsTempNameOf(found.cFileName, name)) {
        leftovers.push_back(dir + found.cFileName);
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    for (const std::wstring& path : leftovers) ::DeleteFileW(path.c_str());
  } catch (...) {
    // best effort: a leftover stays until the next save
  }
}

bool Win32FileSystem::TryLockExclusive(const std::string& path, LockedFile& lock) {
  const std::wstring full = Wide(path);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = ::CreateFileW(full.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD first = ::GetLastError();
    if (first == ERROR_PATH_NOT_FOUND) ThrowCreateWin32(first, path, FolderOfPath(path));  // no such folder
    if (first != ERROR_ACCESS_DENIED && first != ERROR_WRITE_PROTECT) ThrowIoWin32(first, path);
    // A lock file that is there but may not be written still takes a lock. One that is
    // not there was refused by its folder: that is the cause, not the missing file.
    h = ::CreateFileW(full.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) ThrowCreateWin32(first, path, FolderOfPath(path));
    if (h == INVALID_HANDLE_VALUE) ThrowIoWin32(::GetLastError(), path);
  }
  Handle file(h);
  OVERLAPPED at{};
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    ThrowIoWin32(error, path);
  }
  lock.path = path;
  lock.handle = reinterpret_cast<std::intptr_t>(file.release());
  lock.held = true;
  return true;
}

void Win32FileSystem::Unlock(LockedFile& lock) noexcept {
  if (!lock.held) return;
  // The lock file stays: removing it would let a waiting process lock a file that a new
  // one no longer sees.
  OVERLAPPED at{};
  ::UnlockFileEx(AsHandle(lock.handle), 0, 1, 0, &at);
  ::CloseHandle(AsHandle(lock.handle));
  lock.held = false;
  lock.handle = -1;
}

}  // namespace tarvik

namespace tarvik {

namespace {

// Removes a folder's contents and then the folder; a link (reparse point) inside is
// removed as itself, never followed.
void RemoveTreeWide(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        ::SetFileAttributesW(full.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      }
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (!::RemoveDirectoryW(full.c_str())) ::DeleteFileW(full.c_str());
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeWide(full);
      } else {
        ::DeleteFileW(full.c_str());
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::uint64_t Win32FileSystem::SeekReading(ReadingFile& file, std::int64_t offset, int whence) {
  if (!file.open) ThrowIoWin32(ERROR_INVALID_HANDLE, file.path);
  const DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER move;
  move.QuadPart = offset;
  LARGE_INTEGER at;
  if (!::SetFilePointerEx(AsHandle(file.handle), move, &at, method)) ThrowIoWin32(::GetLastError(), file.path);
  return static_cast<std::uint64_t>(at.QuadPart);
}

std::string Win32FileSystem::CreateWorkFolder(const std::string& parent) {
  const std::wstring folder = Wide(parent);
  const std::string prefix = kWorkFolderPrefix;
  const std::wstring stem = (folder.back() == L'\\' ? folder : folder + L"\\") + std::wstring(prefix.begin(), prefix.end());
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned tag = (::GetCurrentProcessId() * 2654435761u) ^ (::GetTickCount() << 8) ^ counter.fetch_add(1);
    std::wstring name = stem;
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; i < 6; ++i) {
      name += kDigits[tag % 36];
      tag /= 36;
    }
    if (::CreateDirectoryW(name.c_str(), nullptr)) {
      // Hidden, as the leading dot hides it on Linux.
      ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN);
      std::string joined;
      JoinChild(parent, ProgramText(NameOf(name)), &joined);
      return joined;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) ThrowCreateWin32(::GetLastError(), parent, parent);
  }
  ThrowIoWin32(ERROR_ALREADY_EXISTS, parent);
}

TempFile Win32FileSystem::CreateNewFile(const std::string& path) {
  HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowCreateWin32(::GetLastError(), path, FolderOfPath(path));
  TempFile file;
  file.path = path;
  file.target = path;
  file.handle = reinterpret_cast<std::intptr_t>(h);
  file.open = true;
  return file;
}

void Win32FileSystem::StartFlush(TempFile& file) {
  // Windows has no write-back to start and wait for later: each file is flushed here.
  Flush(file);
}

void Win32FileSystem::FlushFolder(const std::string& path) {
  // The files were flushed one by one (StartFlush); NTFS journals the folders' entries.
  if (Attributes(Wide(path)) == INVALID_FILE_ATTRIBUTES) ThrowIoWin32(::GetLastError(), path);
}

void Win32FileSystem::RemoveTree(const std::string& path) noexcept {
  try {
    RemoveTreeWide(Wide(path));
  } catch (...) {
  }
}

void Win32FileSystem::RemoveLeftoverWorkFolders(const std::string& parent) noexcept {
  try {
    const std::wstring folder = Wide(parent);
    const std::wstring dir = folder.back() == L'\\' ? folder : folder + L"\\";
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((dir + L".tarvik-work-*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> leftovers;
    do {
      auto name = ToAnsi(found.cFileName);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
          name && IsWorkFolderName(*name)) {
        leftovers.push_back(dir + found.cFileName);
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    for (const std::wstring& path : leftovers) RemoveTreeWide(path);
  } catch (...) {
  }
}

void Win32FileSystem::MoveToTrash(const std::string& path) {
  const std::wstring full = FullPath(Wide(path));
  if (Attributes(full) == INVALID_FILE_ATTRIBUTES) ThrowIoWin32(::GetLastError(), path);
  // The Recycle Bin: a delete that may be undone, with no dialog of the shell's own, except
  // where the folder can't go to the Recycle Bin (a drive without one, a folder too large for
  // it): there the shell would destroy it for good, so it asks the player first, and a "No"
  // leaves the folder where it is and fails here.
  std::wstring from = full;
  from.push_back(L'\0');  // the list of names ends with an empty one
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_NOERRORUI | FOF_SILENT;
  const int rc = ::SHFileOperationW(&op);
  if (rc != 0 || op.fAnyOperationsAborted) {
    throw InOutError(kFileAccessDenied, path, "the shell could not move it to the Recycle Bin (code " +
                                                  std::to_string(rc) + ")");
  }
  if (Attributes(full) != INVALID_FILE_ATTRIBUTES) {
    throw InOutError(kFileAccessDenied, path, "it is still there after the move to the Recycle Bin");
  }
}

std::string Win32FileSystem::NameFromUtf8(const std::string& utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0 && !utf8.empty()) throw InOutError(kInvalidFilename, utf8);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  std::optional<std::string> ansi = ToAnsi(wide);
  if (!ansi) throw InOutError(kInvalidFilename, utf8, "the system's code page cannot hold this name");
  return *ansi;
}

}  // namespace tarvik
