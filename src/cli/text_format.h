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
// A JSON string; bytes above 127 are taken as Latin-1 characters (\u00NN).
std::string JsonString(std::string_view s);
// "1.5" (shortest text that reads back as the same single) and "0x3FC00000".
std::string FloatText(float f);
std::string FloatBits(float f);

}  // namespace tarvik::cli
