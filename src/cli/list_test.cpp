#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

#include "catalogue/car_scan.h"
#include "cli/commands.h"
#include "cli/game_test.h"
#include "demo/demo_game.h"
#include "support/environment.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class ListTest : public DemoGameTest {
 protected:
  Result List(bool json, const stdfs::path& dir) {
    return Capture([&](std::ostream& out, std::ostream& err) { return ListGame(disk_, dir.string(), json, out, err); });
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> listed;  // the list is in the folder listing's order
    EXPECT_TRUE(FindCarFolders(disk_, game_.string(), &listed));
    return listed;
  }
};

// Ticked cars 3, 16 and 20 of the list: 3 and 20 get k 1 and 2, 16 none; a tick naming
// no folder changes nothing.
TEST_F(ListTest, OneLinePerCarWithItsTickAndRegistration) {
  MakeGame(20);
  const std::vector<std::string> cars = Listed();
  SpitText(game_ / "TarvikMan.ini", IniWith({cars[19], "Zeta", cars[15], cars[2]}));
  const auto before = Snapshot();

  Result text = List(false, game_);
  ASSERT_EQ(text.code, 0) << text.err;
  // the tick of no car is named: the next save drops it
  EXPECT_EQ(text.err, "tarvik-ds list: warning: \"TarvikMan.ini\" line 5 \"Zeta\" ticks no car: no car folder has "
                      "that name; the next save drops it\n");
  std::istringstream in(text.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 20u);
  std::size_t width = 4;  // the names' column is as wide as the longest
  for (const std::string& name : cars) width = std::max(width, name.size());
  auto pad = [&](const std::string& name) { return name + std::string(width - name.size(), ' '); };
  EXPECT_EQ(lines[0], "   1  " + pad(cars[0]) + "  not ticked  not registered: not ticked");
  EXPECT_EQ(lines[2], "   3  " + pad(cars[2]) + "  ticked      k 1");
  EXPECT_EQ(lines[15], "  16  " + pad(cars[15]) + "  ticked      not registered: position 16");
  EXPECT_EQ(lines[19], "  20  " + pad(cars[19]) + "  ticked      k 2");

  Result json = List(true, game_);
  ASSERT_EQ(json.code, 0) << json.err;
  nlohmann::json array = nlohmann::json::parse(json.out);
  ASSERT_TRUE(array.is_array());
  ASSERT_EQ(array.size(), 20u);
  EXPECT_EQ(array[2], nlohmann::json::parse(R"({"position":3,"name":")" + cars[2] +
                                             R"(","ticked":true,"registered":true,"k":1,"reason":null})"));
  EXPECT_EQ(array[15]["registered"], false);
  EXPECT_EQ(array[15]["reason"], "position 16");
  EXPECT_EQ(array[0]["ticked"], false);
  EXPECT_EQ(array[0]["reason"], "not ticked");
  EXPECT_EQ(array[19]["k"], 2);
  for (std::size_t i = 0; i < array.size(); ++i) {
    EXPECT_EQ(array[i]["position"], i + 1);
    EXPECT_EQ(array[i]["name"], cars[i]);
  }
  EXPECT_EQ(Snapshot(), before);
}

#ifndef _WIN32  // maps a drive into a Wine prefix, as only the POSIX file layer does
// A Windows path into the Wine prefix, and folder names in another letter case.
TEST_F(ListTest, TakesAWinePathAndNamesInAnyCase) {
  const tarvik::testing::ScopedEnvironment winePrefix("WINEPREFIX", (root_ / "wine").string());
  const stdfs::path game = root_ / "wine/drive_c/Games/Brennvale";
  demo::WriteDemoGame(disk_, game.string(), 2);
  stdfs::rename(game / "Autos", game / "AUTOS");
  SpitText(game / "tarvikman.INI", IniWith({"Bora"}));
  Result r = List(false, "C:\\games\\BRENNVALE");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  Bora   ticked      k 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Alpha  not ticked  not registered: not ticked\n"), std::string::npos) << r.out;
}
#endif

