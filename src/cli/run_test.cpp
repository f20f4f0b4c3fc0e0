// tarvik-ds's command line as a whole: each misuse says what was wrong, then how the
// command is used.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "cli/help.h"

namespace tarvik::cli {
namespace {

// Runs the whole command line in memory and checks exit code, output and error text together.
// TarvikDs gives RunTarvikDs two string streams and returns what they caught in a Ran, so each
// test compares plain strings. The tests cover help about help, and a table of misuses that must
// all fail alike.
struct Ran {
  int code;
  std::string out, err;
};

Ran TarvikDs(const Args& args) {
  std::ostringstream out, err;
  int code = RunTarvikDs(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(RunTarvikDsTest, HelpOfHelpIsHelpsOwn) {
  for (const Args& args : {Args{"help", "--help"}, Args{"help", "-h"}, Args{"help", "help"}}) {
    Ran r = TarvikDs(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the help text free.
    EXPECT_EQ(r.out.rfind("usage: tarvik-ds help [COMMAND]\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(RunTarvikDsTest, EachMisuseSaysWhatWasWrong) {
  // A case passes when firstLine equals the whole first line of err and usage begins some later
  // line.
  struct Case {
    Args args;
    std::string firstLine;  // the reason, before the usage
    std::string usage;
  } cases[] = {
      {{}, "tarvik-ds: no command given", "usage: tarvik-ds COMMAND"},
      {{"frobnicate"}, "tarvik-ds: unknown command \"frobnicate\"", "usage: tarvik-ds COMMAND"},
      {{"help", "frobnicate"}, "tarvik-ds help: no command \"frobnicate\"", "usage: tarvik-ds COMMAND"},
      {{"help", "dump", "apply"}, "tarvik-ds help: one command at a time, not 2", "usage: tarvik-ds help"},
      {{"dump"}, "tarvik-ds dump: no FILE given", "usage: tarvik-ds dump"},
      {{"dump", "a.ds", "b.ds"}, "tarvik-ds dump: one file at a time, not \"a.ds\" and \"b.ds\"",
       "usage: tarvik-ds dump"},
      {{"dump", "--yaml", "a.ds"}, "tarvik-ds dump: unknown option \"--yaml\"", "usage: tarvik-ds dump"},
      {{"dump", "--car", "F", "--json"}, "tarvik-ds dump: --car prints text only; it does not go with --json",
       "usage: tarvik-ds dump"},
      {{"rewrite", "in.ds"}, "tarvik-ds rewrite: it takes two files, IN and OUT, not 1", "usage: tarvik-ds rewrite"},
      {{"check"}, "tarvik-ds check: no GAMEDIR given", "usage: tarvik-ds check GAMEDIR"},
      {{"check", "a", "b"}, "tarvik-ds check: one game folder at a time, not \"a\" and \"b\"",
       "usage: tarvik-ds check GAMEDIR"},
      {{"list", "--yaml", "x"}, "tarvik-ds list: unknown option \"--yaml\"", "usage: tarvik-ds list GAMEDIR"},
      {{"restore", ""}, "tarvik-ds restore: the game folder named is empty", "usage: tarvik-ds restore GAMEDIR"},
      {{"apply", "--cars", "Alpha", "G"}, "tarvik-ds apply: GAMEDIR comes before \"--cars\"",
       "usage: tarvik-ds apply GAMEDIR"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Quoting each word keeps an empty argument visible in the trace, as in "restore" "".
    for (const std::string& a : c.args) line += " \"" + a + "\"";
    SCOPED_TRACE(line);
    Ran r = TarvikDs(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    // Without a newline find gives npos, and substr then compares the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << r.err;
    // The leading newline makes the usage start a line of its own, so a mention inside the reason
    // does not count.
    EXPECT_NE(r.err.find("\n" + c.usage), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tarvik::cli
