/*
 * Builds printable text from bytes and floats, with no state kept between calls. The byte loops
 * read unsigned char, so that 0xC3 compares as 195 and passes through; as a negative char it would
 * count as below 32.
 */
#include "cli/text_format.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "util/escaped_text.h"

namespace tarvik::cli {

std::string Quoted(std::string_view s) { return EscapedText(s, "\\x%02X"); }
std::string JsonString(std::string_view s) { return EscapedText(s, "\\u%04X"); }

std::string JsonUtf8(std::string_view utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string QuotedLine(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string FloatText(float f) {
  char buf[48];
  // Nine significant digits tell any two finite singles apart: 0.1f gives 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

std::string FloatBits(float f) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", std::bit_cast<std::uint32_t>(f));
  return buf;
}

}  // namespace tarvik::cli
