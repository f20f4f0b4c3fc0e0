// Odd entries in a game folder: a folder, a pipe or a device where one of the game's files
// belongs, a folder named like a car file, and a car folder whose name holds a backslash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "cli/commands.h"
#include "cli/game_test.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class OddEntriesTest : public DemoGameTest {
 protected:
  void SetUp() override {
    DemoGameTest::SetUp();
    MakeGame(4);
    // A game the tool has run in: the back-up and the ticks are there.
    Result applied = Apply();
    ASSERT_EQ(applied.code, 0) << applied.err;
  }

  Result Apply() {
    return Capture([&](std::ostream& out, std::ostream& err) {
      return RunApply({game_.string(), "--cars", "Alpha"}, out, err);
    });
  }
  Result Run(const std::string& command) {
    if (command == "apply") return Apply();
    return Capture([&](std::ostream& out, std::ostream& err) {
      if (command == "check") return CheckGame(disk_, game_.string(), out, err);
      if (command == "list") return ListGame(disk_, game_.string(), false, out, err);
      return RestoreGame(disk_, game_.string(), out, err);
    });
  }

  // Puts make's entry in the place of each of the game's files in turn and runs every
  // command on it: those that read or replace the file refuse with what stands there,
  // naming the file, and no file of the game changes. A car file is among them unless the
  // entry is a folder, which makes no car at all (AFolderNamedLikeTheCarFileMakesNoCar).
  void EachCommandRefuses(const std::function<void(const stdfs::path&)>& make, const std::string& what,
                          bool carFileToo) {
    struct Expect {
      const char* file;
      int check, apply, list, restore;  // exit codes; 0: that command does not need the file
    } const cases[] = {
        {"FrontEnd2/FrontEnd.ds", 1, 1, 1, 1},
        // check warns that restore would refuse it; list does not read it; apply does not
        // either, but a folder there stops the one-time back-up, which it says
        {"FrontEnd2/FrontEnd.bak", 0, 0, 0, 1},
        {"TarvikMan.ini", 1, 1, 1, 1},
        // a car file that can't be read makes a damaged car: check names it, and apply and
        // list go on with the other cars (Bora is not ticked)
        {"Autos/Bora/EditCar.car", 1, 0, 0, 0},
    };
    for (const Expect& c : cases) {
      if (!carFileToo && std::string_view(c.file).starts_with("Autos/")) continue;
      const stdfs::path place = game_ / c.file;
      const Bytes kept = Slurp(place);
      stdfs::remove(place);
      make(place);
      const auto before = Snapshot();
      const std::string name = place.filename().string();
      for (const auto& [command, code] : {std::pair<std::string, int>{"check", c.check},
                                          {"apply", c.apply},
                                          {"list", c.list},
                                          {"restore", c.restore}}) {
        SCOPED_TRACE(std::string(c.file) + " " + what + ", " + command);
        const Result r = Run(command);
        EXPECT_EQ(r.code, code) << r.out << r.err;
        const std::string said = r.out + r.err;
        const bool named = said.find(name + "\" " + what) != std::string::npos ||
                           said.find(name + "\": " + what) != std::string::npos;
        const bool warned =
            name == "FrontEnd.bak" && (command == "check" || (command == "apply" && what == "is a folder"));
        EXPECT_EQ(named, code != 0 || warned) << said;
        if (code != 0) {
          EXPECT_EQ(Snapshot(), before) << "nothing written";
        }
      }
      stdfs::remove_all(place);
      Spit(place, kept);
    }
  }
};

TEST_F(OddEntriesTest, AFolderInAFilesPlaceIsNamedAsSuch) {
  EachCommandRefuses([](const stdfs::path& p) { stdfs::create_directory(p); }, "is a folder", /*carFileToo=*/false);
}

