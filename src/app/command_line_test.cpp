#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tarvik::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, AGameFolderHelpOrVersion) {
  EXPECT_EQ(ParseCommandLine({}).action, Action::kRun);
  EXPECT_EQ(ParseCommandLine({}).gameDir, "");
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
}

// Each misuse says what was wrong.
TEST(CommandLineTest, EachMisuseSaysWhatWasWrong) {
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
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::kWrong);
    EXPECT_EQ(line.wrong, c.wrong);
  }
}

}  // namespace
}  // namespace tarvik::app
