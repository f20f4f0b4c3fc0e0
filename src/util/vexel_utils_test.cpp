/*
 * Pins the results of the padding, link and browser-command routines, mostly through tables whose
 * failures print the input concerned.
 */
#include "util/vexel_utils.h"

#include <gtest/gtest.h>

#include <climits>

#include "util/errors.h"

namespace tarvik {
namespace {

// The rows sit on both sides of a width: 999 fills three characters and 1000 turns to asterisks.
// The sign counts as a character, so -50 fits a width of 3 and -500 doesn't.
TEST(IntToPaddedStrTest, PadsWithZerosOrGivesAsterisks) {
  const struct {
    std::int32_t number, width;
    const char* text;
  } cases[] = {
      {1, 3, "001"},      {7, 3, "007"},         {42, 3, "042"},     {123, 3, "123"},
      {256, 3, "256"},    {999, 3, "999"},       {1000, 3, "***"},   {1024, 3, "***"},
      {5, 1, "5"},        {10, 1, "*"},          {0, 4, "0000"},     {-5, 3, "0-5"},
      {-50, 3, "-50"},    {-500, 3, "***"},      {123456789, 9, "123456789"},
      {1234567890, 9, "*********"},              {1, 10, "0000000001"},
      {INT_MIN, 10, "**********"},               {INT_MIN, 11, "-2147483648"},
      {INT_MAX, 11, "02147483647"},              {INT_MIN, 12, "0-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToPaddedStr(c.number, c.width), c.text) << c.number << ", " << c.width;
  EXPECT_EQ(IntToPaddedStr(3, 256), std::string(255, '0') + "3");
}

// 0 and 257 are the nearest widths outside the range; the number itself would fit 257, so the
// width alone is refused.
TEST(IntToPaddedStrTest, AWidthOutside1To256IsTheRangeError) {
  for (std::int32_t width : {0, -1, 257, INT_MAX}) EXPECT_THROW(IntToPaddedStr(1, width), RangeError) << width;
}

// Spaces, "&" and "?" come through unchanged, and an empty subject or body still keeps its key.
TEST(LinkTest, TheLinksAreBuiltWithoutEncoding) {
  EXPECT_EQ(MailToLink("vexel@example.org", "", ""), "mailto:vexel@example.org?subject=&body=");
  EXPECT_EQ(MailToLink("a b@x", "Hi & bye", "line?"), "mailto:a b@x?subject=Hi & bye&body=line?");
  EXPECT_EQ(SitePageLink("TarvikMan", "http://www.example.org"), "http://www.example.org/index_r.php?t=TarvikMan");
}

// An unterminated quote takes the rest, flags included; an empty pair of quotes gives an empty
// program, not the word after it.
TEST(LinkTest, OnlyTheQuotedProgramOfTheRegisteredCommandIsUsed) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Program Files\\Browser\\browser.exe\" -nohome \"%1\"", "C:\\Program Files\\Browser\\browser.exe"},
      {"\"/opt/My Browser/browser\" --new-window %u", "/opt/My Browser/browser"},
      {"\"/usr/bin/unterminated --flag", "/usr/bin/unterminated --flag"},
      {"firefox %u", "firefox"},
      {"  /usr/bin/browser", "/usr/bin/browser"},
      {"\"\" %u", ""},
      {"   ", ""},
  };
  for (const auto& [command, program] : cases) EXPECT_EQ(BrowserProgram(command), program) << command;
}

}  // namespace
}  // namespace tarvik
