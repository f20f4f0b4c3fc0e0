/*
 * Turns bytes into UTF-8 text and back. Utf8WithByteEscapes copies whole sequences as
 * SequenceLength measures them and otherwise escapes a single byte; BytesFromEscapes undoes that
 * in one pass. The backslash has to be escaped too, or a name holding the four characters \x41
 * would come back as A.
 */
#include "util/utf8.h"

#include <cstdint>
#include <cstdio>

namespace tarvik {

namespace {

// The length of the valid UTF-8 sequence at the start of s, or 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // The bounds check comes first, so a sequence cut short fails instead of reading past the end.
  const auto tail = [&](std::size_t i, std::uint8_t lo = 0x80, std::uint8_t hi = 0xBF) {
    return i < s.size() && b(i) >= lo && b(i) <= hi;
  };
  // Needs at least one byte; the caller's loop ends on empty input.
  const std::uint8_t lead = b(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
  // A second byte below A0 would make an overlong form: E0 80 AF would spell "/".
  if (lead == 0xE0) return tail(1, 0xA0) && tail(2) ? 3 : 0;
  // From A0 on, the second byte would give a surrogate: ED A0 80 is U+D800.
  if (lead == 0xED) return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return tail(1) && tail(2) ? 3 : 0;
  if (lead == 0xF0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
  if (lead == 0xF4) return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string Utf8WithByteEscapes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t n = bytes[0] == '\\' ? 0 : SequenceLength(bytes);
    if (n > 0) {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[0])));
    out += escaped;
    // The byte after is judged anew: C3 41 gives \xC3 and then a plain A.
    bytes.remove_prefix(1);
  }
  return out;
}

std::string BytesFromEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
        HexValue(text[i + 3]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tarvik
