// Bytes after the last table of a data set: no table holds them, so the model does not,
// and a write of the model loses them. Every command says so where it matters.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/apply.h"
#include "cli/commands.h"
#include "cli/game_test.h"
#include "dataset/reader.h"
#include "support/byte_builder.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class TrailingTest : public DemoGameTest {
 protected:
  std::string Put(const std::string& name, const Bytes& bytes) {
    Spit(root_ / name, bytes);
    return (root_ / name).string();
  }
  Result Run(const Args& args) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunTarvikDs(args, out, err); });
  }
};

// One table, one row, one value: 136 bytes; then 6 bytes no table holds.
Bytes WithTail(const std::string& tail) {
  tarvik::testing::Bytes file;
  file.Header(1).Table(1, 5).Row(1, 7).Int(42).Str(tail);
  return file.data();
}

TEST_F(TrailingTest, DumpShowsThemAndRewriteWritesNothing) {
  const std::string file = Put("tail.ds", WithTail("tail!!"));
  const std::string warning = "tarvik-ds dump: warning: \"" + file +
                              "\" has 6 bytes after the last table, at offset 136; no table holds them, and the tool "
                              "does not keep them\n";
  Result text = Run({"dump", file});
  EXPECT_EQ(text.code, 1);
  EXPECT_NE(text.out.find("    1  int    42\nafter the last table: 6 bytes at offset 136\n"), std::string::npos)
      << text.out;
  EXPECT_EQ(text.err, warning);

  Result json = Run({"dump", "--json", file});
  EXPECT_EQ(json.code, 1);
  nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["trailing"], nlohmann::json::parse(R"({"offset":136,"bytes":6})"));
  EXPECT_EQ(parsed["earlyStop"], nullptr);

  const std::string out = (root_ / "out.ds").string();
  Result rewrite = Run({"rewrite", file, out});
  EXPECT_EQ(rewrite.code, 1);
  EXPECT_EQ(rewrite.err, "tarvik-ds rewrite: warning: \"" + file +
                             "\" has 6 bytes after the last table, at offset 136; no table holds them, and the tool "
                             "does not keep them\ntarvik-ds rewrite: nothing written: writing it back would lose them\n");
  EXPECT_FALSE(stdfs::exists(out));

  Result clean = Run({"dump", "--json", Put("clean.ds", WithTail(""))});
  EXPECT_EQ(clean.code, 0) << clean.err;
  EXPECT_EQ(nlohmann::json::parse(clean.out)["trailing"], nullptr);
}

// A file and the same file with bytes after its last table differ; so do two files whose
// bytes there are as many but not the same.
TEST_F(TrailingTest, DiffTellsThemApart) {
  const std::string none = Put("none.ds", WithTail("")), tail = Put("tail.ds", WithTail("tail!!")),
                    other = Put("other.ds", WithTail("tall!!"));
  Result added = Run({"diff", none, tail});
  EXPECT_EQ(added.code, 1) << added.err;
  EXPECT_EQ(added.out, "bytes after the last table: absent -> 6 bytes at offset 136\n");
  Result json = Run({"diff", "--json", tail, none});
  EXPECT_EQ(json.code, 1);
  EXPECT_EQ(nlohmann::json::parse(json.out)["differences"][0],
            nlohmann::json::parse(R"({"field":"bytes after the last table","a":{"offset":136,"bytes":6},"b":null})"));

  Result changed = Run({"diff", tail, other});
  EXPECT_EQ(changed.code, 1);
  EXPECT_EQ(changed.out,
            "bytes after the last table: 6 bytes at offset 136 -> 6 bytes at offset 136, other bytes from offset 138\n");
  EXPECT_EQ(Run({"diff", tail, tail}).code, 0);
}

// check warns that a save drops them; apply writes the model, without them, and says so;
// the one-time back-up keeps the file whole.
TEST_F(TrailingTest, CheckWarnsAndApplyWritesTheModelWhileTheBackUpKeepsThem) {
  MakeGame(3);
  Bytes frontEnd = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  const std::size_t end = frontEnd.size();
  for (char c : std::string("extra")) frontEnd.push_back(static_cast<std::uint8_t>(c));
  Spit(game_ / "FrontEnd2/FrontEnd.ds", frontEnd);

  Result check = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(disk_, game_.string(), out, err); });
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("warning: " + kFrontEndQ + " has 5 bytes after the last table, at offset " +
                           std::to_string(end) + ": no table holds them, and the next save does not keep them (the "
                           "one-time back-up " + kBackUpQ + " it makes first does)\n"),
            std::string::npos)
      << check.out;

  Result apply = Capture([&](std::ostream& out, std::ostream& err) {
    return ApplyGame(disk_, ApplyRequest{game_.string(), true, {"Alpha"}}, out, err);
  });
  ASSERT_EQ(apply.code, 0) << apply.err;
  EXPECT_EQ(apply.err, "tarvik-ds apply: note: " + kFrontEndQ + " has 5 bytes after the last table, at offset " +
                           std::to_string(end) + "; no table holds them, and the new file is written without them\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), frontEnd);
  DataSet written;
  EXPECT_EQ(ParseDS(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), written, "FrontEnd.ds").trailingBytes, 0);

  Result again = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(disk_, game_.string(), out, err); });
  EXPECT_EQ(again.out.find("after the last table"), std::string::npos) << again.out;
}

}  // namespace
}  // namespace tarvik::cli
