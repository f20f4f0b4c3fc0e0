#include "platform/text_locale.h"

namespace tarvik {

// libarchive converts names through code pages on Windows: nothing to change.
Utf8TextScope::Utf8TextScope() = default;
Utf8TextScope::~Utf8TextScope() = default;

}  // namespace tarvik
