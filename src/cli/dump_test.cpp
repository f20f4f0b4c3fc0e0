/*
 * Checks dump and rewrite, and the error lines that the tool's commands share. Files are built
 * with Bytes, some with damage at a known offset, written to a temporary folder and passed to
 * RunDump, RunRewrite or, for whole command lines, RunTarvikDs. The tests also look at what must
 * not happen: no output for a file that cannot be read, and no OUT file after a refused rewrite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/files.h"
#include "support/temp_folder.h"
#include "cli/commands.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace tarvik::cli {
namespace {

using tarvik::testing::Bytes;
using tarvik::testing::InQuotes;
using tarvik::testing::Shown;

// The start of a text file, as a user may hand it to dump by mistake.
const std::string kPasswd =
    "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n";

class DumpTest : public ::testing::Test {
 protected:
  // The file under the test's folder, and its path.
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    temp_.WriteFile(name, bytes);
    return (dir_ / name).string();
  }

  // temp_ must stay above dir_: members are initialised in the order they are declared, and dir_
  // takes its path from temp_.
  tarvik::testing::TempFolder temp_{"tarvik-dump"};
  const std::filesystem::path dir_ = temp_.path();
  std::ostringstream out_, err_;
};

TEST_F(DumpTest, PrintsTablesRowsAndValues) {
  Bytes file;
  // The last value has tag 4, which is read as opaque and is no early stop, so the exit code stays
  // 0.
  file.Header(1).Table(1, 5).Row(4, 7).Int(-3).Float(0x3FC00000).Text("Al\x01pha").Raw({4, 0, 0, 0, 0});
  std::string path = Put("f.ds", file);
  ASSERT_EQ(RunDump({path}, out_, err_), 0) << err_.str();
  std::string text = out_.str();
  EXPECT_NE(text.find("table 1  id 5  rows 1"), std::string::npos) << text;
  EXPECT_NE(text.find("row 1  id 7  values 4"), std::string::npos) << text;
  EXPECT_NE(text.find("int    -3"), std::string::npos);
  EXPECT_NE(text.find("float  1.5 (0x3FC00000)"), std::string::npos);
  EXPECT_NE(text.find("text   \"Al\\x01pha\""), std::string::npos);
  EXPECT_NE(text.find("opaque"), std::string::npos);
  EXPECT_EQ(err_.str(), "");

  // Both runs write to the same stream, so the text of the first is cleared before the JSON is
  // checked.
  out_.str("");
  ASSERT_EQ(RunDump({"--json", path}, out_, err_), 0);
  EXPECT_NE(out_.str().find("{\"kind\":\"float\",\"value\":1.5,\"bits\":\"0x3FC00000\"}"), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("{\"kind\":\"text\",\"value\":\"Al\\u0001pha\"}"), std::string::npos);
  EXPECT_NE(out_.str().find("\"earlyStop\":null"), std::string::npos);
}

TEST_F(DumpTest, WarnsOfAnEarlyStopAndRewriteWritesNothing) {
  Bytes file;
  // The row promises two values. A value record such as Int(1) takes 5 bytes, a tag and four more,
  // so with the first at offset 131 the unknown tag 3 lies at 136.
  file.Header(1).Table(1, 5).Row(2, 7).Int(1).Raw({3, 0, 0, 0, 0});
  std::string path = Put("f.ds", file);
  EXPECT_EQ(RunDump({path}, out_, err_), 1);
  EXPECT_NE(err_.str().find("stopped early: unknown value tag 3 at offset 136 (table 1, row 1, value 2)"),
            std::string::npos)
      << err_.str();

  std::string outPath = (dir_ / "out.ds").string();
  err_.str("");
  EXPECT_EQ(RunRewrite({path, outPath}, out_, err_), 1);
  EXPECT_NE(err_.str().find("nothing written"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(outPath));
}

// A data set with three bytes changed, and a file that is no data set at all: every
// command that reads them says which file, where in it and what is wrong, after its own
// name.
TEST_F(DumpTest, EveryCommandNamesTheFileTheOffsetAndTheFault) {
  Bytes file;
  file.Header(1).Table(1, 5).Row(1, 7).Int(1);
  std::vector<std::uint8_t> bytes = file.data();
  // Only the three letters are copied, without the closing zero of the literal.
  std::copy_n("XYZ", 3, bytes.begin() + 66);  // the row's "NDCO": a "Cond" block counting "VAEn" texts
  const std::string changed = Put("changed.ds", bytes);
  const std::string text = Put("passwd", std::vector<std::uint8_t>(kPasswd.begin(), kPasswd.end()));
  const std::string good = Put("good.ds", file);
  const std::string out = (dir_ / "out.ds").string();
  // The count is read right after the four-byte tag, at 66 + 4 = 70. Its two bytes are "VA", 0x56
  // and 0x41, which read low byte first give 0x4156 = 16726.
  const std::string range = InQuotes(Shown(changed)) +
                            ": Range check error at offset 70 (the \"Cond\" block of table 1 counts 16726 condition "
                            "texts, and a table may have at most 255)\n";
  // The text file is 117 bytes long, so a read of 4 bytes at offset 114 finds only 3.
  const std::string cut = InQuotes(Shown(text)) +
                          ": Read beyond end of file at offset 114 (table 1, row 1: 4 bytes of the row block needed, "
                          "3 left)\n";
  // diff returns 2 where the others return 1, because for diff 1 means that the files differ.
  struct Case {
    Args args;
    int code;
    std::string err;
  } cases[] = {
      {{"dump", changed}, 1, "tarvik-ds dump: " + range},
      {{"dump", "--json", changed}, 1, "tarvik-ds dump: " + range},
      {{"rewrite", changed, out}, 1, "tarvik-ds rewrite: " + range},
      {{"diff", good, changed}, 2, "tarvik-ds diff: " + range},
      {{"dump", text}, 1, "tarvik-ds dump: " + cut},
      {{"rewrite", text, out}, 1, "tarvik-ds rewrite: " + cut},
      {{"dump", "--car", changed}, 1,
       "tarvik-ds dump: car file \"" + Shown(changed) +
           "\" cannot be read at offset 70: it counts 16726 conditions before row 1 of table 1, and a table may have "
           "at most 255\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::ostringstream o, e;
    // Run through RunTarvikDs, since RunDump and RunRewrite let the reader's exception pass and do
    // not print it themselves.
    EXPECT_EQ(RunTarvikDs(c.args, o, e), c.code);
    EXPECT_EQ(e.str(), c.err);
    EXPECT_EQ(o.str(), "");
    // Looked at after every case, because both rewrite cases name the same OUT.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(DumpTest, RewriteGivesTheWritersBytes) {
  // The table block is spelled out by hand to put "XXXX" in place of its first tag. Its other
  // fields are those of Table(1, 5): one row, id 5, an empty label.
  Bytes odd;  // a foreign tag and an opaque payload, both written the standard way
  odd.Header(1).Str("XXXXVAEn").U32(1).Str("VAId").U32(5).Str("VAiC").Raw({0}).Str("VALb").U32(0)
      .Row(1, 7).Raw({4, 1, 2, 3, 4});
  Bytes standard;
  standard.Header(1).Table(1, 5).Row(1, 7).Raw({4, 0, 0, 0, 0});
  std::string in = Put("in.ds", odd);
  std::string outPath = (dir_ / "out.ds").string();
  ASSERT_EQ(RunRewrite({in, outPath}, out_, err_), 0) << err_.str();
  // Compared with the standard bytes, not with the input: the foreign tag is replaced, and the
  // payload 1, 2, 3, 4 comes out as four zeros.
  EXPECT_EQ(tarvik::testing::ReadFileBytes(outPath), standard.data());
}

}  // namespace
}  // namespace tarvik::cli
