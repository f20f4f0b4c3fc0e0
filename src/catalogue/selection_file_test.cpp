/*
 * Checks how the ticks of a car list are written to and read back from the selection file, and
 * which of its lines tick nothing. The tests on file rules feed bytes straight to the parsing
 * functions. Those on saving and loading go through a real temporary folder, with a wrapper that
 * makes a chosen file operation fail where errors matter. Car lists are built from folder names
 * alone, and results are compared as names, so a test does not depend on car numbers unless it
 * sets them itself.
 */
#include "catalogue/selection_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;
using testing::TempFolder;

// Cars are numbered from 1, so the count is raised before it is used as the index: {"A", "B"} puts
// A at 1 and B at 2 and leaves the count at 2. Selected is not set here; the tests count on it
// starting out false.
CarList Cars(std::initializer_list<std::string> names) {
  CarList cars;
  for (const std::string& name : names) cars.AddonCars[++cars.AddonCarCount].FolderName = name;
  return cars;
}

// Names come out in car-number order, not in the order of ticking or of the file, and a name that
// two ticked cars share comes out twice.
std::vector<std::string> Ticked(const CarList& cars) {
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i)
    if (cars.AddonCars[i].Selected) names.push_back(cars.AddonCars[i].FolderName);
  return names;
}

std::vector<std::uint8_t> AsBytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

class SelectionFileTest : public ::testing::Test {
 protected:
  TempFolder game;
  DiskFileSystem fs;
};

TEST_F(SelectionFileTest, WritesTheTickedCarsInCarNumberOrderWithCrLf) {
  CarList cars = Cars({"A", "B", "C"});
  // Ticked 3 before 2, so the expected B, C shows that the order comes from the car numbers.
  cars.AddonCars[3].Selected = true;
  cars.AddonCars[2].Selected = true;
  WriteINI(fs, game.Path(), cars);
  EXPECT_EQ(game.ReadFile("TarvikMan.ini"), "Tarvik Manager INI file\r\n\r\nCars:\r\nB\r\nC\r\n");

  // With nothing ticked the file is still written, down to "Cars:", and the names of the save
  // before must be gone.
  cars.AddonCars[2].Selected = cars.AddonCars[3].Selected = false;
  WriteINI(fs, game.Path(), cars);
  EXPECT_EQ(game.ReadFile("TarvikMan.ini"), "Tarvik Manager INI file\r\n\r\nCars:\r\n");
  EXPECT_THAT(game.List(), ElementsAre("TarvikMan.ini"));  // no temporary file left behind
}

TEST_F(SelectionFileTest, TicksSurviveANewOrderOfTheCarFolders) {
  CarList before = Cars({"A", "B", "C"});
  before.AddonCars[2].Selected = before.AddonCars[3].Selected = true;
  WriteINI(fs, game.Path(), before);

  // B moves from number 2 to 4 and C from 3 to 1. The ticks follow the names, so the result is C,
  // B in the new order, and "New", which the file does not name, stays unticked.
  CarList after = Cars({"C", "New", "A", "B"});
  ReadINI(fs, game.Path(), after);
  EXPECT_THAT(Ticked(after), ElementsAre("C", "B"));
}

TEST_F(SelectionFileTest, NoFileTicksNothing) {
  CarList cars = Cars({"A"});
  ReadINI(fs, game.Path(), cars);
  EXPECT_TRUE(Ticked(cars).empty());
}

