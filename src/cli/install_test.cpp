#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <random>

#include "cli/commands.h"
#include "cli/game_test.h"
#include "demo/demo_game.h"
#include "dataset/writer.h"
#include "install/test_archives.h"
#include "platform/fault_injecting_file_system.h"
#include "support/environment.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;
using tarvik::testing::File;
using tarvik::testing::WriteArchive;

// The desktop's trash of this test program is a folder of its own.
[[maybe_unused]] const bool kOwnTrash = [] {
#ifndef _WIN32
  const auto dir = stdfs::temp_directory_path() / ("tarvik-cli-trash-" + std::to_string(std::random_device()()));
  stdfs::create_directories(dir);
  tarvik::testing::SetEnvironment("XDG_DATA_HOME", dir.string());
#endif
  return true;
}();

std::string CarBytes(std::int32_t car) {
  const std::vector<std::uint8_t> bytes = SerializeDS(demo::MakeCarDescription(car));
  return std::string(bytes.begin(), bytes.end());
}

class InstallCommandTest : public DemoGameTest {
 protected:
  Result Install(InstallArgs args) {
    args.gameDir = game_.string();
    return Capture([&](std::ostream& out, std::ostream& err) { return InstallGame(disk_, args, out, err); });
  }
  std::string Pack() {
    const std::string pack = (root_ / "Pack.zip").string();
    WriteArchive(pack, "zip", {File("Pack/Kestrel/EditCar.car", CarBytes(5)), File("Pack/Kestrel/a.dds", "aa"),
                               File("Pack/Nova/EditCar.car", CarBytes(6)), File("Pack/readme.txt", "hi")});
    return pack;
  }
};

TEST_F(InstallCommandTest, SaysWhatWentInPerCarAndTicksWhenAsked) {
  MakeGame(2);
  InstallArgs args;
  args.sources = {Pack()};
  args.tick = true;
  const Result r = Install(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string from = (root_ / "Pack.zip").string();
  // The car folders in the system's own path form, as every message names a path.
  EXPECT_EQ(r.out, "installed " + Shown("Autos\\Kestrel") + " from " + from + ": Pack/Kestrel (2 files, " +
                       std::to_string(CarBytes(5).size() + 2) + " bytes)\n"
                       "installed " + Shown("Autos\\Nova") + " from " + from + ": Pack/Nova (1 file, " +
                       std::to_string(CarBytes(6).size()) + " bytes)\n"
                       "note: 1 file of " + from + " in no car's folder left out\n"
                       "1\tKestrel\n2\tNova\n");
  EXPECT_NE(Slurp(game_ / "TarvikMan.ini").size(), 0u);
}

TEST_F(InstallCommandTest, RefusesABadArchiveNamingItsEntryAndGoesOnWithTheNext) {
  MakeGame(2);
  const std::string bad = (root_ / "Bad.tar").string();
  WriteArchive(bad, "tar", {File("Kestrel/EditCar.car", CarBytes(5)), File("../../evil.txt", "x")});
  InstallArgs args;
  args.sources = {bad, Pack()};
  args.json = true;
  const Result r = Install(args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "tarvik-ds install: \"" + bad +
                       "\", entry \"../../evil.txt\": climbs out of its folder (\"..\"); nothing of it was installed\n");
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["installed"].size(), 2u);
  EXPECT_EQ(j["installed"][0]["name"], "Kestrel");
  EXPECT_EQ(j["installed"][0]["entry"], "Pack/Kestrel");
  EXPECT_EQ(j["installed"][1]["files"], 1);
  ASSERT_EQ(j["refused"].size(), 1u);
  EXPECT_EQ(j["refused"][0]["entry"], "../../evil.txt");
  EXPECT_FALSE(stdfs::exists(root_ / "evil.txt"));
}

