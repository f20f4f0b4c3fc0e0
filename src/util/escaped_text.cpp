/*
 * Builds the quoted text in one pass, byte by byte, so a multi-byte character comes out as several
 * escapes.
 */
#include "util/escaped_text.h"

#include <cstdio>

namespace tarvik {

std::string EscapedText(std::string_view s, const char* byteFormat) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, byteFormat, c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace tarvik
