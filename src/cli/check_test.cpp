#include <gtest/gtest.h>
#include <cerrno>
#include <functional>

#include "catalogue/car_scan.h"
#include "cli/apply.h"
#include "cli/commands.h"
#include "cli/game_test.h"
#include "platform/fault_injecting_file_system.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class CheckTest : public DemoGameTest {
 protected:
  Result Check(const stdfs::path& dir) {
    return Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(disk_, dir.string(), out, err); });
  }
  // A car file as the messages name it: the system's own path.
  std::string CarFile(const std::string& name) const { return (game_ / "Autos" / name / "EditCar.car").string(); }
};

TEST_F(CheckTest, ACleanGameStartsAndAppliesAndNothingIsWritten) {
  MakeGame(24);
  SpitText(game_ / "TarvikMan.ini", IniWith({"Alpha", "Cirrus"}));
  const auto before = Snapshot();
  Result r = Check(game_);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "24 cars, 2 ticked: the tool would start, and nothing checked stops an apply\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Snapshot(), before);
}

// A killed install's work folder is named, and left for the next start, install or apply.
TEST_F(CheckTest, AKilledInstallsWorkFolderIsNamedAndLeftAlone) {
  MakeGame(3);
  stdfs::create_directories(game_ / "Autos/.tarvik-work-k1lled/u/Kestrel");
  SpitText(game_ / "Autos/.tarvik-work-k1lled/u/Kestrel/EditCar.car", "half");
  const auto before = Snapshot();
  Result r = Check(game_);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "warning: \"" + Shown("Autos\\.tarvik-work-k1lled") +
                       "\" is the work folder of an install that was stopped; the next start of the tool, install or "
                       "apply removes it\n3 cars, 0 ticked: the tool would start, and nothing checked stops an apply, 1 warning\n");
  EXPECT_EQ(Snapshot(), before);
}

// One run names every fault, each with its file and offset, and goes on after each.
TEST_F(CheckTest, ReportsEveryProblemWithFileAndOffset) {
  MakeGame(20);
  std::vector<std::string> listed;  // the list is in the folder listing's order
  ASSERT_TRUE(FindCarFolders(disk_, game_.string(), &listed));
  const std::string car16 = listed[15];
  SpitText(game_ / "TarvikMan.ini", IniWith({listed[2], "Zeta", car16}));
  std::size_t frontEndAt = BreakIntValue(game_ / "FrontEnd2/FrontEnd.ds", -demo::FrontEndCode(6, 2, 1), 3);
  std::size_t boraAt = BreakIntValue(game_ / "Autos/Bora/EditCar.car", demo::CarInt(2, 2, 50, 2), 4);
  stdfs::resize_file(game_ / "Autos/Delta/EditCar.car", 4000);
  const auto before = Snapshot();

  Result r = Check(game_);
  EXPECT_EQ(r.code, 1);
  for (const std::string& line : std::vector<std::string>{
           "problem: " + kFrontEndQ + " cannot be read to its end: unknown value tag 3 at offset " +
               std::to_string(frontEndAt) + " (table 6, row 2, value 1)\n",
           "problem: damaged car file \"" + CarFile("Bora") + "\": unknown value tag 4 at offset " +
               std::to_string(boraAt),
           "warning: \"TarvikMan.ini\" line 5 \"Zeta\" ticks no car: no car folder has that name; the next save drops "
           "it\n",
           "warning: car 16 (\"" + car16 + "\") is ticked, but the cars at list positions 16 and 42 are never "
           "registered\n",
           std::string("20 cars, 2 ticked: 3 problems, 2 warnings\n")}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nnot in:\n" << r.out;
  }
  EXPECT_NE(r.out.find(CarFile("Delta") + "\": cut short in the row block at offset "), std::string::npos) << r.out;
  EXPECT_EQ(Snapshot(), before);
}

