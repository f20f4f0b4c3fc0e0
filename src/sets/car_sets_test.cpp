/*
 * Checks car sets from the text of one set up to the folder that holds them. The first tests work
 * in memory: which names are refused and why, and how the bytes of a set file are parsed and
 * formatted. The rest use a real temporary folder: they save through the store, then compare what
 * it lists and finds with the raw files under "TarvikMan sets". FormatSetFile makes the bytes that
 * SaveSet writes, and ParseSetFile turns such bytes back into names.
 */
#include "sets/car_sets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes AsBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The length limits follow from the file name: 251 letters and ".txt" make 255. A name of 252 to
// 255 letters fits only without the ending, and one of 256 does not fit at all, so the reasons
// differ.
TEST(CarSetNames, RefusesWhatNoSetFileCanBeNamed) {
  struct Case {
    std::string name;
    std::string why;  // a piece of the reason
  };
  const std::vector<Case> refused = {
      {"", "needs a name"},
      {"GT/Rally", "'/'"},
      {"GT\\Rally", "'\\'"},
      {"..", "\"..\""},
      {"a..b", "\"..\""},
      {"CON", "device"},
      {"aux", "device"},
      {"Season: GT", "':'"},
      {"Who?", "'?'"},
      {"a<b", "'<'"},
      {"pipe|d", "'|'"},
      {"star*", "'*'"},
      {"quote\"d", "'\"'"},
      {"tab\there", "control character"},
      {"dotted.", "ends in a dot"},
      {"nul.txt", "device"},
      {"spaced ", "ends in a dot or a space"},
      {std::string(252, 'a'), "251 characters"},
      {std::string(255, 'a'), "251 characters"},
      {std::string(256, 'a'), "longer than the 255"},
  };
  for (const Case& c : refused) {
    // An accepted name gives an empty problem, in which no reason is found, so wrongly accepting a
    // name fails here just as a wrong reason does.
    const std::string problem = SetNameProblem(c.name);
    EXPECT_NE(problem.find(c.why), std::string::npos) << "\"" << c.name << "\": " << problem;
  }
  // Near misses that must stay allowed: a dot inside the name, the longest length, and "CONsole",
  // which merely begins with a device name.
  for (const std::string& fine : {std::string("GT season"), std::string("Rally 2026-12"), std::string("Cars.v2"),
                                  std::string(251, 'a'), std::string("CONsole")}) {
    EXPECT_EQ(SetNameProblem(fine), "") << fine;
  }
#ifndef _WIN32
  // On Linux the command line is bytes: a name in Latin-1 is no text for a shared file.
  EXPECT_EQ(SetNameProblem("\xC9t\xE9"), "a set's name must be UTF-8 text");
  EXPECT_EQ(SetNameProblem("\u00C9t\u00E9 2026"), "");
#endif
}

TEST(CarSetFile, ReadsNamesSkippingCommentsBlankLinesAndTheByteOrderMark) {
  // The accented name's literal is split after \x89, because the hex escape would otherwise take
  // the 'c' of "clair" as a further digit.
  const std::string text =
      "\xEF\xBB\xBF# GT season, from the forum\r\n"
      "Alpha\r\n"
      "\r\n"
      "  # an indented line is a name, not a comment\n"
      "Bora  \t\r\n"
      "#Cobra\n"
      "\xC3\x89" "clair\n"
      "Alpha\n"
      "Zeta";  // no line end at the end
  // Names keep the order of their first appearance, and the second "Alpha" is dropped. Blanks are
  // cut from the end of a line but not from its start, so the indented '#' line keeps its two
  // spaces and counts as a name.
  EXPECT_EQ(ParseSetFile(AsBytes(text), "x.txt"),
            (std::vector<std::string>{"Alpha", "  # an indented line is a name, not a comment", "Bora", "\u00C9clair",
                                      "Zeta"}));
  EXPECT_EQ(ParseSetFile({}, "empty.txt"), std::vector<std::string>{});
}

TEST(CarSetFile, RefusesBytesThatAreNotUtf8TextNamingFileAndOffset) {
  struct Case {
    std::string bytes;
    // Counted from 0, at the first byte of the bad sequence: "Alpha" and its line end fill 0 to 5,
    // so a bad byte opening the second line is at 6.
    std::int64_t offset;
    std::string why;
  };
  // The first case gives its length, 12, because a string built from a plain literal would end at
  // the zero byte under test.
  const std::vector<Case> cases = {
      {std::string("Alpha\nBo\0ra\n", 12), 8, "not text (a zero byte at offset 8)"},
      {"Alpha\n\xE9tape\n", 6, "not UTF-8 text (at offset 6)"},      // Latin-1, as old editors save
      {"Alpha\n\xC0\x80\n", 6, "not UTF-8 text (at offset 6)"},      // an overlong zero
      {"A\xED\xA0\x80", 1, "not UTF-8 text (at offset 1)"},          // a surrogate
      {"Alpha\xC3", 5, "not UTF-8 text (at offset 5)"},              // cut in the middle
      {"\xFF\xFE" "A\0l\0", 0, "not UTF-8 text (at offset 0)"},      // UTF-16 is no UTF-8
  };
  for (const Case& c : cases) {
    // Caught by hand, since EXPECT_THROW alone would leave the offset and the message unchecked.
    try {
      ParseSetFile(AsBytes(c.bytes), "Sets\\GT.txt");
      ADD_FAILURE() << "read: " << c.why;
    } catch (const DamagedFileError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << c.why;
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("GT.txt\" is not a car set"), std::string::npos) << e.what();
    }
  }
}

