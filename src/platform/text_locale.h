#pragma once
// Text in UTF-8 for this thread while one is in scope, whatever locale the process was
// started in: libraries that convert names through the C library's locale (libarchive reads
// an archive's names so) then hand every name over in UTF-8. Windows libraries convert through
// code pages instead, and there it changes nothing.

namespace tarvik {

class Utf8TextScope {
 public:
  Utf8TextScope();
  ~Utf8TextScope();
  Utf8TextScope(const Utf8TextScope&) = delete;
  Utf8TextScope& operator=(const Utf8TextScope&) = delete;

 private:
  void* previous_ = nullptr;
};

}  // namespace tarvik
