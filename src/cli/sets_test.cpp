// tarvik-ds sets and apply --set, each held against what apply --cars writes for the same
// cars in a twin of the game folder.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/apply.h"
#include "cli/commands.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "sets/car_sets.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik::cli {
namespace {

namespace stdfs = std::filesystem;
using tarvik::testing::FileBytes;
using tarvik::testing::ReadFileBytes;
using tarvik::testing::ReadFileText;
using tarvik::testing::Shown;
using tarvik::testing::TextBytes;
using tarvik::testing::WriteFileBytes;
using tarvik::testing::WriteFileText;

struct Result {
  int code;
  std::string out, err;
};

// Every file under the folder, the lock file aside.
std::map<std::string, FileBytes> Files(const stdfs::path& root) {
  std::map<std::string, FileBytes> files;
  for (const auto& e : stdfs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().filename() != "TarvikMan.lock") {
      files[stdfs::relative(e.path(), root).generic_string()] = ReadFileBytes(e.path());
    }
  }
  return files;
}

std::string Header(const std::string& name) {
  return "# Tarvik Manager car set \"" + name + "\"\r\n# One car folder a line, as in the game's Autos folder.\r\n";
}

class SetsTest : public ::testing::Test {
 protected:
  void MakeGames(std::int32_t cars) {
    demo::WriteDemoGame(disk_, game_.string(), cars);
    demo::WriteDemoGame(disk_, twin_.string(), cars);
  }

  // tarvik-ds with these arguments, as the command line gives them.
  static Result Run(const Args& args) {
    std::ostringstream out, err;
    const int code = RunTarvikDs(args, out, err);
    return {code, out.str(), err.str()};
  }
  Result Sets(Args more) {
    more.insert(more.begin(), {"sets", game_.string()});
    return Run(more);
  }
  Result ApplySet(const std::string& name) { return Run({"apply", game_.string(), "--set", name}); }
  Result ApplyTwin(std::vector<std::string> cars) {
    Args args = {"apply", twin_.string(), "--cars"};
    args.insert(args.end(), cars.begin(), cars.end());
    return Run(args);
  }

  // The two files an apply writes are byte for byte those of the twin.
  void ExpectSameAsTwin() {
    EXPECT_EQ(ReadFileBytes(game_ / "FrontEnd2/FrontEnd.ds"), ReadFileBytes(twin_ / "FrontEnd2/FrontEnd.ds"));
    EXPECT_EQ(ReadFileText(game_ / "TarvikMan.ini"), ReadFileText(twin_ / "TarvikMan.ini"));
  }

  tarvik::testing::TempFolder temp_{"sets-cli"};
  const stdfs::path root_ = temp_.path(), game_ = root_ / "game", twin_ = root_ / "twin";
  DiskFileSystem disk_;
};

