/*
 * Runs the diff command on pairs of data set files and checks its exit code, its text and its
 * JSON. The fixture sits on DemoGameTest, so a test can either write small files byte by byte
 * through Put or compare files of a demo game under game_. The exit codes tested are 0 for equal
 * files, 1 for files that differ and 2 when a file cannot be read or the arguments are wrong.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/apply.h"
#include "cli/commands.h"
#include "cli/game_test.h"
#include "support/byte_builder.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class DiffTest : public DemoGameTest {
 protected:
  Result Diff(const Args& args) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunDiff(args, out, err); });
  }
  std::string Put(const std::string& name, const Bytes& bytes) {
    Spit(root_ / name, bytes);
    return (root_ / name).string();
  }
};

// Every level and kind, in a file small enough to read: a table that only B has, a row
// only A has, counts, ids, labels, kinds, and floats told apart by their bits alone.
TEST_F(DiffTest, NamesEachDifferenceTableByTableRowByRowValueByValue) {
  tarvik::testing::Bytes a, b;
  // Values 1 and 4 are the same on both sides and must give no line. Value 4 is a NaN, 0x7FC00001,
  // which is unequal to itself as a float, so it only passes if the bits are compared.
  a.Header(1).Table(2, 5).Row(4, 7).Int(-3).Float(0x00000000).Text("a").Float(0x7FC00001).Row(0, 8);
  b.Header(2).Table(1, 6).Row(5, 9).Int(-3).Float(0x80000000).Int(1).Float(0x7FC00001).Text("b\x01");
  b.Table(0, 4);
  std::string pa = Put("a.ds", a), pb = Put("b.ds", b);

  Result r = Diff({pa, pb});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "tables: 1 -> 2\n"
            "table 1: id 5 -> 6\n"
            "table 1: rows 2 -> 1\n"
            "table 1 row 1: id 7 -> 9\n"
            "table 1 row 1: values 4 -> 5\n"
            "table 1 row 1 value 2: float 0 (0x00000000) -> float -0 (0x80000000)\n"
            "table 1 row 1 value 3: text \"a\" -> int 1\n"
            "table 1 row 1 value 5: absent -> text \"b\\x01\"\n"
            "table 1 row 2: row (id 8, 0 values, label \"\") -> absent\n"
            "table 2: absent -> table (id 4, 0 rows, label \"\")\n");

  Result j = Diff({"--json", pa, pb});
  EXPECT_EQ(j.code, 1);
  nlohmann::json doc = nlohmann::json::parse(j.out);
  EXPECT_EQ(doc["equal"], false);
  ASSERT_EQ(doc["differences"].size(), 10u);
  // Index 5 is the sixth line of the text above, the two zeros. 0 and -0 are equal as numbers, so
  // "bits" is what tells the two sides apart here.
  EXPECT_EQ(doc["differences"][5], nlohmann::json::parse(R"({"table":1,"row":1,"value":2,"field":"value",
      "a":{"kind":"float","value":0,"bits":"0x00000000"},"b":{"kind":"float","value":-0,"bits":"0x80000000"}})"));
  // The side that lacks the value is JSON null, where the text form says "absent".
  EXPECT_EQ(doc["differences"][7]["a"], nullptr);
  EXPECT_EQ(doc["differences"][7]["b"]["value"], "b\x01");
  EXPECT_EQ(doc["differences"][0], nlohmann::json::parse(R"({"field":"tables","a":1,"b":2})"));
}

TEST_F(DiffTest, AFileAgainstItselfIsEqual) {
  MakeGame(3);
  std::string fe = (game_ / "FrontEnd2/FrontEnd.ds").string();
  Result r = Diff({fe, fe});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  Result j = Diff({"--json", fe, fe});
  EXPECT_EQ(j.code, 0);
  EXPECT_EQ(nlohmann::json::parse(j.out), nlohmann::json::parse(R"({"equal":true,"differences":[]})"));
}

// What an apply of two cars did: every row of tables 6 to 10 that takes part gains their
// entries, and nothing else changes.
TEST_F(DiffTest, ShowsWhatAnApplyDid) {
  MakeGame(5);
  std::ostringstream out, err;
  // The apply has to succeed first: the .bak file compared below as side A is its copy from before
  // the change.
  ASSERT_EQ(ApplyGame(disk_, ApplyRequest{game_.string(), true, {"Alpha", "Bora"}}, out, err), 0) << err.str();
  Result r = Diff({(game_ / "FrontEnd2/FrontEnd.bak").string(), (game_ / "FrontEnd2/FrontEnd.ds").string()});
  EXPECT_EQ(r.code, 1) << r.err;
  // Two cars add one value each to this row, 4 + 2 = 6, at places 5 and 6. Row 1 of table 10 takes
  // two per car, 9 + 4 = 13.
  EXPECT_NE(r.out.find("table 6 row 1: values 4 -> 6\n"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("table 6 row 1 value 5: absent -> text \"AddOn car\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("table 6 row 2 value 6: absent -> int 5\n"), std::string::npos);
  EXPECT_NE(r.out.find("table 10 row 1: values 9 -> 13\n"), std::string::npos);
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    int t = 0;
    // A line such as "tables: 1 -> 2" does not match "table %d", so a changed table count fails
    // here too.
    ASSERT_EQ(std::sscanf(line.c_str(), "table %d", &t), 1) << line;
    EXPECT_TRUE(t >= 6 && t <= 10) << line;
    EXPECT_EQ(line.find("-> absent"), std::string::npos) << "nothing is removed: " << line;
  }
}

TEST_F(DiffTest, ErrorsExitWithTwo) {
  MakeGame(1);
  std::string fe = (game_ / "FrontEnd2/FrontEnd.ds").string();
  std::string broken = (root_ / "broken.ds").string();
  stdfs::copy_file(fe, broken);
  // Leaves the copy with a value tag of 3, which the reader does not know, so reading stops
  // partway.
  BreakIntValue(broken, -demo::FrontEndCode(6, 2, 1), 3);
  std::string missing = (root_ / "missing.ds").string();

  Result none = Diff({fe, missing});
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "tarvik-ds diff: \"" + missing + "\": File not found\n");
  // A file that is only partly read counts as an error, not as a difference: the rows never
  // reached would otherwise look absent.
  Result stopped = Diff({broken, fe});
  EXPECT_EQ(stopped.code, 2);
  EXPECT_NE(stopped.err.find("\"" + broken + "\" cannot be read to its end: unknown value tag 3 at offset "),
            std::string::npos)
      << stopped.err;
  EXPECT_EQ(Diff({fe}).code, 2);
  EXPECT_EQ(Diff({fe}).err, "usage: tarvik-ds diff [--json] A B\n");
}

}  // namespace
}  // namespace tarvik::cli