TEST(CarSetFile, WritesOneNamePerLineAndReadsItBack) {
  const Bytes bytes = FormatSetFile("Tarvik Manager car set \"GT\"", {"Alpha", "Bora"});
  EXPECT_EQ(bytes, AsBytes("# Tarvik Manager car set \"GT\"\r\n"
                           "# One car folder a line, as in the game's Autos folder.\r\n"
                           "Alpha\r\nBora\r\n"));
  EXPECT_EQ(ParseSetFile(bytes, "GT.txt"), (std::vector<std::string>{"Alpha", "Bora"}));
  // A folder named like a comment would be lost on the way back.
  EXPECT_THROW(FormatSetFile("x", {"Alpha", "#1 Special"}), SetError);
}

class CarSetStoreTest : public ::testing::Test {
 protected:
  std::string Game() const { return temp_.Path(); }
  // Reads the folder anew on each call and keeps the order of ListSets, so a test sees the effect
  // of the save or delete just before it.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const CarSet& set : ListSets(fs_, Game()).sets) names.push_back(set.name);
    return names;
  }

  testing::TempFolder temp_{"sets"};
  DiskFileSystem fs_;
};

TEST_F(CarSetStoreTest, SavesFindsListsAndDeletesSetsWhateverTheLetterCase) {
  // SaveSet returns whether it replaced a set: false for a new one, true for "gt" below.
  EXPECT_FALSE(SaveSet(fs_, Game(), "Rally", FormatSetFile("r", {"Bora"})));
  EXPECT_FALSE(SaveSet(fs_, Game(), "GT", FormatSetFile("g", {"Alpha"})));
  EXPECT_EQ(temp_.ReadFile("TarvikMan sets/GT.txt"), "# g\r\n# One car folder a line, as in the game's Autos folder.\r\nAlpha\r\n");

  // "gt" is the set "GT": replaced in its own file, as Windows would.
  EXPECT_TRUE(SaveSet(fs_, Game(), "gt", FormatSetFile("g2", {"Alpha", "Cirrus"})));
  // Still two files: on a file system that tells letter case apart, a separate "gt.txt" would make
  // three.
  EXPECT_EQ(temp_.List("TarvikMan sets").size(), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GT", "Rally"}));
  const CarSet gt = FindSet(fs_, Game(), "gT");
  EXPECT_EQ(gt.name, "GT");
  EXPECT_EQ(gt.cars, (std::vector<std::string>{"Alpha", "Cirrus"}));

  EXPECT_THROW(FindSet(fs_, Game(), "Touring"), SetError);
  EXPECT_THROW(SaveSet(fs_, Game(), "a:b", FormatSetFile("x", {})), SetError);

  // The set comes back under its stored spelling, not the one asked for.
  EXPECT_EQ(DeleteSet(fs_, Game(), "rally").name, "Rally");
  EXPECT_EQ(Names(), (std::vector<std::string>{"GT"}));
  EXPECT_THROW(DeleteSet(fs_, Game(), "Rally"), SetError);
}

TEST_F(CarSetStoreTest, ASetThatCannotBeWrittenKeepsTheOldOne) {
  SaveSet(fs_, Game(), "GT", FormatSetFile("g", {"Alpha"}));
  const std::string before = temp_.ReadFile("TarvikMan sets/GT.txt");
  // Wraps the real file system, so the saves below go to the same folder but fail at the chosen
  // operation, from creating the new file to renaming it over the old one.
  FaultInjectingFileSystem failing(fs_);
  for (FileOp op : {FileOp::CreateTemp, FileOp::Write, FileOp::Flush, FileOp::Rename}) {
    failing.FailOn(op, ENOSPC);
    EXPECT_THROW(SaveSet(failing, Game(), "GT", FormatSetFile("g", {"Bora"})), InOutError);
    // Lifts the fault before the next round, so that one operation fails at a time.
    failing.Clear();
    EXPECT_EQ(temp_.ReadFile("TarvikMan sets/GT.txt"), before);
    EXPECT_EQ(temp_.List("TarvikMan sets").size(), 1u) << "a new file left behind";
  }
}

TEST_F(CarSetStoreTest, BadSetFilesAreNamedAndLeftOutOfTheListing) {
  SaveSet(fs_, Game(), "GT", FormatSetFile("g", {"Alpha"}));
  temp_.WriteFile("TarvikMan sets/Latin.txt", std::string_view("Alpha\n\xE9tape\n"));
  temp_.WriteFile("TarvikMan sets/Huge.txt", std::string(kSetFileLimit + 1, 'a'));
  temp_.WriteFile("TarvikMan sets/notes.md", "not a set");
  const SetListing listing = ListSets(fs_, Game());
  ASSERT_EQ(listing.sets.size(), 1u);
  EXPECT_EQ(listing.sets[0].name, "GT");
  ASSERT_EQ(listing.problems.size(), 2u);
  // Joined, so that the test does not depend on the order in which the two problems are reported.
  std::string all = listing.problems[0] + "\n" + listing.problems[1];
  EXPECT_NE(all.find("Huge.txt\" is not a car set: it is larger than 1 MB (1048577 bytes)"), std::string::npos) << all;
  EXPECT_NE(all.find("Latin.txt\" is not a car set: it is not UTF-8 text (at offset 6)"), std::string::npos) << all;

  // Exactly 1 MB is still a set.
  temp_.WriteFile("TarvikMan sets/Huge.txt", std::string(kSetFileLimit, 'a'));
  // The limit is on the file's size: 1048576 letters without a line end are one long name, hence
  // one car.
  EXPECT_EQ(FindSet(fs_, Game(), "Huge").cars.size(), 1u);
}

LocalTime At(int day, int hour, int minute, int second = 0) { return {2026, 12, day, hour, minute, second}; }

TEST_F(CarSetStoreTest, EachApplyKeepsTheTicksItReplacedAndTheLastTenStay) {
  EXPECT_EQ(AppliedSetName(At(18, 10, 22)), "Applied 2026-12-18 10:22");
  // Eleven applies, a day apart at first, then two in one minute.
  std::vector<std::string> made;
  // Nine applies on 1 to 9 December and two on the 18th make eleven, one more than is kept.
  for (int i = 1; i <= 9; ++i) made.push_back(KeepAppliedTicks(fs_, Game(), {"Car" + std::to_string(i)}, At(i, 9, 5)));
  made.push_back(KeepAppliedTicks(fs_, Game(), {"Car10"}, At(18, 10, 22, 5)));
  // The set's name stops at the minute, so 10:22:40 collides with 10:22:05 and gets " (2)" instead
  // of replacing it.
  made.push_back(KeepAppliedTicks(fs_, Game(), {"Car11", "Car12"}, At(18, 10, 22, 40)));
  EXPECT_EQ(made[0], "Applied 2026-12-01 09:05");
  EXPECT_EQ(made[9], "Applied 2026-12-18 10:22");
  EXPECT_EQ(made[10], "Applied 2026-12-18 10:22 (2)");

  // Windows holds no ':' in a file name.
  const std::vector<std::string> files = temp_.List("TarvikMan sets/Applied");
  EXPECT_EQ(files.size(), 10u);
  EXPECT_EQ(temp_.ReadFile("TarvikMan sets/Applied/2026-12-18 10.22 (2).txt"),
            "# Tarvik Manager: the cars ticked before the apply of 2026-12-18 10:22:40\r\n"
            "# One car folder a line, as in the game's Autos folder.\r\nCar11\r\nCar12\r\n");

  // Newest first; the first apply's set is gone.
  std::vector<std::string> expected(made.rbegin(), made.rend() - 1);
  // The expected list runs from made[10] back to made[1]; the "- 1" leaves out made[0].
  EXPECT_EQ(Names(), expected);
  const CarSet newest = FindSet(fs_, Game(), "Applied 2026-12-18 10:22 (2)");
  EXPECT_TRUE(newest.applied);
  EXPECT_EQ(newest.cars, (std::vector<std::string>{"Car11", "Car12"}));
  EXPECT_THROW(FindSet(fs_, Game(), made[0]), SetError);

  // A clock put back: the set just made is kept, an older one goes.
  const std::string early = KeepAppliedTicks(fs_, Game(), {"Early"}, At(1, 0, 0));
  // Midnight on 1 December is older than the ten sets kept, so dropping purely by date would
  // remove the set just made. made[1], of 2 December, goes instead.
  EXPECT_EQ(FindSet(fs_, Game(), early).cars, std::vector<std::string>{"Early"});
  EXPECT_EQ(temp_.List("TarvikMan sets/Applied").size(), 10u);
  EXPECT_THROW(FindSet(fs_, Game(), made[1]), SetError);

  // A player's own set is listed before them, and can be deleted as they can.
  SaveSet(fs_, Game(), "Applied", FormatSetFile("mine", {"Alpha"}));
  EXPECT_EQ(Names().front(), "Applied");
  // The listed name holds a ':', which SaveSet refuses in a player's own name, yet deleting must
  // accept it.
  EXPECT_EQ(DeleteSet(fs_, Game(), made[10]).name, made[10]);
}

}  // namespace
}  // namespace tarvik
