/*
 * Runs the car dump on files made byte by byte in a temporary folder and compares exit code,
 * output and error text in full. One test takes a file the car reader accepts, the other takes
 * files it refuses, for which nothing may reach the output. DumpCar gives each run its own
 * streams, so no text carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

using testing::Bytes;
using testing::Shown;
using testing::TempFolder;

struct DumpResult {
  int code;
  std::string out;
  std::string err;
};

DumpResult DumpCar(const std::string& file) {
  std::ostringstream out, err;
  int code = cli::RunDumpCar(file, out, err);
  return {code, out.str(), err.str()};
}

TEST(DumpCarTest, PrintsEveryKeptValueWithItsKind) {
  TempFolder dir;
  Bytes file;
  // The text is built with its length, 4, because a plain literal would end at the zero byte
  // inside it.
  file.Header(2).Table(2, 0).Row(3, 0).Int(-7).Float(0x3FC00000).Text(std::string("a\0\"b", 4));
  file.Row(0, 0).Table(0, 0);
  dir.WriteFile("EditCar.car", file.data());
  DumpResult run = DumpCar(dir / "EditCar.car");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, dir / "EditCar.car" +
                         ": 2 tables\n"
                         "table 1  rows 2\n"
                         "  row 1  values 3\n"
                         "    1  int    -7\n"
                         "    2  float  1.5 (0x3FC00000)\n"
                         "    3  text   \"a\\x00\\\"b\" (4 bytes)\n"
                         "  row 2  values 0\n"
                         "table 2  rows 0\n");
}

TEST(DumpCarTest, RefusedFilesPrintOnlyTheReason) {
  TempFolder dir;
  // Tag 4 is refused here, although the plain dump prints such a value as "opaque". The other file
  // is refused for its table count alone, at offset 8, before any table is read.
  dir.WriteFile("tag4.car", Bytes().Header(1).Table(1, 0).Row(1, 0).Raw({4, 0, 0, 0, 0}).data());
  dir.WriteFile("four.car", Bytes().Header(4).Table(0, 0).Table(0, 0).Table(0, 0).Table(0, 0).data());
  struct Case {
    std::string file;
    std::string err;
  };
  const Case cases[] = {
      {dir / "tag4.car", "tarvik-ds dump: damaged car file \"" + Shown(dir / "tag4.car") +
                             "\": unknown value tag 4 at offset 131 (table 1, row 1, value 1)\n"},
      {dir / "four.car", "tarvik-ds dump: car file \"" + Shown(dir / "four.car") +
                             "\" cannot be read at offset 8: it counts 4 tables, and a car file may have at most 3\n"},
      {dir / "missing.car", "tarvik-ds dump: \"" + Shown(dir / "missing.car") + "\": File not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DumpResult run = DumpCar(c.file);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace tarvik
