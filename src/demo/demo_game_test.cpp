/*
 * Writes demo game folders to temporary disk folders and checks them by reading the bytes back, so
 * generator, file layer, writer and parser are exercised together. The DemoGameTest cases call
 * WriteDemoGame directly and parse what it wrote; the DemoCommandTest cases go through
 * cli::RunDemo and judge its exit code, its two text streams and the folder left behind. Tests
 * share no state: each makes its own TempFolder and writes below it.
 */
#include "demo/demo_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/commands.h"
#include "dataset/reader.h"
#include "dataset/writer.h"
#include "platform/disk_file_system.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik::demo {
namespace {

namespace stdfs = std::filesystem;

using testing::ReadFileBytes;
using testing::TempFolder;

TEST(DemoGameTest, SameCarCountGivesSameBytes) {
  TempFolder a, b;
  DiskFileSystem fs;
  WriteDemoGame(fs, a.Path() + "/g", 9);
  WriteDemoGame(fs, b.Path() + "/g", 9);
  std::vector<stdfs::path> files;
  for (const auto& e : stdfs::recursive_directory_iterator(a.Path() + "/g")) {
    // Taken relative to the temporary folder, so a path keeps its leading "g" and can be appended
    // to either root below.
    if (e.is_regular_file()) files.push_back(stdfs::relative(e.path(), a.Path()));
  }
  ASSERT_EQ(files.size(), 10u);  // the front end and nine cars, nothing else (no temp files)
  for (const stdfs::path& rel : files) {
    EXPECT_EQ(ReadFileBytes(a.Path() / rel), ReadFileBytes(b.Path() / rel)) << rel;
  }
}

TEST(DemoGameTest, CarFoldersHaveReadableNames) {
  TempFolder dir;
  DiskFileSystem fs;
  // 26 cars reach past the named ones: Zephyr belongs to the first 24, and cars 25 and 26 get
  // numbered names.
  WriteDemoGame(fs, dir.Path() + "/g", 26);
  for (const char* name : {"Alpha", "Bora", "Pavo", "Zephyr", "Car025", "Car026"}) {
    EXPECT_TRUE(stdfs::is_regular_file(stdfs::path(dir.Path()) / "g/Autos" / name / "EditCar.car")) << name;
  }
  EXPECT_FALSE(stdfs::exists(stdfs::path(dir.Path()) / "g/Autos/Car027"));
}

// The car tables have the shape the registration works on, and the file is realistic:
// it reads back without an early stop and writes back to the same bytes.
TEST(DemoGameTest, FrontEndHasTheCarTablesAndRoundTrips) {
  TempFolder dir;
  DiskFileSystem fs;
  // Zero is the lowest count allowed and still writes the front end, which is all this test reads.
  WriteDemoGame(fs, dir.Path() + "/g", 0);
  std::vector<std::uint8_t> bytes = ReadFileBytes(dir.Path() + "/g/FrontEnd2/FrontEnd.ds");
  EXPECT_GT(bytes.size(), 20000u);
  EXPECT_LT(bytes.size(), 500000u);

  DataSet ds;
  EarlyStop stop = ParseDS(bytes, ds, "FrontEnd.ds");
  // ASSERT rather than EXPECT, since the loops below index tables that a stopped parse may not
  // have filled.
  ASSERT_FALSE(stop.stopped) << stop.Describe();
  EXPECT_EQ(SerializeDS(ds), bytes);
  ASSERT_EQ(ds.DSTableCount, 12);

  struct Shape {
    std::int32_t table, rows, values;
  };
  // The shapes are spelt out again instead of taken from kCarTableShapes, so that a changed
  // constant there fails here.
  for (Shape s : {Shape{6, 50, 4}, Shape{7, 68, 4}, Shape{8, 51, 6}, Shape{9, 13, 56}, Shape{10, 7, 9}}) {
    ASSERT_EQ(ds.DSTables[s.table].RowCount, s.rows) << "table " << s.table;
    for (std::int32_t r = 1; r <= s.rows; ++r) {
      std::int32_t want = s.values;
      // Rows 1 and 29 of table 8 depart from its usual 6 values, with 3 and 10.
      if (s.table == 8 && r == 1) want = 3;
      if (s.table == 8 && r == 29) want = 10;
      EXPECT_EQ(ds.DSRows[s.table][r].ValueCount, want) << "table " << s.table << " row " << r;
    }
  }

  int opaque = 0, conds = 0, labels = 0;
  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    conds += ds.DSTables[t].CondCount;
    labels += !ds.DSTables[t].Label.empty();
    for (std::int32_t r = 1; r <= ds.DSTables[t].RowCount; ++r) {
      // The comparison adds 1 for each opaque value and 0 for the others. Tables, rows and values
      // all count from 1.
      for (std::int32_t v = 1; v <= ds.DSRows[t][r].ValueCount; ++v) opaque += ds.DSValues[t][r][v].Kind() == vkOpaque;
    }
  }
  EXPECT_GT(opaque, 3);
  EXPECT_GT(conds, 3);
  EXPECT_GT(labels, 8);
  // a kind-4 value goes out as 04 00 00 00 00
  const std::uint8_t opaqueBytes[] = {4, 0, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(opaqueBytes), std::end(opaqueBytes)), bytes.end());
}