// A car file the system fails to read is named with the system's error, and the cars
// after it are still read.
TEST_F(CheckTest, ACarFileThatCannotBeReadIsAProblemAndTheNextCarsAreRead) {
  MakeGame(3);
  std::vector<std::string> listed;
  ASSERT_TRUE(FindCarFolders(disk_, game_.string(), &listed));
  std::int32_t demoCar = 1;  // the demo's own number of the third car listed
  while (demo::DemoCarName(demoCar) != listed[2]) ++demoCar;
  BreakIntValue(game_ / "Autos" / listed[2] / "EditCar.car", demo::CarInt(demoCar, 2, 50, 2), 4);
  // the damaged car ticked: its tick is kept, and said so
  SpitText(game_ / "TarvikMan.ini", "Tarvik Manager INI file\r\n\r\nCars:\r\n" + listed[2] + "\r\n");
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::OpenForReading, EIO, /*skip=*/1);
  Result r = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(faulty, game_.string(), out, err); });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("problem: \"" + CarFile(listed[1]) + "\": I/O error 1005\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(CarFile(listed[2]) + "\": unknown value tag 4"), std::string::npos) << r.out;
  // Damaged cars alone: the tool starts all the same.
  EXPECT_NE(r.out.find("warning: car 3 (\"" + listed[2] + "\") is ticked, but its car file is damaged: it is not "
                       "registered, and \"TarvikMan.ini\" keeps the tick until the car is mended\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("3 cars, 1 ticked: 2 problems (damaged cars: the tool would start, list them as damaged and "
                       "register the rest), 1 warning\n"),
            std::string::npos)
      << r.out;
}