TEST(ParseINITest, ReadsByTheFileRules) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> ticked;
  };
  const Case cases[] = {
      {"as written", "Tarvik Manager INI file\r\n\r\nCars:\r\nB\r\nC\r\n", {"B", "C"}},
      {"the first two lines are skipped unread", "Cars:\r\nA\r\n", {}},
      {"\"Cars:\" on line 2", "x\r\nCars:\r\nA\r\nB\r\n", {}},
      {"a later \"Cars:\" line counts", "Cars:\r\nA\r\nCars:\r\nB\r\n", {"B"}},
      {"\"Cars:\" in another case", "x\r\n\r\ncars:\r\nA\r\n", {}},
      {"a space after the colon", "x\r\n\r\nCars: \r\nA\r\n", {}},
      {"a name in another case", "x\r\n\r\nCars:\r\na\r\nB\r\n", {"B"}},
      {"a name with a space after it", "x\r\n\r\nCars:\r\nA \r\n", {}},
      {"an empty line ends the section", "x\r\n\r\nCars:\r\nA\r\n\r\nB\r\n", {"A"}},
      {"two sections", "x\r\n\r\nCars:\r\nA\r\n\r\njunk\r\nCars:\r\nC\r\n", {"A", "C"}},
      {"no line end after the last name", "x\r\n\r\nCars:\r\nA\r\nB", {"A", "B"}},
      {"line feeds alone", "x\n\nCars:\nB\nC\n", {"B", "C"}},
      {"a carriage return not before a line feed is part of the name", "x\r\n\r\nCars:\r\nA\rB\r\nC\r\r\n", {}},
      {"names of no car and duplicates", "x\r\n\r\nCars:\r\nZ\r\nA\r\nA\r\n", {"A"}},
      {"one line", "Tarvik Manager INI file", {}},
      {"two lines", "Tarvik Manager INI file\r\n\r\n", {}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case: ParseINI only sets flags and never clears one, so ticks would
    // carry over from the case before.
    CarList cars = Cars({"A", "B", "C"});
    ParseINI(AsBytes(c.file), cars);
    // Compared in any order, but with counts: a name listed twice in the file still ticks its car
    // once.
    EXPECT_THAT(Ticked(cars), UnorderedElementsAreArray(c.ticked));
  }
}

TEST(ParseINITest, LeavesTicksTheFileDoesNotNameAsTheyAre) {
  CarList cars = Cars({"A", "B", "A"});  // the same name twice: both are the car the file names
  // B is ticked beforehand and not in the file, so its tick must outlast the parse.
  cars.AddonCars[2].Selected = true;
  ParseINI(AsBytes("x\r\n\r\nCars:\r\nA\r\n"), cars);
  EXPECT_TRUE(cars.AddonCars[1].Selected);
  EXPECT_TRUE(cars.AddonCars[2].Selected);
  EXPECT_TRUE(cars.AddonCars[3].Selected);
}

// What the file ticks, cars or not: the names of every car section, as ParseINI reads them.
TEST(ParseINITest, ListedNamesAreEverySectionsNamesInFileOrder) {
  EXPECT_THAT(ListedNames(AsBytes("x\r\nCars:\r\nNo\r\nCars:\r\nB\r\nZed\r\n\r\nother\ncars:\nX\nCars:\nA")),
              ::testing::ElementsAre("B", "Zed", "A"));
  EXPECT_THAT(ListedNames(AsBytes("Cars:\r\nA\r\n")), ::testing::IsEmpty());
}