// A car is a folder holding a file EditCar.car. Bora with a folder of that name is no car:
// every command lists, writes and says what it would of a game without Bora, and check adds
// a warning naming it.
TEST_F(OddEntriesTest, AFolderNamedLikeTheCarFileMakesNoCar) {
  const char* const files[] = {"FrontEnd2/FrontEnd.ds", "FrontEnd2/FrontEnd.bak", "TarvikMan.ini"};
  auto runAll = [&] {
    std::vector<Result> results;
    for (const std::string command : {"check", "list", "apply"}) {
      results.push_back(Capture([&](std::ostream& out, std::ostream& err) {
        if (command == "check") return CheckGame(disk_, game_.string(), out, err);
        if (command == "list") return ListGame(disk_, game_.string(), /*json=*/true, out, err);
        return RunApply({game_.string(), "--cars", "Alpha", "Delta"}, out, err);
      }));
    }
    std::vector<Bytes> written;
    for (const char* file : files) written.push_back(Slurp(game_ / file));
    return std::pair{results, written};
  };
  std::vector<Bytes> before;
  for (const char* file : files) before.push_back(Slurp(game_ / file));

  // What each command gives without Bora at all (in the same folder, so that the other
  // folders keep their listing order).
  const stdfs::path aside = root_ / "Bora";
  stdfs::rename(game_ / "Autos" / "Bora", aside);
  const auto [want, wantWritten] = runAll();
  for (std::size_t i = 0; i < std::size(files); ++i) Spit(game_ / files[i], before[i]);
  stdfs::rename(aside, game_ / "Autos" / "Bora");
  stdfs::remove(game_ / "Autos" / "Bora" / "EditCar.car");
  stdfs::create_directory(game_ / "Autos" / "Bora" / "EditCar.car");

  const auto [got, gotWritten] = runAll();
  const std::string why = "\"" + Shown("Autos\\Bora") + "\" holds a folder named EditCar.car: not a car, not listed";
  // check: the warning before what it says of the game without Bora
  EXPECT_EQ(got[0].code, 0) << got[0].out;
  ASSERT_EQ(want[0].out.back(), '\n');
  EXPECT_EQ(got[0].out, "warning: " + why + "\n" + want[0].out.substr(0, want[0].out.size() - 1) + ", 1 warning\n");
  // list: the same cars, and the warning
  EXPECT_EQ(got[1].code, 0) << got[1].err;
  EXPECT_EQ(got[1].out, want[1].out);
  EXPECT_EQ(got[1].err, "tarvik-ds list: warning: " + why + "\n" + want[1].err);
  // apply: the same words and the same bytes
  EXPECT_EQ(got[2].code, 0) << got[2].err;
  EXPECT_EQ(got[2].out, want[2].out);
  EXPECT_EQ(got[2].err, want[2].err);
  for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(gotWritten[i], wantWritten[i]) << files[i];
  EXPECT_NE(gotWritten[0], before[0]) << "apply wrote the front end";
  EXPECT_TRUE(stdfs::is_directory(game_ / "Autos" / "Bora" / "EditCar.car"));
}

#ifndef _WIN32
// Opening a pipe waits for a writer that never comes: it is refused before that.
TEST_F(OddEntriesTest, APipeInAFilesPlaceIsRefusedAtOnce) {
  EachCommandRefuses([](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file",
                     /*carFileToo=*/true);
}

// Linux lets a folder's name hold "\", which the game reads as a separator: the car is left
// out, and check and list say so.
TEST_F(OddEntriesTest, ACarFolderWhoseNameHoldsABackslashIsNamed) {
  stdfs::create_directory(game_ / "Autos" / "Pack\\Zeta");
  stdfs::copy_file(game_ / "Autos/Alpha/EditCar.car", game_ / "Autos" / "Pack\\Zeta" / "EditCar.car");
  const std::string why = "car folder \"Pack\\Zeta\" in " + kAutosQ +
                          " is left out: its name holds \"\\\", which the game reads as a folder separator";

  const Result check = Run("check");
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("warning: " + why + "\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("4 cars, 1 ticked"), std::string::npos) << check.out;

  const Result list = Run("list");
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.err, "tarvik-ds list: warning: " + why + "\n");
  EXPECT_EQ(list.out.find("Zeta"), std::string::npos) << list.out;
}
#endif

}  // namespace
}  // namespace tarvik::cli