// Folders where a save can't make its new files: the system is asked, nothing is tried,
// and each folder is named with what a save makes there.
TEST_F(CheckTest, FoldersThatRefuseNewFilesAreProblemsAndNothingIsWritten) {
  MakeGame(2);
  const std::string game = stdfs::canonical(game_).string();  // the folder as the system names it
  const std::string frontEndFolder =
      "problem: the folder \"FrontEnd2\" does not let this user create files in it: \"Apply changes\" would fail, as "
      "it writes the new " + kFrontEndQ + " there before it replaces the old one\n";
  const std::string gameFolder = "problem: the game folder \"" + game +
                                 "\" does not let this user create files in it: \"Apply changes\" would fail, as it "
                                 "makes \"TarvikMan.lock\" and the new \"TarvikMan.ini\" there\n";
  struct Case {
    const char* name;
    int skip;  // the front end's folder is asked first
    std::vector<std::string> problems;
  } cases[] = {
      {"FrontEnd2", 0, {frontEndFolder}},
      {"the game folder", 1, {gameFolder}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultInjectingFileSystem faulty(disk_);
    faulty.FailOn(FileOp::MayCreate, EACCES, c.skip);
    const auto before = Snapshot();
    Result r = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(faulty, game_.string(), out, err); });
    EXPECT_EQ(r.code, 1);
    for (const std::string& p : c.problems) EXPECT_NE(r.out.find(p), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 cars, 0 ticked: 1 problem\n"), std::string::npos) << r.out;
    EXPECT_EQ(faulty.Calls(FileOp::CreateTemp) + faulty.Calls(FileOp::Lock) + faulty.Calls(FileOp::CreateNewFile), 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Two car folders with the same car file, byte for byte (an update beside the old one),
// and a third that differs from them only in one byte: the two are named, nothing else.
TEST_F(CheckTest, DuplicateCarsAreNamedAndNothingIsRemoved) {
  MakeGame(3);
  for (const char* copy : {"Alpha_v2", "Alpha_v3"}) {
    stdfs::create_directory(game_ / "Autos" / copy);
    stdfs::copy_file(game_ / "Autos/Alpha/EditCar.car", game_ / "Autos" / copy / "EditCar.car");
  }
  {  // one value one higher: still a sound car, but another
    Bytes bytes = Slurp(game_ / "Autos/Alpha_v3/EditCar.car");
    const Bytes value = IntValueBytes(demo::CarInt(1, 2, 50, 2));
    auto at = std::search(bytes.begin(), bytes.end(), value.begin(), value.end());
    ASSERT_NE(at, bytes.end());
    ++at[1];
    Spit(game_ / "Autos/Alpha_v3/EditCar.car", bytes);
  }
  std::vector<std::string> listed;
  ASSERT_TRUE(FindCarFolders(disk_, game_.string(), &listed));
  const bool alphaFirst = std::find(listed.begin(), listed.end(), "Alpha") <
                          std::find(listed.begin(), listed.end(), "Alpha_v2");
  const auto before = Snapshot();
  Result r = Check(game_);
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string pair = alphaFirst ? "\"Alpha\" and \"Alpha_v2\"" : "\"Alpha_v2\" and \"Alpha\"";
  EXPECT_NE(r.out.find("warning: " + pair + " have the same EditCar.car, byte for byte: the same car is listed 2 "
                       "times; move the folders you don't want out of " + kAutosQ + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Alpha_v3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5 cars, 0 ticked: the tool would start, and nothing checked stops an apply, 1 warning\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(Snapshot(), before);
}

// More car folders than the list holds: a warning naming the first left out, with the
// fix, and their car files are read all the same.
TEST_F(CheckTest, MoreThan1024CarsIsAWarningAndTheirFilesAreStillRead) {
  MakeGame(1024);
  for (const char* extra : {"Zz1", "Zz2"}) {
    stdfs::create_directory(game_ / "Autos" / extra);
    stdfs::copy_file(game_ / "Autos/Car1000/EditCar.car", game_ / "Autos" / extra / "EditCar.car");
  }
  std::vector<std::string> listed;
  ASSERT_TRUE(FindCarFolders(disk_, game_.string(), &listed));
  ASSERT_EQ(listed.size(), 1026u);
  const std::string last = listed[1025];
  std::int32_t demoCar = 1000;  // the copies' own
  for (std::int32_t i = 1; i <= 1024; ++i) {
    if (demo::DemoCarName(i) == last) demoCar = i;
  }
  std::size_t at = BreakIntValue(game_ / "Autos" / last / "EditCar.car", demo::CarInt(demoCar, 2, 50, 2), 4);
  Result r = Check(game_);
  EXPECT_EQ(r.code, 1);  // the damaged car file
  EXPECT_NE(r.out.find("warning: 1026 car folders under " + kAutosQ +
                       " hold an EditCar.car; the tool lists the first 1024 and leaves out the other 2 (the 1025th is "
                       "\"" + listed[1024] + "\")"),
            std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("\"); move car folders out of " + kAutosQ + " until at most 1024 are left\n"), std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("1026 cars, 0 ticked: 1 problem"), std::string::npos) << r.out.substr(0, 2000);
  // Appended piece by piece: the one expression of + sets off a known false -Wrestrict of
  // GCC 12 at -O2 (MinGW-w64 x64).
  std::string unknownTag = "\"";
  unknownTag += CarFile(last);
  unknownTag += "\": unknown value tag 4 at offset ";
  unknownTag += std::to_string(at);
  EXPECT_NE(r.out.find(unknownTag), std::string::npos) << r.out;
}

// Hand-edited ticks that the reading rules pass over: each line is named with its number,
// its text and why it ticks nothing; the game is still clean, and nothing is written.
TEST_F(CheckTest, WarnsOfEveryLineOfTheTicksThatTicksNothing) {
  MakeGame(3);
  const std::string head = "Tarvik Manager INI file\r\n\r\n";
  struct Case {
    const char* name;
    std::string ini;
    std::string summary;
    std::vector<std::string> warnings;
  } cases[] = {
      {"an empty line ends the section", head + "Cars:\r\nAlpha\r\n\r\nBora\r\nCirrus\r\n",
       "3 cars, 1 ticked: the tool would start, and nothing checked stops an apply, 2 warnings\n",
       {"warning: \"TarvikMan.ini\" line 6 \"Bora\" ticks no car: it stands outside a car section: the empty line 5 "
        "ended the section; the next save drops it\n",
        "warning: \"TarvikMan.ini\" line 7 \"Cirrus\" ticks no car: it stands outside a car section: the empty line "
        "5 ended the section; the next save drops it\n"}},
      {"no header lines", "Cars:\r\nAlpha\r\n",
       "3 cars, 0 ticked: the tool would start, and nothing checked stops an apply, 2 warnings\n",
       {"warning: \"TarvikMan.ini\" line 1 \"Cars:\" ticks no car: the first two lines of the file are never read; "
        "the next save drops it\n",
        "warning: \"TarvikMan.ini\" line 2 \"Alpha\" ticks no car: the first two lines of the file are never read; "
        "the next save drops it\n"}},
      {"letter case and spaces", head + "Cars:\r\nalpha\r\n Alpha \r\nBora\t\r\nCirrus\r\n",
       "3 cars, 1 ticked: the tool would start, and nothing checked stops an apply, 3 warnings\n",
       {"warning: \"TarvikMan.ini\" line 4 \"alpha\" ticks no car: it differs from the car folder \"Alpha\" in letter "
        "case or spaces, and names must match exactly; the next save drops it\n",
        "warning: \"TarvikMan.ini\" line 5 \" Alpha \" ticks no car: it differs from the car folder \"Alpha\"",
        "warning: \"TarvikMan.ini\" line 6 \"Bora\\x09\" ticks no car: it differs from the car folder \"Bora\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpitText(game_ / "TarvikMan.ini", c.ini);
    const auto before = Snapshot();
    Result r = Check(game_);
    EXPECT_EQ(r.code, 0) << r.out;
    for (const std::string& w : c.warnings) EXPECT_NE(r.out.find(w), std::string::npos) << w << "\nnot in:\n" << r.out;
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(CheckTest, OtherProblemsAndWarnings) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path& game)> arrange;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {"front end missing", [](const stdfs::path& g) { stdfs::remove(g / "FrontEnd2/FrontEnd.ds"); }, 1,
       {"problem: " + kFrontEndQ + " not found: the tool does not start in this folder\n",
        "3 cars, 0 ticked: 1 problem\n"}},
      {"front end cut short", [](const stdfs::path& g) { stdfs::resize_file(g / "FrontEnd2/FrontEnd.ds", 5000); }, 1,
       {"problem: " + kFrontEndQ +
        ": Read beyond end of file at offset 4977 (table 2, row 24: 28 bytes of the row block needed, 23 left)\n"}},
      {"front end too small for the ticked car",
       [](const stdfs::path& g) {
         DiskFileSystem fs;
         DataSet ds = demo::MakeFrontEnd();
         ds.DSTables[10].RowCount = 4;
         demo::WriteDataSetFile(fs, (g / "FrontEnd2/FrontEnd.ds").string(), ds);
         SpitText(g / "TarvikMan.ini", IniWith({"Bora"}));
       },
       1,
       {"problem: registering the ticked cars in " + kFrontEndQ + " would fail: Range check error (table 10 "
        "has 4 rows; the cars need 5)\n",
        "3 cars, 1 ticked: 1 problem\n"}},
      {"write-protected front end",
       [](const stdfs::path& g) {
         stdfs::permissions(g / "FrontEnd2/FrontEnd.ds", stdfs::perms::owner_read | stdfs::perms::group_read);
       },
       1,
       {"problem: " + kFrontEndQ + " is write-protected: \"Apply changes\" would fail with \"File access "
        "denied\"\n"}},
      {"a back-up restore would refuse",
       [](const stdfs::path& g) { SpitText(g / "FrontEnd2/FrontEnd.bak", "not a data set"); },
       0,
       {"warning: " + kBackUpQ +
            ": Read beyond end of file at offset 0 (33 bytes of the file header needed, 14 left); tarvik-ds restore "
            "would refuse it\n",
        "3 cars, 0 ticked: the tool would start, and nothing checked stops an apply, 1 warning\n"}},
      {"no Autos folder", [](const stdfs::path& g) { stdfs::remove_all(g / "Autos"); }, 0,
       {"warning: \"Autos\\\" not found: the tool starts with no cars\n",
        "0 cars, 0 ticked: the tool would start, and nothing checked stops an apply, 1 warning\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    MakeGame(3);
    c.arrange(game_);
    const auto before = Snapshot();
    Result r = Check(game_);
    EXPECT_EQ(r.code, c.code) << r.out;
    for (const std::string& line : c.lines) EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_EQ(Snapshot(), before);
    std::error_code ec;  // Windows removes no read-only file
    stdfs::permissions(game_ / "FrontEnd2/FrontEnd.ds", stdfs::perms::owner_write, stdfs::perm_options::add, ec);
  }

  // A car file past the store's limits: the limit it broke, and where in the file.
  stdfs::remove_all(game_);
  MakeGame(2);
  DataSet fourTables = demo::MakeCarDescription(1);
  fourTables.DSTableCount = 4;
  fourTables.DSHeader[8] = 4;
  fourTables.DSTables.SetLength(5);
  fourTables.DSRows.SetLength(5);
  fourTables.DSValues.SetLength(5);
  fourTables.DSTables[4] = fourTables.DSTables[3];
  fourTables.DSRows[4] = fourTables.DSRows[3];
  fourTables.DSValues[4] = fourTables.DSValues[3];
  demo::WriteDataSetFile(disk_, (game_ / "Autos/Alpha/EditCar.car").string(), fourTables);
  Result limits = Check(game_);
  EXPECT_EQ(limits.code, 1);
  EXPECT_NE(limits.out.find("problem: car file \"" + CarFile("Alpha") +
                            "\" cannot be read at offset 8: it counts 4 tables, and a car file may have at most 3\n"),
            std::string::npos)
      << limits.out;

  // Three bytes changed in the front end: the count over its limit, where it stands.
  stdfs::remove_all(game_);
  MakeGame(2);
  const std::size_t countAt = BreakLastRowTag(game_ / "FrontEnd2/FrontEnd.ds");
  Result changed = Check(game_);
  EXPECT_EQ(changed.code, 1);
  EXPECT_NE(changed.out.find("problem: " + kFrontEndQ + ": Range check error at offset " + std::to_string(countAt) +
                             " (the \"Cond\" block of table "),
            std::string::npos)
      << changed.out;
  EXPECT_NE(changed.out.find(" counts 16726 condition texts, and a table may have at most 255)\n"), std::string::npos)
      << changed.out;

  Result missing = Check(root_ / "nowhere");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("tarvik-ds check: cannot enter the game folder"), std::string::npos);
}

// ---- A game updated under the tool ----

// The cars the player applied: registered in the front end, the back-up made first.
int ApplyCars(FileSystem& fs, const stdfs::path& game, std::vector<std::string> cars) {
  std::ostringstream out, err;
  return ApplyGame(fs, ApplyRequest{game.string(), true, std::move(cars)}, out, err);
}

// The normal case: the back-up of the game as it is, cars registered since. Not a word.
TEST_F(CheckTest, ABackUpOfThisVersionWithCarsRegisteredSinceGivesNoWord) {
  MakeGame(24);
  ASSERT_EQ(ApplyCars(disk_, game_, {"Alpha", "Bora", "Cirrus"}), 0);
  ASSERT_NE(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), Slurp(game_ / "FrontEnd2/FrontEnd.ds"));
  Result r = Check(game_);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "24 cars, 3 ticked: the tool would start, and nothing checked stops an apply\n");
}

// A patch of the game wrote a new front end after the back-up was made: check names the
// first difference of the game's own part, with the offset in the front end, and says what
// restore does about it. The tool still starts and applies: a warning.
TEST_F(CheckTest, ABackUpOfAnotherVersionOfTheGameIsNamedWithItsFirstDifference) {
  struct Case {
    const char* name;
    std::function<void(DataSet&)> update;
    std::string where;  // "first at ...: "
    std::string now;    // what the front end holds there now
    std::int32_t value;  // the integer at the offset named, or 0 for a row count
  } cases[] = {
      {"a value of another table", [](DataSet& ds) { ds.DSValues[2][7][3] = TDSValue::Integer(123456); },
       "table 2, row 7, value 3", "int 123456", 123456},
      {"a built-in value of a car table", [](DataSet& ds) { ds.DSValues[9][2][56] = TDSValue::Integer(-5); },
       "table 9, row 2, value 56", "int -5", -5},
      {"a row more in a car table", [](DataSet& ds) { AppendRow(ds, 7, 4); }, "table 7, row count", "69", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    MakeGame(5);
    ASSERT_EQ(ApplyCars(disk_, game_, {"Alpha"}), 0);  // the back-up is made
    UpdateDataSet(game_ / "FrontEnd2/FrontEnd.ds", c.update);
    ASSERT_EQ(ApplyCars(disk_, game_, {"Alpha", "Bora"}), 0);  // and the player applied since
    SpitText(game_ / "TarvikMan.ini", IniWith({"Alpha", "Bora"}));
    const auto before = Snapshot();

    Result r = Check(game_);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const std::string start = "warning: " + kBackUpQ + " is from another version of the game: the game's own part of " +
                              kFrontEndQ + " differs from it, first at " + c.where + ": ";
    EXPECT_EQ(r.out.rfind(start, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" in the back-up, " + c.now + " now (offset "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" of " + kFrontEndQ + "); tarvik-ds restore refuses to put it back (--force does); to keep "
                         "this version, apply with no car ticked, then run \"tarvik-ds restore --refresh-backup "
                         "GAMEDIR\", which makes the current " + kFrontEndQ +
                         " the back-up while no car is registered in it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("5 cars, 2 ticked: the tool would start, and nothing checked stops an apply, 1 warning\n"),
              std::string::npos)
        << r.out;

    // The offset points at the place in the front end.
    const Bytes frontEnd = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
    const std::int64_t at = OffsetNamed(r.out);
    ASSERT_GT(at, 0) << r.out;
    ASSERT_LT(static_cast<std::size_t>(at) + 5, frontEnd.size());
    if (c.value != 0) {
      EXPECT_EQ(Bytes(frontEnd.begin() + at, frontEnd.begin() + at + 5), IntValueBytes(c.value));
    } else {
      EXPECT_EQ(std::string(frontEnd.begin() + at, frontEnd.begin() + at + 4), "NDTB");
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace tarvik::cli
