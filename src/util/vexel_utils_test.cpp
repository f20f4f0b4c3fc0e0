#include "util/vexel_utils.h"

#include <gtest/gtest.h>

#include <sstream>

#include <climits>

#include "util/errors.h"

namespace tarvik {
namespace {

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

TEST(IntToPaddedStrTest, AWidthOutside1To256IsTheRangeError) {
  for (std::int32_t width : {0, -1, 257, INT_MAX}) EXPECT_THROW(IntToPaddedStr(1, width), RangeError) << width;
}

// A shell that records what it was asked to start.
class RecordingShell : public Shell {
 public:
  std::string command;  // a desktop entry's Exec value
  std::vector<std::vector<std::string>> started;
  OpenOutcome OpenFile(const std::string&, const std::string&) override { return {false, "not here"}; }
  bool StartProgram(const std::vector<std::string>& commandLine) override {
    started.push_back(commandLine);
    return true;
  }
  // The platform's reading of the command, reduced to words and "%u" for the tests here.
  std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) override {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string w; in >> w;) {
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      words.push_back(w == "%u" ? link : w);
    }
    if (!words.empty() && words.size() == 1) words.push_back(link);
    return words;
  }
};

TEST(LinkTest, TheLinksAreBuiltWithoutEncoding) {
  EXPECT_EQ(MailToLink("vexel@example.org", "", ""), "mailto:vexel@example.org?subject=&body=");
  EXPECT_EQ(MailToLink("a b@x", "Hi & bye", "line?"), "mailto:a b@x?subject=Hi & bye&body=line?");
  EXPECT_EQ(SitePageLink("TarvikMan", "http://www.example.org"), "http://www.example.org/index_r.php?t=TarvikMan");
}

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

TEST(LinkTest, BothLinksGoToTheBrowserWhereItsCommandTakesTheLink) {
  RecordingShell shell;
  shell.command = "\"/opt/browser\" -arg %u";
  OpenMailTo(shell, "vexel@example.org", "", "");
  OpenSitePage(shell, "TarvikMan", "http://www.example.org");
  ASSERT_EQ(shell.started.size(), 2u);
  EXPECT_EQ(shell.started[0],
            (std::vector<std::string>{"/opt/browser", "-arg", "mailto:vexel@example.org?subject=&body="}));
  EXPECT_EQ(shell.started[1].back(), "http://www.example.org/index_r.php?t=TarvikMan");
}

// A command that begins with a launcher gives the link to the browser, not to the launcher.
TEST(LinkTest, ACommandBeginningWithALauncherStillOpensTheLink) {
  RecordingShell shell;
  shell.command = "env VAR=1 browser %u";
  EXPECT_TRUE(OpenInBrowser(shell, "http://x/"));
  shell.command = "flatpak run org.example.Browser %u";
  EXPECT_TRUE(OpenInBrowser(shell, "http://x/"));
  ASSERT_EQ(shell.started.size(), 2u);
  EXPECT_EQ(shell.started[0], (std::vector<std::string>{"env", "VAR=1", "browser", "http://x/"}));
  EXPECT_EQ(shell.started[1], (std::vector<std::string>{"flatpak", "run", "org.example.Browser", "http://x/"}));
}

TEST(LinkTest, WithoutARegisteredBrowserNothingStarts) {
  RecordingShell shell;
  EXPECT_FALSE(OpenInBrowser(shell, "mailto:x"));
  shell.command = "\"\" %1";
  EXPECT_FALSE(OpenInBrowser(shell, "mailto:x"));
  EXPECT_TRUE(shell.started.empty());
  shell.command = "browser";
  EXPECT_TRUE(OpenInBrowser(shell, "mailto:x"));
  EXPECT_EQ(shell.started.size(), 1u);
}

}  // namespace
}  // namespace tarvik