// Every line that says something but ticks nothing is found, with its number and why;
// what the tool writes itself is not.
TEST(ParseINITest, UnusedLinesAreTheOnesTheNextSaveDrops) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> unused;  // "line: text: why"
  };
  const std::string head = "Tarvik Manager INI file\r\n\r\n";
  const Case cases[] = {
      {"as written", head + "Cars:\r\nAlpha\r\nBora\r\n", {}},
      {"an empty line ends the section",
       head + "Cars:\r\nAlpha\r\n\r\nBora\r\nVega\r\n",
       {"6: Bora: it stands outside a car section: the empty line 5 ended the section",
        "7: Vega: it stands outside a car section: the empty line 5 ended the section"}},
      {"no header lines",
       "Cars:\r\nAlpha\r\nBora\r\n",
       {"1: Cars:: the first two lines of the file are never read",
        "2: Alpha: the first two lines of the file are never read",
        "3: Bora: it stands outside a car section: no line \"Cars:\" comes before it"}},
      {"letter case and spaces",
       head + "Cars:\r\nalpha\r\n Alpha \r\nBora\t\r\nZeta\r\n",
       {"4: alpha: it differs from the car folder \"Alpha\" in letter case or spaces, and names must match exactly",
        "5:  Alpha : it differs from the car folder \"Alpha\" in letter case or spaces, and names must match exactly",
        "6: Bora\t: it differs from the car folder \"Bora\" in letter case or spaces, and names must match exactly",
        "7: Zeta: no car folder has that name"}},
      {"a section line in another case",
       head + "cars: \r\nAlpha\r\n",
       {"3: cars: : it differs from \"Cars:\" in letter case or spaces, so it opens no car section",
        "4: Alpha: it stands outside a car section: no line \"Cars:\" comes before it"}},
      {"a second section after junk",
       "x\r\n\r\nCars:\r\nAlpha\r\n\r\njunk\r\nCars:\r\nBora",
       {"1: x: the first two lines of the file are never read",
        "6: junk: it stands outside a car section: the empty line 5 ended the section"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Vega is a car here, yet a line naming it is still reported when it stands after the end of
    // the section.
    CarList cars = Cars({"Alpha", "Bora", "Vega"});
    std::vector<std::string> found;
    // The byte vector is a temporary that may be gone before the loop body runs; this works
    // because each UnusedLine owns its strings.
    for (const UnusedLine& u : UnusedLines(AsBytes(c.file), cars)) {
      found.push_back(std::to_string(u.line) + ": " + u.text + ": " + u.why);
    }
    EXPECT_THAT(found, ElementsAreArray(c.unused));
  }
}

TEST_F(SelectionFileTest, AFailedWriteKeepsTheOldFileByteForByte) {
  // Names a car that is not in the list below, so a file written anew could not pass for the old
  // one.
  const std::string old = "Tarvik Manager INI file\r\n\r\nCars:\r\nOld\r\n";
  CarList cars = Cars({"A", "B"});
  cars.AddonCars[1].Selected = true;
  struct Case {
    FileOp op;
    int err;
    const char* message;
  };
  // One round for each step of the replacement. The message follows the error code, not the step:
  // EACCES reads the same from CreateTemp and from Rename.
  for (Case c : {Case{FileOp::CreateTemp, EACCES, "File access denied"}, Case{FileOp::Write, ENOSPC, "Disk full"},
                 Case{FileOp::Flush, EIO, "I/O error 1005"}, Case{FileOp::Close, EIO, "I/O error 1005"},
                 Case{FileOp::Rename, EACCES, "File access denied"}}) {
    SCOPED_TRACE(c.message);
    game.WriteFile("TarvikMan.ini", old);
    // Made anew each round, so that only this round's operation is set to fail.
    FaultInjectingFileSystem faulty(fs);
    faulty.FailOn(c.op, c.err);
    try {
      WriteINI(faulty, game.Path(), cars);
      // Does not stop the test, so the file is still checked and the remaining steps still run.
      ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(game.ReadFile("TarvikMan.ini"), old);
    EXPECT_THAT(game.List(), ElementsAre("TarvikMan.ini"));
  }
}

TEST_F(SelectionFileTest, FileErrorsAreRaised) {
  CarList cars = Cars({"A"});
  // The file has to exist, since ReadINI returns without reading, and so without an error, when it
  // is missing.
  game.WriteFile("TarvikMan.ini", std::string("x\r\n\r\nCars:\r\nA\r\n"));
  FaultInjectingFileSystem faulty(fs);
  faulty.FailOn(FileOp::ReadWholeFile, EIO);
  EXPECT_THROW(ReadINI(faulty, game.Path(), cars), InOutError);
  // The read fails before anything is parsed, so A stays unticked although the file names it.
  EXPECT_TRUE(Ticked(cars).empty());
  // No fault is injected here: the folder was never created, so the error comes from the disk
  // itself.
  EXPECT_THROW(WriteINI(fs, game.Path() + "/gone", cars), InOutError);
}

}  // namespace
}  // namespace tarvik
