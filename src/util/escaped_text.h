#pragma once
// A text's bytes as a message or JSON shows them, whatever they hold.

#include <string>
#include <string_view>

namespace tarvik {

// In double quotes: printable ASCII as it is, '"' and '\' escaped with a backslash, every
// other byte through byteFormat ("\\x%02X", "\\u%04X").
std::string EscapedText(std::string_view s, const char* byteFormat);

}  // namespace tarvik