TEST(DemoGameTest, CarFilesCarryTheirOwnNumbers) {
  TempFolder dir;
  DiskFileSystem fs;
  WriteDemoGame(fs, dir.Path() + "/g", 7);
  // One car for each form of row 107 in table 2: car 1 has it with text, car 5 lacks it (every
  // fifth), car 7 has it empty (every seventh).
  for (std::int32_t car : {1, 5, 7}) {
    std::vector<std::uint8_t> bytes = ReadFileBytes(dir.Path() + "/g/Autos/" + DemoCarName(car) + "/EditCar.car");
    EXPECT_LT(bytes.size(), 128000u);  // the car reader loads no more
    DataSet ds;
    ASSERT_FALSE(ParseDS(bytes, ds, "EditCar.car").stopped);
    ASSERT_EQ(ds.DSTableCount, 3);
    EXPECT_EQ(ds.DSTables[1].RowCount, 84);
    EXPECT_EQ(ds.DSTables[2].RowCount, car == 5 ? 106 : 107);
    for (std::int32_t t = 1; t <= 2; ++t) {
      for (std::int32_t r = 1; r <= ds.DSTables[t].RowCount; ++r) EXPECT_GE(ds.DSRows[t][r].ValueCount, 2);
    }
    // One value of each kind, integer, text and float, is compared with what the generator gives
    // for the same car and place.
    EXPECT_EQ(ds.DSValues[2][50][2].IntValue(), CarInt(car, 2, 50, 2));
    EXPECT_EQ(ds.DSValues[2][4][2].StrValue(), CarText(car, 2, 4, 2));
    EXPECT_EQ(ds.DSValues[1][6][2].FloatValue(), CarFloat(car, 1, 6, 2));
    if (car == 7) {
      EXPECT_EQ(ds.DSValues[2][107][2].StrValue(), "");
    }
    if (car == 1) {
      EXPECT_EQ(ds.DSValues[2][107][2].StrValue(), CarText(1, 2, 107, 2));
    }
  }
  // the numbers tell cars and places apart
  EXPECT_NE(CarInt(1, 2, 50, 2), CarInt(2, 2, 50, 2));
  EXPECT_NE(CarInt(1, 2, 50, 2), CarInt(1, 1, 50, 2));
  // Floats keep 24 significant bits, so codes that grow too large would round together;
  // neighbouring rows of a high car number must still differ.
  EXPECT_NE(CarFloat(256, 2, 94, 2), CarFloat(256, 2, 95, 2));
}

TEST(DemoCommandTest, WritesTheFolderAndSaysSo) {
  TempFolder dir;
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunDemo({dir.Path() + "/g", "--cars", "3"}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("3 cars"), std::string::npos);
  EXPECT_TRUE(stdfs::is_regular_file(dir.Path() + "/g/Autos/Cirrus/EditCar.car"));
  EXPECT_FALSE(stdfs::exists(dir.Path() + "/g/Autos/Delta"));
}

TEST(DemoCommandTest, DefaultsToTwentyFourCars) {
  TempFolder dir;
  std::ostringstream out, err;
  // Stops here on failure, because the directory_iterator below throws if the folder is missing.
  ASSERT_EQ(cli::RunDemo({dir.Path() + "/g"}, out, err), 0) << err.str();
  EXPECT_TRUE(stdfs::exists(dir.Path() + "/g/Autos/Zephyr"));
  // Counts direct children only, so this is the number of car folders, not of files.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.Path() + "/g/Autos"), stdfs::directory_iterator()), 24);
}

// Bad arguments and a folder that already holds something: a message, a non-zero exit,
// and the folder as it was.
TEST(DemoCommandTest, RefusesBadArgumentsAndLeavesFilesAlone) {
  TempFolder dir;
  stdfs::create_directories(dir.Path() + "/full/FrontEnd2");
  testing::WriteFileText(dir.Path() + "/full/FrontEnd2/FrontEnd.ds", "the player's own");

  // Each case pairs arguments with a piece of the expected message. The counts -1 and 1025 lie
  // just outside the accepted 0 to 1024.
  struct Case {
    cli::Args args;
    const char* message;
  } cases[] = {
      {{}, "usage"},
      {{dir.Path() + "/g", "--cars"}, "--cars needs a number"},
      {{dir.Path() + "/g", "--cars", "many"}, "not \"many\""},
      {{dir.Path() + "/g", "--cars", "-1"}, "not \"-1\""},
      {{dir.Path() + "/g", "--cars", "1025"}, "not \"1025\""},
      {{dir.Path() + "/g", "extra"}, "unexpected argument \"extra\""},
      {{dir.Path() + "/full"}, "is not empty"},
  };
  for (const Case& c : cases) {
    // Fresh streams for each case, so an earlier message cannot satisfy a later check.
    std::ostringstream out, err;
    EXPECT_NE(cli::RunDemo(c.args, out, err), 0);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  // The refused arguments all named this folder, so they must be rejected before anything is
  // created.
  EXPECT_FALSE(stdfs::exists(dir.Path() + "/g"));
  // "the player's own" is 16 bytes long; another size would mean the file was overwritten.
  EXPECT_EQ(ReadFileBytes(dir.Path() + "/full/FrontEnd2/FrontEnd.ds").size(), 16u);
  // FrontEnd2 must remain the only child: no "Autos" folder was added beside it.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.Path() + "/full"), stdfs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarvik::demo
