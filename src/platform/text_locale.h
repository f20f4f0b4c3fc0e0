#pragma once
// Names convertible for this thread while one is in scope, whatever locale the process was
// started in: libraries that convert names through the C library's locale (libarchive reads
// an archive's names so) can then hand an accented name over, where the plain "C" locale
// holds none. The locale is UTF-8 on Linux, and the system's ANSI code page on Windows (the
// one the program's names are kept in).

#include <string>

namespace tarvik {

class Utf8TextScope {
 public:
  Utf8TextScope();
  ~Utf8TextScope();
  Utf8TextScope(const Utf8TextScope&) = delete;
  Utf8TextScope& operator=(const Utf8TextScope&) = delete;

 private:
#ifdef _WIN32
  std::string previousName_;  // the locale's name before, and the thread's mode
  int mode_ = -1;
#else
  void* previous_ = nullptr;  // the thread's locale before
#endif
};

}  // namespace tarvik
