#pragma once
// How tarvik-ds shows the bytes of a text and the bits of a float.

#include <string>
#include <string_view>

namespace tarvik::cli {

// The text's bytes in double quotes, zero bytes included, anything unprintable as \xNN.
std::string Quoted(std::string_view s);
// A line of a text file as a message shows it: in double quotes, control characters as
// \xNN, every other byte as it is.
std::string QuotedLine(std::string_view s);
// A JSON string; bytes above 127 are taken as Latin-1 characters (\u00NN). For a data
// set's texts, whose code page the file does not say: each byte is one character.
std::string JsonString(std::string_view s);
// A JSON string of UTF-8 text (as NameAsUtf8 gives): only '"', '\\' and control characters
// are escaped.
std::string JsonUtf8(std::string_view utf8);
// "1.5" (shortest text that reads back as the same single) and "0x3FC00000".
std::string FloatText(float f);
std::string FloatBits(float f);

}  // namespace tarvik::cli