// A set saved from names typed in any letter case holds the folders' names, and applying it
// writes what apply --cars writes for them; a second save of the name replaces it.
TEST_F(SetsTest, ASavedSetAppliesAsApplyCarsDoes) {
  MakeGames(14);
  Result saved = Sets({"--save", "GT season", "--cars", "lynx", "Alpha", "CIRRUS", "Alpha"});
  ASSERT_EQ(saved.code, 0) << saved.err;
  EXPECT_EQ(saved.out, "saved set \"GT season\": 3 cars\n");
  EXPECT_EQ(ReadFileText(game_ / "TarvikMan sets/GT season.txt"), Header("GT season") + "Lynx\r\nAlpha\r\nCirrus\r\n");

  Result applied = ApplySet("gt SEASON");
  ASSERT_EQ(applied.code, 0) << applied.err;
  Result twin = ApplyTwin({"Lynx", "Alpha", "Cirrus"});
  ASSERT_EQ(twin.code, 0) << twin.err;
  EXPECT_EQ(applied.out, twin.out);
  EXPECT_EQ(applied.err, "");
  ExpectSameAsTwin();

  Result again = Sets({"--save", "gt season", "--cars", "Bora"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, "replaced set \"gt season\": 1 car\n");
  EXPECT_EQ(ReadFileText(game_ / "TarvikMan sets/GT season.txt"), Header("gt season") + "Bora\r\n");
  EXPECT_EQ(temp_.List("game/TarvikMan sets").size(), 2u);  // the set and the applied folder

  // A name that is no car saves nothing.
  Result wrong = Sets({"--save", "Rally", "--cars", "Alpha", "Nobody"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(wrong.err, "tarvik-ds sets: no car folder \"Nobody\" with an EditCar.car under " +
                           tarvik::testing::InQuotes(Shown("Autos/")) + "; no set was saved\n");
  EXPECT_FALSE(stdfs::exists(game_ / "TarvikMan sets/Rally.txt"));
}

// Without --cars the set is what TarvikMan.ini ticks, in list order.
TEST_F(SetsTest, SaveWithoutCarsKeepsTheTicksOfTarvikManIni) {
  MakeGames(14);
  ASSERT_EQ(Run({"apply", game_.string(), "--cars", "Nova", "Delta"}).code, 0);
  const std::string ini = ReadFileText(game_ / "TarvikMan.ini");
  ASSERT_EQ(ini.substr(0, 34), "Tarvik Manager INI file\r\n\r\nCars:\r\n");
  Result saved = Sets({"--save", "Now"});
  ASSERT_EQ(saved.code, 0) << saved.err;
  EXPECT_EQ(ReadFileText(game_ / "TarvikMan sets/Now.txt"), Header("Now") + ini.substr(34));

  ASSERT_EQ(Run({"apply", game_.string(), "--cars", "Bora"}).code, 0);
  ASSERT_EQ(ApplySet("Now").code, 0);
  ASSERT_EQ(ApplyTwin({"Nova", "Delta"}).code, 0);
  ExpectSameAsTwin();
}

// A file from a forum: written on Windows with a byte order mark, a comment, a car not
// installed here, one whose accented name no folder has, a name in another letter case.
TEST_F(SetsTest, AnImportedSetNamesTheMissingCarsAndAppliesTheOthers) {
  MakeGames(14);
  const std::string file = "\xEF\xBB\xBF# Rally weekend, from the forum\r\nbora\r\n\u00C9clair\r\nGhost\r\nKestrel\r\n";
  WriteFileText(root_ / "Rally weekend.txt", file);
  Result imported = Sets({"--import", (root_ / "Rally weekend.txt").string()});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported set \"Rally weekend\": 4 cars\n");
#ifndef _WIN32  // (on Windows the console's names are in its code page)
  EXPECT_EQ(imported.err,
            "tarvik-ds sets: car \"\u00C9clair\" of set \"Rally weekend\" is not installed\n"
            "tarvik-ds sets: car \"Ghost\" of set \"Rally weekend\" is not installed\n");
#endif
  EXPECT_EQ(ReadFileText(game_ / "TarvikMan sets/Rally weekend.txt"), file);  // kept as the author wrote it

  const nlohmann::json listed = nlohmann::json::parse(Sets({"--json"}).out);
  EXPECT_EQ(listed, nlohmann::json::parse(R"([{"name": "Rally weekend",
      "cars": ["bora", "\u00c9clair", "Ghost", "Kestrel"], "missing": ["\u00c9clair", "Ghost"]}])"));

  Result applied = ApplySet("Rally weekend");
  ASSERT_EQ(applied.code, 0) << applied.err;
#ifndef _WIN32
  EXPECT_EQ(applied.err,
            "tarvik-ds apply: car \"\u00C9clair\" of set \"Rally weekend\" is not installed; it is left out\n"
            "tarvik-ds apply: car \"Ghost\" of set \"Rally weekend\" is not installed; it is left out\n");
#endif
  Result twin = ApplyTwin({"Bora", "Kestrel"});
  EXPECT_EQ(applied.out, twin.out);
  ExpectSameAsTwin();

  // --as names it otherwise; the name of a set that is there is replaced.
  Result as = Sets({"--import", (root_ / "Rally weekend.txt").string(), "--as", "Rally"});
  ASSERT_EQ(as.code, 0) << as.err;
  EXPECT_EQ(as.out, "imported set \"Rally\": 4 cars\n");
  EXPECT_EQ(Sets({"--import", (root_ / "Rally weekend.txt").string(), "--as", "RALLY"}).out,
            "replaced set \"RALLY\": 4 cars\n");
}

// The file a player passes on is the set's file, byte for byte; another game imports it
// from a folder named relative to where tarvik-ds was started.
TEST_F(SetsTest, ExportWritesTheSetsFileAndAnotherGameImportsIt) {
  MakeGames(14);
  ASSERT_EQ(Sets({"--save", "GT", "--cars", "Alpha", "Nova"}).code, 0);
  Result exported = Sets({"--export", "gt", (root_ / "GT for Ann.txt").string()});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported set \"GT\" to " + tarvik::testing::InQuotes((root_ / "GT for Ann.txt").string()) +
                              ": 2 cars\n");
  EXPECT_EQ(ReadFileBytes(root_ / "GT for Ann.txt"), ReadFileBytes(game_ / "TarvikMan sets/GT.txt"));

  disk_.SetCurrentDir(root_.string());
  SetsArgs args;
  args.gameDir = "twin";
  args.action = SetsArgs::kImport;
  args.file = "GT for Ann.txt";
  std::ostringstream out, err;
  ASSERT_EQ(SetsGame(disk_, args, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "imported set \"GT for Ann\": 2 cars\n");
  EXPECT_EQ(ReadFileBytes(twin_ / "TarvikMan sets/GT for Ann.txt"), ReadFileBytes(root_ / "GT for Ann.txt"));
  // and applies it, named from there too
  disk_.SetCurrentDir(root_.string());
  ASSERT_EQ(cli::ApplySet(disk_, "twin", "GT for Ann", out, err), 0) << err.str();
  ASSERT_EQ(Run({"apply", game_.string(), "--cars", "Alpha", "Nova"}).code, 0);
  EXPECT_EQ(ReadFileBytes(twin_ / "FrontEnd2/FrontEnd.ds"), ReadFileBytes(game_ / "FrontEnd2/FrontEnd.ds"));
  EXPECT_EQ(ReadFileText(twin_ / "TarvikMan.ini"), ReadFileText(game_ / "TarvikMan.ini"));

  // An unknown set exports nothing.
  Result none = Sets({"--export", "Touring", (root_ / "Touring.txt").string()});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no set \"Touring\""), std::string::npos) << none.err;
  EXPECT_FALSE(stdfs::exists(root_ / "Touring.txt"));
}

