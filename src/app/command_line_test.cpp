/*
 * Checks the parser through the struct it returns, starting no program. The first test covers
 * accepted lines and the fields they fill; the second runs a table of rejected ones and compares
 * the whole message, so rewording an error in the parser means changing its row here.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tarvik::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, AGameFolderHelpOrVersion) {
  EXPECT_EQ(ParseCommandLine({}).action, Action::kRun);
  EXPECT_EQ(ParseCommandLine({}).gameDir, "");
  // The path comes back unchanged: the parser does not look at the disk.
  CommandLine named = ParseCommandLine({"C:\\Games\\Brennvale"});
  EXPECT_EQ(named.action, Action::kRun);
  EXPECT_EQ(named.gameDir, "C:\\Games\\Brennvale");
  EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, Action::kHelp);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::kVersion);
  CommandLine choose = ParseCommandLine({"--choose-folder"});
  EXPECT_EQ(choose.action, Action::kRun);
  EXPECT_TRUE(choose.chooseFolder);
  EXPECT_FALSE(named.chooseFolder);
  CommandLine both = ParseCommandLine({"--choose-folder", "G"});
  EXPECT_TRUE(both.chooseFolder);
  EXPECT_EQ(both.gameDir, "G");
  EXPECT_EQ(both.scale, "");
  // Both spellings, one before the folder and one after it, must give the same result: the "2" is
  // consumed as the value and not counted as a second folder.
  for (const auto& args : {std::vector<std::string>{"--scale", "2", "G"}, {"G", "--scale=2"}}) {
    CommandLine scaled = ParseCommandLine(args);
    EXPECT_EQ(scaled.action, Action::kRun);
    EXPECT_EQ(scaled.scale, "2");
    EXPECT_EQ(scaled.gameDir, "G");
  }
}

// Each misuse says what was wrong.
TEST(CommandLineTest, EachMisuseSaysWhatWasWrong) {
  // The row with "--help" and "x" fixes the order of checks: leftover arguments are counted before
  // help is recognised.
  struct Case {
    std::vector<std::string> args;
    const char* wrong;
  } cases[] = {
      {{"a", "b"}, "one game folder at most, not 2 (\"a\", \"b\")"},
      {{""}, "the game folder named is empty"},
      {{"--verbose"}, "unknown option \"--verbose\""},
      {{"--help", "x"}, "one game folder at most, not 2 (\"--help\", \"x\")"},
      {{"--choose-folder", "a", "b"}, "one game folder at most, not 2 (\"a\", \"b\")"},
      {{"--choose-folder", "--choose-folder"}, "\"--choose-folder\" is given twice"},
      {{"--scale"}, "\"--scale\" needs a number: 1, 2 or 3"},
      {{"--scale", "4"}, "\"--scale\" is 1, 2 or 3, not \"4\""},
      {{"--scale=1.5"}, "\"--scale\" is 1, 2 or 3, not \"1.5\""},
      {{"--scale", ""}, "\"--scale\" is 1, 2 or 3, not \"\""},
      {{"--scale", "2", "--scale", "2"}, "\"--scale\" is given twice"},
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    // EXPECT rather than ASSERT, so the remaining rows still run after a mismatch.
    EXPECT_EQ(line.action, Action::kWrong);
    EXPECT_EQ(line.wrong, c.wrong);
  }
}

}  // namespace
}  // namespace tarvik::app
