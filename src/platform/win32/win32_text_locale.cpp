#include <windows.h>
#include <locale.h>

#include <string>

#include "platform/text_locale.h"

namespace tarvik {

// libarchive converts names through the C library's code page on Windows, and the plain "C"
// locale the program starts in holds no accented letter: the system's ANSI code page, the one
// the program's names are kept in, for this thread where the C library keeps a locale per
// thread, else for the process until the scope ends.
Utf8TextScope::Utf8TextScope() {
  mode_ = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  if (const char* current = ::setlocale(LC_CTYPE, nullptr)) previousName_ = current;
  // Named by its number (".1252"): the user's default locale may still be "C".
  std::string ansi = ".";
  ansi += std::to_string(::GetACP());
  ::setlocale(LC_CTYPE, ansi.c_str());
}

Utf8TextScope::~Utf8TextScope() {
  ::setlocale(LC_CTYPE, previousName_.empty() ? "C" : previousName_.c_str());
  if (mode_ != -1) ::_configthreadlocale(mode_);
}

}  // namespace tarvik