// A pack whose install was cut short, run again: the cars already there, the pack's byte for
// byte, are said to be, and the rest go in.
TEST_F(InstallCommandTest, CarsAlreadyInstalledFromThePackAreSaidToBe) {
  MakeGame(2);
  InstallArgs args;
  args.sources = {Pack()};
  ASSERT_EQ(Install(args).code, 0);
  stdfs::remove_all(game_ / "Autos" / "Nova");  // as a killed install leaves it
  const std::string from = (root_ / "Pack.zip").string();

  const Result text = Install(args);
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out, "already installed " + Shown("Autos\\Kestrel") + " from " + from + ": Pack/Kestrel (2 files, " +
                          std::to_string(CarBytes(5).size() + 2) +
                          " bytes): it was there, file for file the same, and was left as it was\n"
                          "installed " + Shown("Autos\\Nova") + " from " + from + ": Pack/Nova (1 file, " +
                          std::to_string(CarBytes(6).size()) + " bytes)\n"
                          "note: 1 file of " + from + " in no car's folder left out\n");
  args.json = true;
  const Result json = Install(args);
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["installed"].size(), 2u);
  EXPECT_EQ(j["installed"][0]["alreadyInstalled"], true);
  EXPECT_EQ(j["installed"][1]["alreadyInstalled"], true);
  EXPECT_EQ(j["installed"][1]["replaced"], false);
  EXPECT_EQ(j["refused"].size(), 0u);
}

// A real car with a 65 MiB blank texture compresses past the ratio of a bomb; --max-size
// then takes the ratio's place, as the refusal says.
TEST_F(InstallCommandTest, MaxSizeTakesThePlaceOfTheBombRatio) {
  MakeGame(2);
  const std::string pack = (root_ / "Blank.tar.gz").string();
  WriteArchive(pack, "tar.gz", {File("Kestrel/EditCar.car", CarBytes(5)), tarvik::testing::Zeros("Kestrel/blank.dds", 65 << 20)});
  InstallArgs args;
  args.sources = {pack};
  const Result refused = Install(args);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("which marks an archive bomb"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("give the most it may unpack to with --max-size"), std::string::npos) << refused.err;
  args.sizeLimit = std::uint64_t{100} << 20;
  const Result installed = Install(args);
  ASSERT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(stdfs::file_size(game_ / "Autos" / "Kestrel" / "blank.dds"), std::uint64_t{65} << 20);
}

TEST_F(InstallCommandTest, WrongArgumentsAreUsageErrors) {
  for (const Args& args : {Args{}, Args{"game"}, Args{"game", "a.zip", "--max-size", "lots"}, Args{"game", "a.zip", "--force"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunInstall(args, out, err), 2);
    EXPECT_NE(err.str(), "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunRemove({"game"}, out, err), 2);
}

TEST_F(InstallCommandTest, RemoveSaysWhatWentAndRefusesANameThatIsNoCar) {
  MakeGame(3);
  const std::string one = demo::DemoCarName(1);
  const Result r = Capture([&](std::ostream& out, std::ostream& err) {
    return RemoveGameCars(disk_, game_.string(), {one}, true, out, err);
  });
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["removed"].size(), 1u);
  EXPECT_EQ(j["removed"][0]["name"], one);
  EXPECT_FALSE(stdfs::exists(game_ / "Autos" / one));

  const auto before = Snapshot();
  const Result none = Capture([&](std::ostream& out, std::ostream& err) {
    return RemoveGameCars(disk_, game_.string(), {"Zeta"}, false, out, err);
  });
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "tarvik-ds remove: no car folder \"Zeta\" with an EditCar.car under " + kAutosQ +
                          "; nothing was changed\n");
  EXPECT_EQ(Snapshot(), before);

  const std::string two = demo::DemoCarName(2);
  const Result text = Capture([&](std::ostream& out, std::ostream& err) {
    return RemoveGameCars(disk_, game_.string(), {two}, false, out, err);
  });
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out, "removed " + Shown("Autos\\" + two) + "; its folder is in the trash\n");
}

