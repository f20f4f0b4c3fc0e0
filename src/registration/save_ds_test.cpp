#include "platform/path_text.h"
#include "registration/save_ds.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <iterator>

#include "catalogue/car_scan.h"
#include "catalogue/selection_file.h"
#include "dataset/reader.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "registration/add_tracks.h"
#include "registration/save_lock.h"
#include "sets/car_sets.h"
#include "util/errors.h"
#include "registration/test_game.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

namespace stdfs = std::filesystem;
using testing::TestGame;

// The whole file; one that cannot be read fails the test, named, rather than reading as empty.
std::vector<std::uint8_t> Slurp(const stdfs::path& p) { return tarvik::testing::ReadFileBytes(p); }

// Without write bits: read-only, on Windows too.
void WriteProtect(const stdfs::path& p) {
  stdfs::permissions(p, stdfs::perms::owner_read | stdfs::perms::group_read | stdfs::perms::others_read);
}

std::vector<std::string> Names(const stdfs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A game folder holding only the front-end file, as the demo writes it, and five cars in
// memory with cars 2 and 4 ticked.
class SaveDSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(dir_ / "FrontEnd2");
    old_ = SerializeDS(game_.ds);
    std::ofstream(dir_ / "FrontEnd2/FrontEnd.ds", std::ios::binary)
        .write(reinterpret_cast<const char*>(old_.data()), static_cast<std::streamsize>(old_.size()));
    game_.AddCars(5);
    game_.Tick({2, 4});
  }
  std::vector<std::uint8_t> FrontEnd() const { return Slurp(dir_ / "FrontEnd2/FrontEnd.ds"); }
  // The front end as registration makes it of the loaded one.
  std::vector<std::uint8_t> Registered() const {
    TestGame fresh;
    fresh.AddCars(5);
    fresh.Tick({2, 4});
    AddTracksToDS(fresh.ds, fresh.cars, fresh.store);
    return SerializeDS(fresh.ds);
  }

  testing::TempFolder temp_{"save-ds"};
  const stdfs::path dir_ = temp_.path();
  std::vector<std::uint8_t> old_;
  TestGame game_;
  DiskFileSystem posix_;
  FaultInjectingFileSystem fs_{posix_};
};

