#include <locale.h>

#include <initializer_list>

#include "platform/text_locale.h"

namespace tarvik {

namespace {

// Made once and kept: "C.UTF-8" is built into the C library, and a system without it may
// still have an English one.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t l = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return locale;
}

}  // namespace

Utf8TextScope::Utf8TextScope() {
  if (locale_t l = Utf8Locale()) previous_ = ::uselocale(l);
}

Utf8TextScope::~Utf8TextScope() {
  if (previous_ != nullptr) ::uselocale(static_cast<locale_t>(previous_));
}

}  // namespace tarvik