// A damaged car in the game does not stop a remove of another: the front end is saved
// without the removed car, the damaged one stays unregistered and keeps its tick; and the
// damaged car itself can be removed.
TEST_F(InstallCommandTest, RemoveWorksBesideADamagedCarAndOnIt) {
  MakeGame(3);
  const std::string damaged = demo::DemoCarName(3);
  tarvik::testing::WriteFileText((game_ / "Autos" / damaged / "EditCar.car").string(), "NDHD");  // cut short
  tarvik::testing::WriteFileText((game_ / "TarvikMan.ini").string(), std::string("Tarvik Manager INI file\r\n\r\nCars:\r\n" +
                                                              demo::DemoCarName(1) + "\r\n" + damaged + "\r\n"));
  const std::string two = demo::DemoCarName(2);
  const Result r = Capture([&](std::ostream& out, std::ostream& err) {
    return RemoveGameCars(disk_, game_.string(), {two}, false, out, err);
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(stdfs::exists(game_ / "Autos" / two));
  const std::string ini = tarvik::testing::ReadFileText((game_ / "TarvikMan.ini").string());
  EXPECT_NE(ini.find(damaged + "\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find(demo::DemoCarName(1) + "\r\n"), std::string::npos) << ini;

  const Result gone = Capture([&](std::ostream& out, std::ostream& err) {
    return RemoveGameCars(disk_, game_.string(), {damaged}, false, out, err);
  });
  ASSERT_EQ(gone.code, 0) << gone.err;
  EXPECT_FALSE(stdfs::exists(game_ / "Autos" / damaged));
}

#ifndef _WIN32
// A game folder on a disk the desktop's trash does not serve (tmpfs here): remove and
// --replace put the folder into the tool's own folder in the game folder and say where, and
// a replaced car that was ticked is registered as the new one at once.
TEST_F(InstallCommandTest, OnADiskWithoutATrashRemovedFoldersGoIntoTheToolsOwnFolder) {
  const stdfs::path shm = "/dev/shm";
  if (!stdfs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
  struct Gone {
    stdfs::path path;
    ~Gone() { stdfs::remove_all(path); }
  } const folder{shm / ("tarvik-trash-" + std::to_string(std::random_device()()))};
  const stdfs::path game = folder.path / "game";
  demo::WriteDemoGame(disk_, game.string(), 3);
  auto remove = [&](const std::string& name) {
    return Capture([&](std::ostream& out, std::ostream& err) {
      return RemoveGameCars(disk_, game.string(), {name}, false, out, err);
    });
  };
  const Result r = remove("Alpha");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("removed " + Shown("Autos\\Alpha") + "; its folder is in \"" + Shown("TarvikMan removed\\Alpha") +
                            "\" in the game folder, where you can take it back (the desktop's trash refused it: ",
                        0),
            0u)
      << r.out;
  EXPECT_TRUE(stdfs::exists(game / "TarvikMan removed" / "Alpha" / "EditCar.car"));
  EXPECT_FALSE(stdfs::exists(game / "Autos" / "Alpha"));

  // Bora ticked, then replaced by another car of that name: the front end describes the new
  // one at once, byte for byte as an apply of the same ticks writes it.
  const Result ticked = Capture([&](std::ostream& out, std::ostream& err) {
    return RunApply({game.string(), "--cars", "Bora"}, out, err);
  });
  ASSERT_EQ(ticked.code, 0) << ticked.err;
  const Bytes oldFrontEnd = Slurp(game / "FrontEnd2" / "FrontEnd.ds");
  const std::string pack = (root_ / "Bora.zip").string();
  WriteArchive(pack, "zip", {File("Bora/EditCar.car", CarBytes(9))});
  InstallArgs args;
  args.gameDir = game.string();
  args.sources = {pack};
  args.replace = true;
  const Result replaced = Capture([&](std::ostream& out, std::ostream& err) { return InstallGame(disk_, args, out, err); });
  ASSERT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_NE(replaced.out.find("; the old " + Shown("Autos\\Bora") + " is in \"" + Shown("TarvikMan removed\\Bora") + "\""),
            std::string::npos)
      << replaced.out;
  EXPECT_NE(replaced.out.find("saved \"" + Shown("FrontEnd2\\FrontEnd.ds") + "\": the ticked " + Shown("Autos\\Bora") +
                              " is registered as the new car\n"),
            std::string::npos)
      << replaced.out;
  const Bytes newFrontEnd = Slurp(game / "FrontEnd2" / "FrontEnd.ds");
  EXPECT_NE(newFrontEnd, oldFrontEnd);
  const Result again = Capture([&](std::ostream& out, std::ostream& err) {
    return RunApply({game.string(), "--cars", "Bora"}, out, err);
  });
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(Slurp(game / "FrontEnd2" / "FrontEnd.ds"), newFrontEnd);
}
#endif

// The tool lists at most 1024 cars: an archive that would pass that puts none in and
// says how to make room, while one that fits, or replaces a car, still goes in.
TEST_F(InstallCommandTest, AnArchiveThatWouldPassTheToolsLimitPutsNoneIn) {
  MakeGame(1023);
  const std::string two = (root_ / "Two.zip").string();
  WriteArchive(two, "zip", {File("Xanadu/EditCar.car", CarBytes(5)), File("Quill/EditCar.car", CarBytes(6))});
  tarvik::testing::WriteFileText(game_ / "TarvikMan.lock", "");  // as any save leaves it
  const auto before = Snapshot();
  InstallArgs args;
  args.sources = {two};
  const Result r = Install(args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "tarvik-ds install: \"" + two + "\": would make 1025 cars in " + kAutosQ +
                       ", more than the 1024 the tool lists (1023 are there); move car folders out of " + kAutosQ +
                       " first; nothing of it was installed\n");
  EXPECT_TRUE(Snapshot() == before) << "nothing of it was installed";

  const std::string one = (root_ / "One.zip").string();
  WriteArchive(one, "zip", {File("Xanadu/EditCar.car", CarBytes(5))});
  args.sources = {one};
  ASSERT_EQ(Install(args).code, 0);
  // 1024 now: a replacement takes its old car's place, a new car does not fit.
  const std::string newer = (root_ / "Newer.zip").string();
  WriteArchive(newer, "zip", {File("Xanadu/EditCar.car", CarBytes(7))});
  args.sources = {newer};
  args.replace = true;
  const Result replaced = Install(args);
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  args.sources = {two};
  EXPECT_EQ(Install(args).code, 1);
}

// An "Autos" folder that will not take the install's work folder is named as the cause, in
// the words of the other commands, and nothing of the game changes.
TEST_F(InstallCommandTest, AnAutosFolderThatRefusesTheWorkFolderIsNamedAsTheCause) {
  MakeGame(2);
  const std::string pack = Pack();
  const std::string autos = Shown(stdfs::canonical(game_).string() + "\\Autos");
  const struct {
    const char* name;
    FileOp op;
    int err;
    std::string cause;
  } cases[] = {
      {"no right", FileOp::CreateWorkFolder, EACCES,
       "making a work folder in " + kAutosQ + ": the folder \"" + autos +
           "\" does not let this user create files in it (File access denied)"},
      {"a read-only disk", FileOp::CreateWorkFolder, EROFS,
       "making a work folder in " + kAutosQ + ": the folder \"" + autos + "\" is on a read-only disk (File access denied)"},
  };
  tarvik::testing::WriteFileText(game_ / "TarvikMan.lock", "");  // as any save leaves it
  const auto before = Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultInjectingFileSystem faulty(disk_);
    faulty.FailOn(c.op, c.err);
    InstallArgs args;
    args.gameDir = game_.string();
    args.sources = {pack};
    const Result r = Capture([&](std::ostream& out, std::ostream& err) { return InstallGame(faulty, args, out, err); });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tarvik-ds install: \"" + pack + "\": " + c.cause + "; nothing of it was installed\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(InstallCommandTest, CheckAndListReportACarOneFolderTooDeep) {
  MakeGame(2);
  tarvik::testing::WriteFileText((game_ / "Autos" / "Pack" / "Kestrel" / "EditCar.car").string(), CarBytes(5));
  // In the system's one path form, as every message names a path ("Autos/Pack" on Linux).
  const std::string text =
      "\"" + Shown("Autos\\Pack") + "\" holds no EditCar.car, but \"" + Shown("Autos\\Pack\\Kestrel") + "\" does";
  const Result check = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(disk_, game_.string(), out, err); });
  EXPECT_NE(check.out.find("warning: " + text + "; the tool does not list it (tarvik-ds install GAMEDIR \"" +
                           Shown("Autos\\Pack") + "\" moves it up)\n"),
            std::string::npos) << check.out;
  const Result list = Capture([&](std::ostream& out, std::ostream& err) { return ListGame(disk_, game_.string(), false, out, err); });
  EXPECT_NE(list.err.find("note: " + text), std::string::npos) << list.err;

  // And install moves it up.
  InstallArgs args;
  args.sources = {(game_ / "Autos" / "Pack").string()};
  const Result moved = Install(args);
  ASSERT_EQ(moved.code, 0) << moved.err;
  EXPECT_TRUE(stdfs::exists(game_ / "Autos" / "Kestrel" / "EditCar.car"));
  const Result again = Capture([&](std::ostream& out, std::ostream& err) { return CheckGame(disk_, game_.string(), out, err); });
  EXPECT_EQ(again.out.find(text), std::string::npos) << again.out;
}

}  // namespace
}  // namespace tarvik::cli
