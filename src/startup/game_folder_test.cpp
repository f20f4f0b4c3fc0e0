#include "startup/game_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "support/demo_game.h"
#include "support/environment.h"

namespace tarvik {
namespace {

namespace stdfs = std::filesystem;
using tarvik::testing::Shown;

// The last part of a path, on either system.
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Records what the load shows, in order.
class Recorder : public LoadObserver {
 public:
  void AutosMissing(const std::string& message) override { seen.push_back("missing " + message); }
  void ShowProgress(bool visible) override { seen.push_back(visible ? "show" : "hide"); }
  void Progress(const std::string& caption) override { seen.push_back(caption); }
  void StepStarting(LoadStep step) override { seen.push_back("step " + std::to_string(static_cast<int>(step))); }
  void BackUpBlocked(const std::string& message) override { seen.push_back("blocked " + message); }
  // What an inspection tells besides.
  void FrontEndRead(const EarlyStop& stop) override { seen.push_back("read, " + std::to_string(stop.trailingBytes)); }
  void StepFailed(const LoadOutcome& failed) override {
    seen.push_back("failed " + std::to_string(static_cast<int>(failed.step)) + " " + LastPart(failed.file));
  }
  void FolderLeftOut(const std::string& name) override { seen.push_back("left out " + name); }
  void NestedCarFound(const NestedCar& nested) override { seen.push_back("nested " + nested.folder + "/" + nested.car); }
  void ListingFailed(Listing listing, const std::exception& e) override {
    seen.push_back("listing " + std::to_string(static_cast<int>(listing)) + " " + e.what());
  }
  void CarFoldersListed(const std::vector<std::string>& folders) override {
    seen.push_back("listed " + std::to_string(folders.size()));
  }
  void CarFileFailed(const std::string& carFile, const std::exception&) override {
    seen.push_back("car " + LastPart(carFile.substr(0, carFile.find_last_of("\\/"))));
  }
  std::vector<std::string> seen;
};

class GameFolderTest : public testing::DemoGameTest {
 protected:
  GameFolderTest() : DemoGameTest("startup") {}
  void SetUp() override { MakeGame(2); }

  LoadOutcome Load(FileSystem& fs, GameFolderRequest request) {
    return LoadGameFolder(fs, request, {gameDir_, ds_, cars_, store_}, recorder_);
  }
  LoadOutcome Load() { return Load(disk_, {.folder = game_.string()}); }