#ifndef _WIN32  // folder names of any bytes, as only Linux has them
// Names go out as UTF-8 text, and a name whose bytes are not UTF-8 in the documented
// \xNN form; each, handed back to apply --cars, registers its car.
TEST_F(ListTest, JsonNamesAreUtf8AndComeBackThroughApply) {
  MakeGame(3);
  const std::string utf8 = "B\xC3\xB6ra & Co", latin1 = "Vel\xF6" "x";
  stdfs::copy(game_ / "Autos/Alpha", game_ / "Autos" / utf8);
  stdfs::copy(game_ / "Autos/Alpha", game_ / "Autos" / latin1);
  auto run = [&](const Args& args) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunTarvikDs(args, out, err); });
  };
  Result list = run({"list", "--json", game_.string()});
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_NE(list.out.find("\"name\":\"B\xC3\xB6ra & Co\""), std::string::npos) << list.out;  // not \u00C3\u00B6
  EXPECT_NE(list.out.find("\"name\":\"Vel\\\\xF6x\""), std::string::npos) << list.out;
  std::map<std::string, std::string> names;  // as a script reads them, by the folder's bytes
  for (const nlohmann::json& car : nlohmann::json::parse(list.out)) {  // throws on text that is not UTF-8
    const std::string name = car["name"];
    names[name == "Vel\\xF6x" ? latin1 : name] = name;
  }
  for (const std::string& folder : {utf8, latin1}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(names.count(folder), 1u);
    Result apply = run({"apply", game_.string(), "--cars", names[folder]});
    ASSERT_EQ(apply.code, 0) << apply.err;
    EXPECT_EQ(apply.out, "1\t" + folder + "\n");
    const std::string ini = IniWith({folder});
    EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), Bytes(ini.begin(), ini.end()));
  }
}
#endif

// A game the tool would not start in: the list is shown, and every file that does not read
// is named with its offset, as check names it.
TEST_F(ListTest, ADamagedGameIsWarnedOf) {
  MakeGame(6);
  SpitText(game_ / "TarvikMan.ini", IniWith({"Alpha"}));
  const Result sound = List(false, game_);
  ASSERT_EQ(sound.code, 0);
  ASSERT_EQ(sound.err, "");

  const std::size_t count = BreakLastRowTag(game_ / "FrontEnd2/FrontEnd.ds");
  const std::size_t tag = BreakIntValue(game_ / "Autos/Bora/EditCar.car", demo::CarInt(2, 2, 50, 2), 4);
  const Result r = List(false, game_);
  EXPECT_EQ(r.code, 1);
  // the damaged car is listed, its reason its damage
  std::string listed = sound.out;
  const std::size_t bora = listed.find("Bora ");
  ASSERT_NE(bora, std::string::npos);
  const std::size_t reason = listed.find("not registered: not ticked\n", bora);
  listed.replace(reason, 27, "not registered: its car file is damaged\n");
  EXPECT_EQ(r.out, listed);
  const std::string tail = "; the tool does not start here, so no save registers the cars as listed\n";
  EXPECT_NE(r.err.find("tarvik-ds list: warning: " + kFrontEndQ + ": Range check error at offset " +
                       std::to_string(count)),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(" is damaged: damaged car file \"" + Shown((game_ / "Autos" / "Bora" / "EditCar.car").string())),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("; it is listed but never registered\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unknown value tag 4 at offset " + std::to_string(tag)), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_TRUE(r.err.ends_with(tail)) << r.err;

  // A tick of the damaged car stays in TarvikMan.ini, and the list says so.
  SpitText(game_ / "TarvikMan.ini", IniWith({"Alpha", "Bora"}));
  const Result kept = List(false, game_);
  EXPECT_NE(kept.out.find("ticked      not registered: its car file is damaged; TarvikMan.ini keeps the tick until "
                          "the car is mended\n"),
            std::string::npos)
      << kept.out;
}

TEST_F(ListTest, EmptyAndMissingThings) {
  MakeGame(0);
  Result none = List(true, game_);
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::array());

  stdfs::remove_all(game_ / "Autos");
  Result noAutos = List(false, game_);
  EXPECT_EQ(noAutos.code, 0);
  EXPECT_EQ(noAutos.out, "");
  EXPECT_EQ(noAutos.err, "tarvik-ds list: warning: \"Autos\\\" not found\n");

  stdfs::remove(game_ / "FrontEnd2/FrontEnd.ds");
  Result notAGame = List(false, game_);
  EXPECT_EQ(notAGame.code, 1);
  EXPECT_NE(notAGame.err.find(kFrontEndQ + " not found in "), std::string::npos) << notAGame.err;

  Result missing = List(false, root_ / "nowhere");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot enter the game folder"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::cli
