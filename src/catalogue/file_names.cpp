#include "catalogue/file_names.h"

#include <array>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tarvik {

namespace {

// The next code point of UTF-8 text at i, moving i past it; a byte that starts no valid
// sequence is taken alone, as its own value.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length <= 1 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    c = (c << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return c;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One letter in lower case, for the scripts of car names: Latin with its accents, Greek,
// Cyrillic and the full-width Latin letters. Letters NTFS takes as one in a name are one
// here ("É" and "é", "Ÿ" and "ÿ", "I" and the dotless "ı").
char32_t LowerLetter(char32_t c) {
  const auto evenUpper = [c](char32_t first, char32_t last) { return c >= first && c <= last && (c - first) % 2 == 0; };
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (evenUpper(0x100, 0x12F) || evenUpper(0x132, 0x137) || evenUpper(0x139, 0x148) || evenUpper(0x14A, 0x177) ||
      evenUpper(0x179, 0x17E)) {
    return c + 1;
  }
  if (c == 0x131) return 'i';
  if (c == 0x178) return 0xFF;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x3C2) return 0x3C3;  // the final sigma, one letter with the others
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (evenUpper(0x460, 0x481) || evenUpper(0x48A, 0x4BF) || evenUpper(0x4C1, 0x4CE) || evenUpper(0x4D0, 0x52F)) {
    return c + 1;
  }
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

}  // namespace

std::string WindowsNameProblem(std::string_view name) {
  // Counted as Windows counts them, in UTF-16 units: "é" is one, though two bytes in UTF-8.
  std::size_t units = 0;
  for (std::size_t i = 0; i < name.size();) units += NextCodePoint(name, i) >= 0x10000 ? 2 : 1;
  if (units > 255) return "is longer than the 255 characters Windows allows in a name";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) return "holds a control character, which Windows does not allow in a name";
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return std::string("holds the character '") + c + "', which Windows does not allow in a name";
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return "ends in a dot or a space, which Windows drops from a name";
  }
  // Windows opens the device for these names, with any extension and in any letter case.
  // (ASCII letters: the name may be UTF-8 from an archive or in the program's own form.)
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  bool device = false;
  for (std::string_view d : kDevices) device = device || stem == d;
  // COM0 to COM9 and LPT0 to LPT9, and with the superscript digits too ("COM¹"), in UTF-8
  // or in the ANSI code page (a byte that is never UTF-8 alone).
  if (stem.starts_with("com") || stem.starts_with("lpt")) {
    const std::string_view digit = std::string_view(stem).substr(3);
    device = device || (digit.size() == 1 && ((digit[0] >= '0' && digit[0] <= '9') || digit[0] == '\xB9' ||
                                              digit[0] == '\xB2' || digit[0] == '\xB3')) ||
             digit == "\u00B9" || digit == "\u00B2" || digit == "\u00B3";
  }
  if (device) return "is the name of a device on Windows (\"" + std::string(name) + "\")";
  return {};
}

std::string FoldCase(std::string_view name) {
  // The name as text first: on Windows the program's names are in the ANSI code page.
  const std::string text = NameAsUtf8(name);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(text, i);
    if (i == start + 1 && c >= 0x80) {
      out += text[start];  // a byte of no valid sequence, kept as it is
    } else {
      AppendUtf8(LowerLetter(c), out);
    }
  }
  return out;
}

}  // namespace tarvik