// One line a set: the player's by name, then those the applies kept, newest first.
TEST_F(SetsTest, TheListSaysHowManyCarsAndWhichAreNotInstalled) {
  MakeGames(300);  // hundreds of cars
  stdfs::create_directories(game_ / "TarvikMan sets");
  WriteFileText(game_ / "TarvikMan sets/Zonda.txt", "Car299\nCar300\nCar301\nCar302\n");
#ifndef _WIN32  // a UTF-8 file name; on Windows the names the console shows are in its code page
  WriteFileText(game_ / "TarvikMan sets/\u00C9t\u00E9.txt", "Alpha\n");
#endif
  std::vector<std::string> all;
  for (std::int32_t car = 1; car <= 300; ++car) all.push_back(demo::DemoCarName(car));
  Args save = {"--save", "every car", "--cars"};
  save.insert(save.end(), all.begin(), all.end());
  ASSERT_EQ(Sets(save).code, 0);
  SetAppliedSetClock([] { return LocalTime{2026, 12, 18, 10, 22, 5}; });
  ASSERT_EQ(Run({"apply", game_.string(), "--cars", "Alpha"}).code, 0);
  SetAppliedSetClock(nullptr);

  Result listed = Sets({});
  ASSERT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "every car                  300 cars  all installed\n"
            "Zonda                        4 cars  2 not installed: Car301, Car302\n"
#ifndef _WIN32  // (by their letters in lower case, and an accented one comes after z)
            "\u00C9t\u00E9                           1 car  all installed\n"
#endif
            "Applied 2026-12-18 10:22     0 cars  all installed\n");
  EXPECT_EQ(Sets({"--json"}).out.substr(0, 25), "[\n {\n  \"name\": \"every car");

  // every car of the set, registered as --cars registers them
  ASSERT_EQ(ApplySet("every car").code, 0);
  ASSERT_EQ(ApplyTwin(all).code, 0);
  ExpectSameAsTwin();

  // A damaged car is installed all the same, and a set naming it is refused as --cars
  // refuses it, writing nothing.
  WriteFileText(game_ / "Autos" / demo::DemoCarName(150) / "EditCar.car", "not a car");
  WriteFileText(twin_ / "Autos" / demo::DemoCarName(150) / "EditCar.car", "not a car");
  EXPECT_EQ(Sets({}).out.substr(0, 51), "every car                  300 cars  all installed\n");
  const auto before = Files(game_);
  Result refused = ApplySet("every car");
  Result twin = ApplyTwin(all);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(twin.code, 1);
  std::string twinErr = twin.err;
  twinErr.replace(twinErr.find(twin_.string()), twin_.string().size(), game_.string());
  EXPECT_EQ(refused.err, twinErr);
  EXPECT_NE(refused.err.find("car \"" + demo::DemoCarName(150) + "\" can't be registered"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(Files(game_) == before);
}

// Eleven applies keep the ticks each replaced, the last ten of them; applying one of
// those sets brings its ticks back, as apply --cars would.
TEST_F(SetsTest, ElevenAppliesKeepTheLastTenAndOneOfThemBringsItsTicksBack) {
  MakeGames(14);
  static int minute;
  minute = 0;
  SetAppliedSetClock([] { return LocalTime{2026, 12, 18, 10, minute++, 0}; });
  for (std::int32_t i = 1; i <= 11; ++i) {
    Result r = Run({"apply", game_.string(), "--cars", demo::DemoCarName(i), demo::DemoCarName(i + 1)});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  // The same ticks again keep nothing new.
  ASSERT_EQ(Run({"apply", game_.string()}).code, 0);
  SetAppliedSetClock(nullptr);

  nlohmann::json listed = nlohmann::json::parse(Sets({"--json"}).out);
  ASSERT_EQ(listed.size(), 10u);
  // newest first: the apply at 10:10 replaced the ticks of the tenth, and so on; the first
  // apply's set (no ticks before it) is gone
  for (std::size_t k = 0; k < 10; ++k) {
    const std::int32_t apply = 11 - static_cast<std::int32_t>(k);  // replaced the ticks of apply - 1
    SCOPED_TRACE(k);
    EXPECT_EQ(listed[k]["name"], "Applied 2026-12-18 10:" + std::string(apply - 1 < 10 ? "0" : "") +
                                     std::to_string(apply - 1));
    std::vector<std::string> cars = listed[k]["cars"];  // in list order, which is the disk's
    std::sort(cars.begin(), cars.end());
    EXPECT_EQ(cars, (std::vector<std::string>{demo::DemoCarName(apply - 1), demo::DemoCarName(apply)}));
  }
  EXPECT_EQ(temp_.List("game/TarvikMan sets/Applied").size(), 10u);

  Result back = ApplySet("Applied 2026-12-18 10:04");
  ASSERT_EQ(back.code, 0) << back.err;
  ASSERT_EQ(ApplyTwin({demo::DemoCarName(4), demo::DemoCarName(5)}).code, 0);
  ExpectSameAsTwin();
  EXPECT_EQ(temp_.List("game/TarvikMan sets/Applied").size(), 10u);
}

// An unknown set, a damaged set file, a bad name or a bad file to import: a message that
// names it, and nothing in the game folder changes (not even the one-time back-up).
TEST_F(SetsTest, BadNamesAndBadSetFilesChangeNothing) {
  MakeGames(6);
  ASSERT_EQ(Sets({"--save", "GT", "--cars", "Alpha"}).code, 0);
  WriteFileBytes(game_ / "TarvikMan sets/Latin.txt", TextBytes("Alpha\n\xC9tape\n"));
  WriteFileText(root_ / "binary.txt", std::string("Alpha\nBo\0ra\n", 12));
  WriteFileText(root_ / "big.txt", std::string(kSetFileLimit + 1, 'a'));
  WriteFileText(root_ / "fine.txt", "Alpha\n");
  const auto before = Files(game_);
  const auto path = [&](const char* name) { return (root_ / name).string(); };

  struct Case {
    Args args;
    std::string err;  // a piece of the message
  };
  const std::vector<Case> cases = {
      {{"apply", game_.string(), "--set", "Touring"}, "tarvik-ds apply: no set \"Touring\" in "},
      {{"apply", game_.string(), "--set", "Latin"}, "Latin.txt\" is not a car set: it is not UTF-8 text (at offset 6)"},
      {{"sets", game_.string(), "--export", "Latin", path("out.txt")}, "is not UTF-8 text"},
      {{"sets", game_.string(), "--delete", "Touring"}, "no set \"Touring\""},
      {{"sets", game_.string(), "--save", "GT/Rally"}, "can't save a set named \"GT/Rally\": a set's name may not hold '/'"},
      {{"sets", game_.string(), "--save", "..\\evil"}, "may not hold '/' or '\\'"},
      {{"sets", game_.string(), "--save", ".."}, "may not hold \"..\""},
      {{"sets", game_.string(), "--save", "Season: GT"}, "holds the character ':'"},
      {{"sets", game_.string(), "--save", "Applied 2026-12-18 10:22"}, "holds the character ':'"},
      {{"sets", game_.string(), "--save", "com1"}, "is the name of a device on Windows"},
      {{"sets", game_.string(), "--save", "GT."}, "ends in a dot or a space"},
      {{"sets", game_.string(), "--import", path("fine.txt"), "--as", "a|b"}, "holds the character '|'"},
      {{"sets", game_.string(), "--import", path("binary.txt")}, "binary.txt\" is not a car set: it is not text (a zero byte at offset 8)"},
      {{"sets", game_.string(), "--import", path("big.txt")}, "big.txt\" is not a car set: it is larger than 1 MB (1048577 bytes)"},
      {{"sets", game_.string(), "--import", path("absent.txt")}, "absent.txt\": File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    Result r = Run(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Files(game_) == before);
    EXPECT_FALSE(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"));
  }
  EXPECT_FALSE(stdfs::exists(root_ / "out.txt"));

  // The list names the damaged file and shows the others.
  Result listed = Sets({});
  EXPECT_EQ(listed.code, 1);
  EXPECT_EQ(listed.out, "GT        1 car  all installed\n");
  EXPECT_NE(listed.err.find("Latin.txt\" is not a car set: it is not UTF-8 text (at offset 6); it is not listed"),
            std::string::npos)
      << listed.err;
}

TEST_F(SetsTest, WrongArgumentsSayWhatIsWrong) {
  MakeGames(2);
  const std::string usage = "\nusage: tarvik-ds sets GAMEDIR [--json | --save NAME [--cars CAR ...] | --delete NAME | "
                            "--export NAME FILE | --import FILE [--as NAME]]\n";
  const std::string g = game_.string();
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"sets"}, "no GAMEDIR given"},
      {{"sets", g, "--save"}, "\"--save\" needs the set's name"},
      {{"sets", g, "--export", "GT"}, "\"--export\" needs the set's name and the file to write"},
      {{"sets", g, "--save", "A", "--delete", "B"}, "one of --save, --delete, --export and --import at a time"},
      {{"sets", g, "--delete", "A", "--json"}, "\"--json\" goes with the list of sets alone"},
      {{"sets", g, "--delete", "A", "--cars", "Alpha"}, "\"--cars\" goes with \"--save\" alone"},
      {{"sets", g, "--save", "A", "--as", "B"}, "\"--as\" goes with \"--import\" alone"},
      {{"sets", g, "--frob"}, "unknown option \"--frob\""},
  };
  for (const auto& [args, wrong] : cases) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tarvik-ds sets: " + wrong + usage);
  }
  Result both = Run({"apply", g, "--set", "A", "--cars", "Alpha"});
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.err.find("either \"--set\" or \"--cars\", not both"), std::string::npos) << both.err;
  // after --cars every word is a car, "--help" among them
  EXPECT_EQ(Run({"sets", g, "--save", "A", "--cars", "--help"}).code, 1);
  EXPECT_EQ(Run({"sets", "--help"}).out.substr(0, 21), "usage: tarvik-ds sets");
}

}  // namespace
}  // namespace tarvik::cli
