#pragma once
// Test programs of the Windows build: the few POSIX calls the shared tests make to set up
// their folders, in Windows terms. Included ahead of every test source there (see
// cmake/TarvikTest.cmake); the program itself never sees it.
//   mkdtemp            a fresh folder; "/tmp/..." is the \tmp folder of the current drive
//   setenv, unsetenv   the process environment
//   chmod              on a std::filesystem path: without a write bit the file is read-only,
//                      as the C runtime does it
//   stat               on a std::filesystem path

#ifdef _WIN32

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

inline char* mkdtemp(char* pattern) {
  const std::size_t size = std::strlen(pattern);
  if (size < 6 || std::strcmp(pattern + size - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(pattern).parent_path(), ec);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned tag = (::GetCurrentProcessId() * 2654435761u) ^ (::GetTickCount() << 7) ^ (++counter * 40503u);
    for (std::size_t i = size - 6; i < size; ++i) {
      pattern[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[tag % 36];
      tag /= 36;
    }
    if (::_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

inline int setenv(const char* name, const char* value, int /*overwrite*/) { return ::_putenv_s(name, value); }
inline int unsetenv(const char* name) { return ::_putenv_s(name, ""); }

inline int chmod(const wchar_t* path, int mode) { return ::_wchmod(path, mode); }

inline int stat(const wchar_t* path, struct stat* st) {
  return ::stat(std::filesystem::path(path).string().c_str(), st);
}

#endif  // _WIN32
