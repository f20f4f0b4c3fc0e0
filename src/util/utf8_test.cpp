/*
 * Checks the byte escaping in both directions, with one table for the round trip and a few texts
 * that only resemble escapes.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// In the table a doubled backslash puts an escape into the text, while a single one puts in the
// byte itself. The last case states its length, 3, because a plain literal would end at its zero
// byte.
TEST(Utf8Test, ValidTextStaysAndOtherBytesAreEscaped) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"Alpha", "Alpha"},
      {"B\xC3\xB6ra & Co", "B\xC3\xB6ra & Co"},         // UTF-8 "Böra"
      {"B\xF6ra", "B\\xF6ra"},                          // Latin-1 "Böra"
      {"\xE4\xB8\xAD\xF0\x9F\x9A\x97", "\xE4\xB8\xAD\xF0\x9F\x9A\x97"},  // three and four bytes
      {"a\\b", "a\\x5Cb"},                              // the backslash itself
      {"\xC0\xAF", "\\xC0\\xAF"},                       // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},              // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},     // past U+10FFFF
      {"\xC3", "\\xC3"},                                // cut short
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8WithByteEscapes(c.bytes), c.text);
    EXPECT_EQ(BytesFromEscapes(c.text), c.bytes);
  }
}

TEST(Utf8Test, OnlyWholeEscapesAreTakenBack) {
  EXPECT_EQ(BytesFromEscapes("\\xf6\\xF6"), "\xF6\xF6");
  // One digit alone, a G in place of a digit and a letter other than x each leave the text as it
  // was.
  EXPECT_EQ(BytesFromEscapes("\\x4"), "\\x4");
  EXPECT_EQ(BytesFromEscapes("\\xG0\\y"), "\\xG0\\y");
}

}  // namespace
}  // namespace tarvik
