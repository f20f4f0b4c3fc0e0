#pragma once
// Names are bytes; JSON and the player's terminal want UTF-8 text. A name's bytes that are
// not UTF-8 are written in a form that reads back to the same bytes.

#include <string>
#include <string_view>

namespace tarvik {

// The bytes as UTF-8 text: every valid UTF-8 sequence as it is, and every other byte, and
// the backslash itself, as the four characters \xNN (NN in upper-case hex). No folder name
// can hold a backslash, so in a name \x always starts such a byte.
std::string Utf8WithByteEscapes(std::string_view bytes);

// The reverse: each \xNN (either case of hex digit) becomes its byte; all else stays.
std::string BytesFromEscapes(std::string_view text);

}  // namespace tarvik