TEST_F(SaveDSTest, WritesTheRegisteredFrontEndThenTheTicks) {
  SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store);
  EXPECT_EQ(FrontEnd(), Registered());
  EXPECT_NE(FrontEnd(), old_);
  const std::string ini = "Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\nDelta\r\n";
  EXPECT_EQ(Slurp(dir_ / "TarvikMan.ini"), std::vector<std::uint8_t>(ini.begin(), ini.end()));
  EXPECT_EQ(Names(dir_ / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
}

// A write of the front-end file that fails at any step (as a killed process would stop
// it) leaves the old file byte for byte, no stray file beside it, and no ticks written.
TEST_F(SaveDSTest, AFailedWriteLeavesTheOldFile) {
  struct Case {
    const char* name;
    std::function<void(FaultInjectingFileSystem&, const stdfs::path&)> arrange;
    const char* message;
  } cases[] = {
      {"create", [](auto& fs, auto&) { fs.FailOn(FileOp::CreateTemp, ENOSPC); }, "Disk full"},
      {"write", [](auto& fs, auto&) { fs.FailOn(FileOp::Write, ENOSPC); }, "Disk full"},
      {"flush", [](auto& fs, auto&) { fs.FailOn(FileOp::Flush, EIO); }, "I/O error"},
      {"close", [](auto& fs, auto&) { fs.FailOn(FileOp::Close, EIO); }, "I/O error"},
      {"rename", [](auto& fs, auto&) { fs.FailOn(FileOp::Rename, EACCES); }, "File access denied"},
      {"enter the game folder", [](auto& fs, auto&) { fs.FailOn(FileOp::SetCurrentDir, ENOENT); }, "File not found"},
      {"write-protected file",
       [](auto&, const stdfs::path& dir) { WriteProtect(dir / "FrontEnd2/FrontEnd.ds"); },
       "File access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.Clear();
    c.arrange(fs_, dir_);
    try {
      SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store);
      ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(FrontEnd(), old_);
    EXPECT_FALSE(stdfs::exists(dir_ / "TarvikMan.ini"));
    EXPECT_EQ(Names(dir_ / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
  }
}

// Both new files are written and flushed before either replaces its old one: a ticks file
// that can't be written leaves both files as they were, and no new file behind.
TEST_F(SaveDSTest, ATicksFileThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
  const std::string oldIni = "Tarvik Manager INI file\r\n\r\nCars:\r\nAlpha\r\n";
  struct Case {
    const char* name;
    std::function<void(FaultInjectingFileSystem&, const stdfs::path&)> arrange;
    const char* message;
  } cases[] = {
      // skip 1: the front end's call goes through, the ticks file's fails
      {"create", [](auto& fs, auto&) { fs.FailOn(FileOp::CreateTemp, ENOSPC, 1); }, "Disk full"},
      {"write", [](auto& fs, auto&) { fs.FailOn(FileOp::Write, ENOSPC, 1); }, "Disk full"},
      {"flush", [](auto& fs, auto&) { fs.FailOn(FileOp::Flush, EIO, 1); }, "I/O error 1005"},
      {"close", [](auto& fs, auto&) { fs.FailOn(FileOp::Close, EIO, 1); }, "I/O error 1005"},
      {"write-protected", [](auto&, const stdfs::path& dir) { WriteProtect(dir / "TarvikMan.ini"); },
       "File access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "TarvikMan.ini", std::ios::binary) << oldIni;
    fs_.Clear();
    c.arrange(fs_, dir_);
    try {
      SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store);
      ADD_FAILURE() << "no error";
    } catch (const SaveError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
      EXPECT_TRUE(e.Path().ends_with("TarvikMan.ini")) << e.Path();
      EXPECT_FALSE(e.FrontEndSaved());
      EXPECT_EQ(SaveOutcomeText(e),
                "Nothing was saved: " + testing::InQuotes(testing::Shown("FrontEnd2\\FrontEnd.ds")) +
                    " and \"TarvikMan.ini\" are as they were.");
    }
    EXPECT_EQ(FrontEnd(), old_);
    EXPECT_EQ(Slurp(dir_ / "TarvikMan.ini"), std::vector<std::uint8_t>(oldIni.begin(), oldIni.end()));
    EXPECT_EQ(Names(dir_ / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"FrontEnd2", "TarvikMan.ini", "TarvikMan.lock"}));
    stdfs::permissions(dir_ / "TarvikMan.ini", stdfs::perms::owner_write, stdfs::perm_options::add);
  }
}

// Both new files are flushed before either replaces its old one, and their flushes are
// started together, so that the disk works on both while the first is waited for.
TEST_F(SaveDSTest, BothNewFilesReachTheDiskBeforeEitherReplacesItsOldOne) {
  class Log : public FaultInjectingFileSystem {
   public:
    using FaultInjectingFileSystem::FaultInjectingFileSystem;
    std::vector<std::string> steps;
    void StartFlush(TempFile& f) override {
      Note("start", f.target);
      FaultInjectingFileSystem::StartFlush(f);
    }
    void Flush(TempFile& f) override {
      Note("flush", f.target);
      FaultInjectingFileSystem::Flush(f);
    }
    void Rename(const std::string& from, const std::string& to) override {
      Note("rename", to);
      FaultInjectingFileSystem::Rename(from, to);
    }

   private:
    void Note(const char* what, const std::string& path) {
      steps.push_back(std::string(what) + " " + stdfs::path(NativePath(path)).filename().string());
    }
  } log(posix_);
  // Then, the save done, the ticks it replaced (none, here) are kept as a set.
  SetAppliedSetClock([] { return LocalTime{2026, 12, 18, 10, 22, 5}; });
  const SaveOutcome outcome = SaveDS(log, dir_.string(), game_.ds, game_.cars, game_.store);
  SetAppliedSetClock(nullptr);
  EXPECT_EQ(outcome.appliedSet, "Applied 2026-12-18 10:22");
  EXPECT_EQ(outcome.appliedSetProblem, "");
  EXPECT_EQ(log.steps, (std::vector<std::string>{"start FrontEnd.ds", "start TarvikMan.ini", "flush FrontEnd.ds",
                                                 "flush TarvikMan.ini", "rename FrontEnd.ds", "rename TarvikMan.ini",
                                                 "flush 2026-12-18 10.22.txt", "rename 2026-12-18 10.22.txt"}));
  EXPECT_EQ(FrontEnd(), Registered());
  EXPECT_EQ(Names(dir_ / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
}

// The one failure that leaves the two apart: the front end replaced, then the rename of the
// ticks file refused. The error says so.
TEST_F(SaveDSTest, OnlyAFailedSecondRenameLeavesTheNewFrontEndBesideTheOldTicks) {
  fs_.FailOn(FileOp::Rename, EIO, /*skip: the front end's*/ 1);
  try {
    SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store);
    ADD_FAILURE() << "no error";
  } catch (const SaveError& e) {
    EXPECT_TRUE(e.FrontEndSaved());
    EXPECT_TRUE(e.Path().ends_with("TarvikMan.ini")) << e.Path();
    EXPECT_EQ(SaveOutcomeText(e),
              testing::InQuotes(testing::Shown("FrontEnd2\\FrontEnd.ds")) +
                  " was saved, but \"TarvikMan.ini\" could not be replaced: it still names the cars ticked before. "
                  "Apply again to save the ticks.");
  }
  EXPECT_EQ(FrontEnd(), Registered());
  EXPECT_FALSE(stdfs::exists(dir_ / "TarvikMan.ini"));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"FrontEnd2", "TarvikMan.lock"}));
}

// New files that killed saves left beside the two files are removed by the next save;
// files that only look like them stay.
TEST_F(SaveDSTest, ASaveRemovesTheNewFilesOfKilledSaves) {
  const stdfs::path frontEnd2 = dir_ / "FrontEnd2";
  const std::vector<stdfs::path> leftovers = {
      frontEnd2 / ".FrontEnd.ds.new-Ab12Cd", frontEnd2 / ".FrontEnd.ds.new-000000", dir_ / ".TarvikMan.ini.new-zZ9yY8"};
  const std::vector<stdfs::path> lookalikes = {
      frontEnd2 / ".FrontEnd.ds.new-Ab12C",     frontEnd2 / ".FrontEnd.ds.new-Ab12Cde",
      frontEnd2 / ".FrontEnd.ds.new-Ab1.Cd",    frontEnd2 / "FrontEnd.ds.new-Ab12Cd",
      frontEnd2 / ".FrontEnd.bak.new-Ab12Cd",   frontEnd2 / ".Other.ds.new-Ab12Cd",
      dir_ / ".FrontEnd.ds.new-Ab12Cd",         dir_ / "Notes.txt"};
  for (const stdfs::path& p : leftovers) std::ofstream(p) << "half a file";
  for (const stdfs::path& p : lookalikes) std::ofstream(p) << "mine";
  stdfs::create_directory(frontEnd2 / ".FrontEnd.ds.new-Dir123");  // not a file of ours
#ifndef _WIN32  // Windows gives symbolic links to administrators only
  stdfs::create_symlink(dir_ / "Notes.txt", frontEnd2 / ".FrontEnd.ds.new-Lnk123");
#endif

  // While another save runs, nothing may go: the leftovers could be its new files.
  {
    DiskFileSystem other;
    SaveLock running(other, dir_.string(), std::chrono::milliseconds(0));
    EXPECT_THROW(SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store), SaveBusyError);
    for (const stdfs::path& p : leftovers) EXPECT_TRUE(stdfs::exists(p)) << p;
  }

  SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store);
  for (const stdfs::path& p : leftovers) EXPECT_FALSE(stdfs::exists(p)) << p;
  for (const stdfs::path& p : lookalikes) EXPECT_TRUE(stdfs::exists(p)) << p;
  EXPECT_TRUE(stdfs::is_directory(frontEnd2 / ".FrontEnd.ds.new-Dir123"));