  std::string gameDir_;
  DataSet ds_;
  CarList cars_;
  DescriptionStore store_;
  Recorder recorder_;
};

// Every step in order; the ticks of TarvikMan.ini reach the car list; the back-up is made.
TEST_F(GameFolderTest, LoadsEveryStepInOrder) {
  testing::WriteFileText(game_ / "TarvikMan.ini", "Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n");
  LoadOutcome loaded = Load();
  ASSERT_TRUE(loaded.Loaded()) << ConsoleMessage(loaded);
  EXPECT_EQ(loaded.step, LoadStep::kDone);
  EXPECT_EQ(gameDir_, game_.string());
  EXPECT_EQ(loaded.gameDir, game_.string());
  ASSERT_EQ(cars_.AddonCarCount, 2);
  const std::string& first = cars_.AddonCars[1].FolderName;  // in the order the folder lists them
  const std::string& second = cars_.AddonCars[2].FolderName;
  EXPECT_EQ(recorder_.seen, (std::vector<std::string>{"step 0", "step 1", "step 2", "step 3", "step 4", "show",
                                                      "1/2 (" + first + ")", "2/2 (" + second + ")", "hide",
                                                      "step 5"}));
  EXPECT_EQ(cars_.AddonCars[1].Selected, first == "Bora");
  EXPECT_EQ(cars_.AddonCars[2].Selected, second == "Bora");
  EXPECT_TRUE(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"));
  EXPECT_EQ(ds_.DSTableCount, demo::kFrontEndTables);
}

TEST_F(GameFolderTest, TicksAreLeftAloneWhenTheCallerPicks) {
  testing::WriteFileText(game_ / "TarvikMan.ini", "Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n");
  ASSERT_TRUE(Load(disk_, {.folder = game_.string(), .readTicks = false}).Loaded());
  EXPECT_FALSE(cars_.AddonCars[1].Selected || cars_.AddonCars[2].Selected);
  EXPECT_EQ(recorder_.seen.back(), "hide");
}

// With no folder asked for: the current one, or C:\Brennvale when the marker is there.
TEST_F(GameFolderTest, WithoutAFolderTheDeveloperMarkerDecides) {
  disk_.SetCurrentDir(game_.string());
  EXPECT_TRUE(Load(disk_, {}).Loaded());
  EXPECT_EQ(gameDir_, game_.string());

  // The drive maps into the Wine prefix, which is ours for this test.
  testing::ScopedEnvironment prefix("WINEPREFIX", (root_ / "wine").string());
  testing::WriteFileText(game_ / "vexel.dev", "");
  LoadOutcome outcome = Load(disk_, {});
  EXPECT_EQ(outcome.step, LoadStep::kEnterGameFolder);
  EXPECT_EQ(outcome.problem, LoadProblem::kError);
  EXPECT_EQ(outcome.file, "C:\\Brennvale");
  EXPECT_EQ(ConsoleMessage(outcome), "cannot enter the game folder \"C:\\Brennvale\": File not found");
  EXPECT_TRUE(outcome.error != nullptr);
}

// Started from another folder (a shortcut without a start folder, a command prompt, "Run as
// administrator" in System32) beside a game: the program's own folder is the game folder
// when the current one is none. A folder named, the developer's marker and a current folder
// that is a game go first.
TEST_F(GameFolderTest, StartedFromAnotherFolderTheProgramsOwnFolderIsTheGame) {
  const stdfs::path system32 = root_ / "windows" / "System32";
  stdfs::create_directories(system32 / "drivers");
  testing::WriteFileText(system32 / "kernel32.dll", "MZ");
  const stdfs::path other = root_ / "OtherGame";
  demo::WriteDemoGame(disk_, other.string(), 1);
  const stdfs::path empty = root_ / "Empty";
  stdfs::create_directories(empty);
  testing::ScopedEnvironment prefix("WINEPREFIX", (root_ / "wine").string());
  const auto before = Snapshot();

  struct Case {
    const char* what;
    stdfs::path current;
    std::string named;      // the folder named on the command line
    std::string program;    // the program's own folder
    bool marker;            // the developer's marker in the current folder
    std::string gameDir;    // the folder worked on ("" when entering failed)
    LoadProblem problem;
  };
  const std::string game = game_.string();
  const Case cases[] = {
      {"from System32", system32, "", game, false, game, LoadProblem::kNone},
      {"from an empty folder", empty, "", game, false, game, LoadProblem::kNone},
      {"the program's folder with a slash at its end", empty, "", game + "/", false, game, LoadProblem::kNone},
      {"the program not beside a game", system32, "", empty.string(), false, system32.string(), LoadProblem::kMissing},
      {"no program folder known", system32, "", "", false, system32.string(), LoadProblem::kMissing},
      {"from another game", other, "", game, false, other.string(), LoadProblem::kNone},
      {"a folder named", system32, empty.string(), game, false, empty.string(), LoadProblem::kMissing},
      {"the developer's marker", empty, "", game, true, "", LoadProblem::kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove(empty / "vexel.dev");
    if (c.marker) testing::WriteFileText(empty / "vexel.dev", "");
    disk_.SetCurrentDir(c.current.string());
    gameDir_.clear();
    cars_ = CarList{};
    const LoadOutcome loaded = Load(disk_, {.folder = c.named, .programFolder = c.program});
    EXPECT_EQ(loaded.problem, c.problem) << ConsoleMessage(loaded);
    EXPECT_EQ(loaded.gameDir, c.gameDir);
    if (c.problem == LoadProblem::kNone) {
      EXPECT_EQ(disk_.GetCurrentDir(), c.gameDir);
      EXPECT_EQ(cars_.AddonCarCount, c.gameDir == game ? 2 : 1);
    }
    if (c.marker) {
      EXPECT_EQ(loaded.file, "C:\\Brennvale");
    }
  }
  stdfs::remove(empty / "vexel.dev");
  // Nothing was written but the games' one-time back-ups.
  auto after = Snapshot();
  std::erase_if(after, [](const auto& file) { return file.first.ends_with("FrontEnd.bak"); });
  EXPECT_EQ(after, before);
}

// Each failing step: which step, which problem, which file, and the two programs' texts.
TEST_F(GameFolderTest, SaysWhichStepFailedForWhichFile) {
  FaultInjectingFileSystem faulty(disk_);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LoadStep step;
    LoadProblem problem;
    std::string file;     // "...EditCar.car": a file ending so
    std::string console;  // "%F" stands for the file
    std::string window;  // empty: the windows raise the error again
  } cases[] = {
      {"no front end", [&] { stdfs::remove(game_ / "FrontEnd2/FrontEnd.ds"); }, LoadStep::kCheckFrontEnd,
       LoadProblem::kMissing, "FrontEnd2\\FrontEnd.ds",
       "\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder. (game folder \"" +
           game_.string() + "\")",
       "\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder."},
      {"front end cut short", [&] { stdfs::resize_file(game_ / "FrontEnd2/FrontEnd.ds", 5000); },
       LoadStep::kReadFrontEnd, LoadProblem::kError, "FrontEnd2\\FrontEnd.ds",
       "\"%F\": Read beyond end of file at offset 4977 (table 2, row 24: 28 bytes of the row block needed, 23 "
       "left); FrontEnd.ds and TarvikMan.ini were left unchanged", ""},
      {"car folder unreadable", [&] { faulty.FailOn(FileOp::ListDirectory, EACCES); }, LoadStep::kScanCars,
       LoadProblem::kError, "...game\\Autos",
       "reading the cars under \"" + Shown("Autos\\") + "\": \"%F\": File access denied; FrontEnd.ds and TarvikMan.ini were left "
       "unchanged", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    demo::WriteDemoGame(disk_, game_.string(), 1);
    faulty.Clear();
    c.arrange();
    LoadOutcome outcome = Load(faulty, {.folder = game_.string()});
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_EQ(outcome.problem, c.problem);
    if (c.file.starts_with("...")) {
      EXPECT_TRUE(outcome.file.ends_with(c.file.substr(3))) << outcome.file;
    } else {
      EXPECT_EQ(outcome.file, c.file);
    }
    std::string console = c.console;
    // the file in the form the player types on this system
    if (auto at = console.find("%F"); at != std::string::npos) console.replace(at, 2, Shown(outcome.file));
    EXPECT_EQ(ConsoleMessage(outcome), console);
    if (!c.window.empty()) {
      EXPECT_EQ(WindowMessage(outcome), c.window);
    }
    EXPECT_EQ(outcome.error != nullptr, c.problem == LoadProblem::kError || c.problem == LoadProblem::kDamaged);
  }
}

// A car file the system fails to read makes a damaged car, not a failed load: the car is
// listed with the file and the cause, and the load goes on to the ticks.
TEST_F(GameFolderTest, ACarFileThatFailsToReadMakesADamagedCar) {
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::OpenForReading, EIO, /*skip=*/1);  // the front end reads; the car file does not
  const LoadOutcome outcome = Load(faulty, {.folder = game_.string()});
  ASSERT_TRUE(outcome.Loaded()) << outcome.text;
  std::string damage;
  for (std::int32_t car = 1; car <= cars_.AddonCarCount; ++car) damage += cars_.AddonCars[car].Damage;
  EXPECT_TRUE(damage.starts_with("car file \"")) << damage;
  EXPECT_NE(damage.find("EditCar.car\" cannot be read: I/O error 1005"), std::string::npos) << damage;
}

// The one-time back-up is made only of a front end that reads to its end, from the bytes
// read; one that does not read leaves no back-up, so that a good file put back later is
// the one backed up.
TEST_F(GameFolderTest, BacksUpOnlyAFrontEndThatReadsToItsEnd) {
  const stdfs::path frontEnd = game_ / "FrontEnd2/FrontEnd.ds";
  const stdfs::path backUp = game_ / "FrontEnd2/FrontEnd.bak";
  const testing::FileBytes good = testing::ReadFileBytes(frontEnd);
  // The first integer value of table 6, row 2 given the tag byte 3, which no value has.
  testing::FileBytes unknownTag = good;
  const auto code = static_cast<std::uint32_t>(-demo::FrontEndCode(6, 2, 1));
  const testing::FileBytes value = {1, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
                                    static_cast<std::uint8_t>(code >> 16), static_cast<std::uint8_t>(code >> 24)};
  auto at = std::search(unknownTag.begin(), unknownTag.end(), value.begin(), value.end());
  ASSERT_NE(at, unknownTag.end());
  *at = 3;
  struct Case {
    const char* name;
    testing::FileBytes bytes;
    LoadProblem problem;
  } cases[] = {
      {"cut short", testing::FileBytes(good.begin(), good.begin() + 5000), LoadProblem::kError},
      {"not a data set", {'h', 'e', 'l', 'l', 'o'}, LoadProblem::kError},
      {"an unknown value tag", unknownTag, LoadProblem::kStoppedEarly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFileBytes(frontEnd, c.bytes);
    LoadOutcome outcome = Load();
    EXPECT_EQ(outcome.step, LoadStep::kReadFrontEnd);
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_FALSE(stdfs::exists(backUp));
    EXPECT_EQ(testing::ReadFileBytes(frontEnd), c.bytes);
  }

  // The good file put back is the one backed up; bytes after the last table come along.
  testing::FileBytes trailing = good;
  trailing.insert(trailing.end(), {'x', 'y', 'z'});
  testing::WriteFileBytes(frontEnd, trailing);
  LoadOutcome loaded = Load();
  ASSERT_TRUE(loaded.Loaded()) << ConsoleMessage(loaded);
  EXPECT_EQ(loaded.stop.trailingBytes, 3);
  EXPECT_EQ(testing::ReadFileBytes(backUp), trailing);
}

// A folder holding the back-up's name: the load goes on, and the player is told why no
// back-up is made; the folder and what is in it stay.
TEST_F(GameFolderTest, AFolderInTheBackUpsPlaceIsReported) {
  stdfs::create_directories(game_ / "FrontEnd2/FrontEnd.bak/mine");
  LoadOutcome loaded = Load();
  ASSERT_TRUE(loaded.Loaded()) << ConsoleMessage(loaded);
  const std::string blocked = "blocked \"" + Shown("FrontEnd2\\FrontEnd.bak") +
                              "\" is a folder, so the one-time back-up of \"" + Shown("FrontEnd2\\FrontEnd.ds") +
                              "\" can't be made. Move or rename that folder: the tool backs up the front-end file "
                              "the next time it starts.";
  EXPECT_EQ(std::count(recorder_.seen.begin(), recorder_.seen.end(), blocked), 1) << ::testing::PrintToString(recorder_.seen);
  EXPECT_TRUE(stdfs::is_directory(game_ / "FrontEnd2/FrontEnd.bak/mine"));
  EXPECT_EQ(cars_.AddonCarCount, 2);
}

// A start killed while it wrote the back-up leaves the back-up's new file beside it; the
// next start removes it, whether it then makes the back-up or finds it made.
TEST_F(GameFolderTest, TheNewFileOfABackUpKilledWhileWrittenIsRemoved) {
  const stdfs::path folder = game_ / "FrontEnd2";
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "back-up made" : "no back-up yet");
    ASSERT_EQ(stdfs::exists(folder / "FrontEnd.bak"), made);
    disk_.SetCurrentDir(game_.string());
    TempFile left = disk_.CreateTempBeside("FrontEnd2\\FrontEnd.bak");
    const std::uint8_t half[] = {'D', 'S'};
    disk_.Write(left, half, sizeof half);
    disk_.Close(left);
    ASSERT_EQ(std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()), made ? 3 : 2);

    LoadOutcome loaded = Load();
    ASSERT_TRUE(loaded.Loaded()) << ConsoleMessage(loaded);
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FrontEnd.bak", "FrontEnd.ds"}));
    EXPECT_EQ(testing::ReadFileBytes(folder / "FrontEnd.bak"), testing::ReadFileBytes(folder / "FrontEnd.ds"));
  }
}

// An inspection runs the same steps, writes nothing (no back-up), and goes on past each
// failure, telling it; its outcome is the first failure.
TEST_F(GameFolderTest, AnInspectionWritesNothingAndGoesOnPastEveryProblem) {
  const auto inspect = [&](FileSystem& fs) {
    return Load(fs, {.folder = game_.string(), .readTicks = true, .inspect = true});
  };
  // A sound game: every step but the back-up, and the same cars and ticks as a start-up.
  testing::WriteFileText(game_ / "TarvikMan.ini", "Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n");
  LoadOutcome sound = inspect(disk_);
  ASSERT_TRUE(sound.Loaded()) << ConsoleMessage(sound);
  EXPECT_EQ(recorder_.seen, (std::vector<std::string>{"step 0", "step 1", "step 2", "read, 0", "step 4", "listed 2",
                                                      "step 5"}));
  EXPECT_FALSE(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"));
  ASSERT_EQ(cars_.AddonCarCount, 2);
  for (std::int32_t car : {1, 2}) EXPECT_EQ(cars_.AddonCars[car].Selected, cars_.AddonCars[car].FolderName == "Bora");

  // No front end, a car file cut short, a car one folder too deep and the ticks file a
  // folder: each is told, in the order of the steps, and the first is the outcome.
  stdfs::remove(game_ / "FrontEnd2/FrontEnd.ds");
  const std::string first = cars_.AddonCars[1].FolderName;
  stdfs::resize_file(game_ / "Autos" / first / "EditCar.car", 10);
  stdfs::create_directories(game_ / "Autos/Pack/Kestrel");
  stdfs::copy_file(game_ / "Autos" / cars_.AddonCars[2].FolderName / "EditCar.car", game_ / "Autos/Pack/Kestrel/EditCar.car");
  stdfs::remove(game_ / "TarvikMan.ini");
  stdfs::create_directories(game_ / "TarvikMan.ini");
  const auto before = Snapshot();
  recorder_.seen.clear();
  LoadOutcome broken = inspect(disk_);
  EXPECT_EQ(broken.step, LoadStep::kCheckFrontEnd);
  EXPECT_EQ(broken.problem, LoadProblem::kMissing);
  EXPECT_EQ(recorder_.seen, (std::vector<std::string>{"step 0", "step 1", "failed 1 FrontEnd.ds",
                                                      "step 4", "nested Pack/Kestrel", "listed 2", "car " + first,
                                                      "step 5", "failed 5 TarvikMan.ini"}));
  EXPECT_EQ(Snapshot(), before);

  // A folder that can't be entered ends it: there is nothing to inspect.
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::SetCurrentDir, ENOENT);
  recorder_.seen.clear();
  LoadOutcome away = inspect(faulty);
  EXPECT_EQ(away.step, LoadStep::kEnterGameFolder);
  EXPECT_EQ(recorder_.seen, std::vector<std::string>{"step 0"});
}

}  // namespace
}  // namespace tarvik
