// Odd entries in a game folder: a folder, a pipe or a device where one of the game's files
// belongs, and a car folder whose name holds a backslash.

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
  // naming the file, and no file of the game changes.
  void EachCommandRefuses(const std::function<void(const stdfs::path&)>& make, const std::string& what) {
    struct Expect {
      const char* file;
      int check, apply, list, restore;  // exit codes; 0: that command does not need the file
    } const cases[] = {
        {"FrontEnd2/FrontEnd.ds", 1, 1, 1, 1},
        // check warns that restore would refuse it; list does not read it; apply does not
        // either, but a folder there stops the one-time back-up, which it says
        {"FrontEnd2/FrontEnd.bak", 0, 0, 0, 1},
        {"TarvikMan.ini", 1, 1, 1, 1},
        {"Autos/Bora/EditCar.car", 1, 1, 1, 0},
    };
    for (const Expect& c : cases) {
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
  EachCommandRefuses([](const stdfs::path& p) { stdfs::create_directory(p); }, "is a folder");
}

#ifndef _WIN32
// Opening a pipe waits for a writer that never comes: it is refused before that.
TEST_F(OddEntriesTest, APipeInAFilesPlaceIsRefusedAtOnce) {
  EachCommandRefuses([](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a regular file");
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