#ifndef _WIN32
  EXPECT_TRUE(stdfs::is_symlink(frontEnd2 / ".FrontEnd.ds.new-Lnk123"));
#endif
  EXPECT_EQ(FrontEnd(), Registered());
}

TEST_F(SaveDSTest, ARegistrationErrorWritesNothing) {
  game_.ds.DSTables[10].RowCount = 4;
  EXPECT_THROW(SaveDS(fs_, dir_.string(), game_.ds, game_.cars, game_.store), RangeError);
  EXPECT_EQ(fs_.Calls(FileOp::CreateTemp), 0);
  EXPECT_EQ(FrontEnd(), old_);
  EXPECT_FALSE(stdfs::exists(dir_ / "TarvikMan.ini"));
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

class NoScreen : public ScanObserver {
 public:
  void AutosMissing(const std::string&) override {}
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}
};

// A game folder at a drive root: GameDir keeps its one backslash ("D:\"), and every path
// joined to it gets no second one.
TEST(DriveRootTest, AGameAtADriveRootJoinsItsPathsWithOneBackslash) {
  const std::pair<std::pair<const char*, const char*>, const char*> joins[] = {
      {{"D:\\", "Autos"}, "D:\\Autos"},
      {{"D:\\Brennvale", "Autos"}, "D:\\Brennvale\\Autos"},
      {{"/", "Autos"}, "/Autos"},
  };
  for (const auto& [in, want] : joins) {
    std::string joined;
    ASSERT_TRUE(JoinChild(in.first, in.second, &joined));
    EXPECT_EQ(joined, want);
  }
  std::string carFile;
  ASSERT_TRUE(CarFilePath("D:\\", "Bora", &carFile));
  EXPECT_EQ(carFile, "D:\\Autos\\Bora\\EditCar.car");

#ifndef _WIN32  // Windows has its own drive roots: the Win32 file layer's tests save at one
  // The whole road, on drive D: of a Wine prefix.
  const testing::TempFolder temp("drive-root");
  const stdfs::path& prefix = temp.path();
  const testing::ScopedEnvironment winePrefix("WINEPREFIX", prefix.string());
  {
    const stdfs::path root = prefix / "drive_d";
    DiskFileSystem fs;
    demo::WriteDemoGame(fs, root.string(), 3);
    const std::string gameDir = "D:\\";
    fs.SetCurrentDir(gameDir);
    DataSet ds;
    ASSERT_FALSE(OpenDS(fs, ds, kFrontEndFile).stopped);
    CarList cars;
    DescriptionStore store;
    NoScreen screen;
    SearchAutos(fs, gameDir, cars, store, screen);
    ASSERT_EQ(cars.AddonCarCount, 3);
    for (std::int32_t car = 1; car <= 3; ++car) cars.AddonCars[car].Selected = cars.AddonCars[car].FolderName == "Bora";
    SaveDS(fs, gameDir, ds, cars, store);
    EXPECT_EQ(Slurp(root / "TarvikMan.ini"),
              (std::vector<std::uint8_t>{'T', 'a', 'r', 'v', 'i', 'k', ' ', 'M', 'a', 'n', 'a', 'g', 'e', 'r', ' ', 'I',
                                         'N', 'I', ' ', 'f', 'i', 'l', 'e', '\r', '\n', '\r', '\n', 'C', 'a', 'r', 's',
                                         ':', '\r', '\n', 'B', 'o', 'r', 'a', '\r', '\n'}));
    EXPECT_TRUE(stdfs::exists(root / kSaveLockFile));
    CarList again = cars;
    for (std::int32_t car = 1; car <= 3; ++car) again.AddonCars[car].Selected = false;
    ReadINI(fs, gameDir, again);
    for (std::int32_t car = 1; car <= 3; ++car) {
      EXPECT_EQ(again.AddonCars[car].Selected, again.AddonCars[car].FolderName == "Bora");
    }
  }
#endif
}

}  // namespace
}  // namespace tarvik
