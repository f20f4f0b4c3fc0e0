#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "cli/apply.h"
#include "cli/commands.h"
#include "cli/game_test.h"
#include "platform/fault_injecting_file_system.h"
#include "registration/save_lock.h"

namespace tarvik::cli {
namespace {

using namespace tarvik::cli::testing;

class RestoreTest : public DemoGameTest {
 protected:
  Result Restore(FileSystem* fs = nullptr) {
    return Capture([&](std::ostream& out, std::ostream& err) {
      return RestoreGame(fs ? *fs : disk_, game_.string(), out, err);
    });
  }
  Result Restore(RestoreMode mode, FileSystem* fs = nullptr) {
    return Capture([&](std::ostream& out, std::ostream& err) {
      return RestoreGame(fs ? *fs : disk_, game_.string(), mode, out, err);
    });
  }
  // The back-up of the game as first met, then a patch of the game that changes a built-in
  // value of table 6. Returns what the patch wrote.
  Bytes MakeUpdatedGame() {
    MakeGame(3);
    stdfs::copy_file(game_ / "FrontEnd2/FrontEnd.ds", game_ / "FrontEnd2/FrontEnd.bak");
    UpdateDataSet(game_ / "FrontEnd2/FrontEnd.ds", [](DataSet& ds) { ds.DSValues[6][3][4] = TDSValue::Integer(777); });
    return Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  }
  Result ApplyCars(std::vector<std::string> cars) {
    return Capture([&](std::ostream& out, std::ostream& err) {
      return ApplyGame(disk_, ApplyRequest{game_.string(), true, std::move(cars)}, out, err);
    });
  }
};

TEST_F(RestoreTest, AfterAnApplyGivesBackTheOriginalBytesAndClearsTheTicks) {
  MakeGame(20);
  const Bytes original = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  ASSERT_EQ(ApplyCars({"Alpha", "Bora", demo::DemoCarName(17)}).code, 0);
  ASSERT_NE(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), original);

  Result r = Restore();
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "restored " + kFrontEndQ + " from " + kBackUpQ + " (" +
                       std::to_string(original.size()) + " bytes); \"TarvikMan.ini\" now ticks no car\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), original);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), original) << "the back-up stays";
  const std::string ini = IniWith({});
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), Bytes(ini.begin(), ini.end()));
}

// A game whose files are named in another letter case, and a front end that is gone.
TEST_F(RestoreTest, FindsTheBackUpInAnyLetterCaseAndRecreatesAMissingFrontEnd) {
  MakeGame(2);
  const Bytes original = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  stdfs::rename(game_ / "FrontEnd2/FrontEnd.ds", game_ / "FrontEnd2/FRONTEND.BAK");
  stdfs::rename(game_ / "FrontEnd2", game_ / "frontend2");
  Result r = Restore();
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(game_ / "frontend2/FrontEnd.ds"), original);
  EXPECT_EQ(Slurp(game_ / "frontend2/FRONTEND.BAK"), original);
}

// What a back-up that does not read asks of the player: the tool never replaces a back-up.
const std::string kDeleteIt = "; it can't be restored: delete " + kBackUpQ +
                              " or replace it with a good copy of the game's FrontEnd.ds";

// Every refusal: a message that names the file and what is wrong, exit 1, and not one
// byte of the game folder changed.
TEST_F(RestoreTest, RefusesAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path& game)> arrange;
    std::vector<std::string> messages;
  } cases[] = {
      {"no back-up", [](const stdfs::path&) {},
       {"tarvik-ds restore: no back-up " + kBackUpQ + " in the game folder ", "; nothing was changed\n"}},
      {"back-up with an unknown value tag",
       [](const stdfs::path& g) {
         stdfs::copy_file(g / "FrontEnd2/FrontEnd.ds", g / "FrontEnd2/FrontEnd.bak");
         BreakIntValue(g / "FrontEnd2/FrontEnd.bak", -demo::FrontEndCode(6, 2, 1), 3);
       },
       {kBackUpQ + " cannot be read to its end: unknown value tag 3 at offset ",
        "(table 6, row 2, value 1); nothing was changed", kDeleteIt}},
      {"back-up cut short",
       [](const stdfs::path& g) {
         stdfs::copy_file(g / "FrontEnd2/FrontEnd.ds", g / "FrontEnd2/FrontEnd.bak");
         stdfs::resize_file(g / "FrontEnd2/FrontEnd.bak", 3000);
       },
       {"the back-up does not read as a data set: " + kBackUpQ +
        ": Read beyond end of file at offset 3000 (table 2, row 12, value 12: 1 byte of the value needed, 0 left); "
        "nothing was changed", kDeleteIt}},
      {"back-up that is no data set at all",
       [](const stdfs::path& g) { SpitText(g / "FrontEnd2/FrontEnd.bak", "hello"); },
       {kBackUpQ + ": Read beyond end of file at offset 0 (33 bytes of the file header needed, 5 left); nothing was "
        "changed", kDeleteIt}},
      {"a folder in the back-up's place",
       [](const stdfs::path& g) { stdfs::create_directories(g / "FrontEnd2/FrontEnd.bak/old"); },
       {"tarvik-ds restore: " + kBackUpQ + " is a folder, not the back-up of " + kFrontEndQ +
        "; nothing was changed; move or rename that folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    MakeGame(3);
    SpitText(game_ / "TarvikMan.ini", IniWith({"Bora"}));
    c.arrange(game_);
    const auto before = Snapshot();
    Result r = Restore();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(), before);
  }

  // A back-up the disk can't read is not shown to be damaged: deleting it is not the advice.
  stdfs::remove_all(game_);
  MakeGame(3);
  stdfs::copy_file(game_ / "FrontEnd2/FrontEnd.ds", game_ / "FrontEnd2/FrontEnd.bak");
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::ReadWholeFile, EIO);
  Result unreadable = Restore(&faulty);
  EXPECT_EQ(unreadable.code, 1);
  EXPECT_EQ(unreadable.err, "tarvik-ds restore: reading the back-up: " + kBackUpQ +
                                ": I/O error 1005; nothing was changed\n");

  Result missing = Capture([&](std::ostream& out, std::ostream& err) {
    return RestoreGame(disk_, (root_ / "nowhere").string(), out, err);
  });
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot enter the game folder \"" + (root_ / "nowhere").string() + "\": File not found"),
            std::string::npos)
      << missing.err;
}

// A write that fails leaves each file either as it was or wholly new, and says which.
TEST_F(RestoreTest, AFailedWriteNamesTheFileAndLeavesItWhole) {
  MakeGame(3);
  ASSERT_EQ(ApplyCars({"Alpha"}).code, 0);
  const Bytes original = Slurp(game_ / "FrontEnd2/FrontEnd.bak");
  const Bytes applied = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  const Bytes ini = Slurp(game_ / "TarvikMan.ini");

  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::Write, ENOSPC);
  Result full = Restore(&faulty);
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "tarvik-ds restore: writing " + kFrontEndQ + ": Disk full; nothing was changed\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), applied);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ini);

  // Both files are written before either is replaced: a settings file that can't be
  // written changes nothing, as the help promises.
  faulty.Clear();
  faulty.FailOn(FileOp::Write, ENOSPC, /*skip: the front end's*/ 1);
  Result ticks = Restore(&faulty);
  EXPECT_EQ(ticks.code, 1);
  EXPECT_EQ(ticks.err, "tarvik-ds restore: writing \"TarvikMan.ini\": Disk full; nothing was changed\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), applied);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ini);

  stdfs::permissions(game_ / "TarvikMan.ini", stdfs::perms::owner_read | stdfs::perms::group_read);
  Result protectedTicks = Restore();
  EXPECT_EQ(protectedTicks.code, 1);
  EXPECT_EQ(protectedTicks.err,
            "tarvik-ds restore: writing \"TarvikMan.ini\": File access denied (the file is read-only); nothing was "
            "changed\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), applied);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ini);
  stdfs::permissions(game_ / "TarvikMan.ini", stdfs::perms::owner_write, stdfs::perm_options::add);

  faulty.Clear();
  faulty.FailOn(FileOp::Rename, EIO, /*skip=*/1);  // the front end goes through, the settings file fails
  Result half = Restore(&faulty);
  EXPECT_EQ(half.code, 1);
  EXPECT_EQ(half.err,
            "tarvik-ds restore: " + kFrontEndQ +
                " was restored, but replacing \"TarvikMan.ini\" failed: I/O error 1005; it still names the cars ticked "
                "before\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), original);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ini);
  for (const auto& e : stdfs::recursive_directory_iterator(game_)) {
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path() << " left behind";
  }
}

// The windows or an apply saving the same game: restore waits a short while, then says so
// and changes nothing.
TEST_F(RestoreTest, AnotherSaveRunningIsReportedAndNothingIsChanged) {
  MakeGame(3);
  ASSERT_EQ(ApplyCars({"Alpha"}).code, 0);
  const auto before = Snapshot();
  DiskFileSystem other;
  SaveLock running(other, game_.string());
  Result r = Restore();
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("tarvik-ds restore: Another save of this game is running; nothing has been written (the lock on",
                        0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("TarvikMan.lock"), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(), before);
}

// ---- A game updated under the tool ----

// Putting the old back-up back would undo the update: refused, naming the first difference
// and both ways on, and not one byte changed. --force puts it back.
TEST_F(RestoreTest, ABackUpOfAnotherVersionIsPutBackOnlyWithForce) {
  MakeUpdatedGame();
  const Bytes old = Slurp(game_ / "FrontEnd2/FrontEnd.bak");
  ASSERT_EQ(ApplyCars({"Alpha", "Bora"}).code, 0);
  const auto before = Snapshot();

  Result r = Restore();
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tarvik-ds restore: " + kBackUpQ + " is from another version of the game: the game's own part "
                        "of " + kFrontEndQ + " differs from it, first at table 6, row 3, value 4: ", 0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find(" in the back-up, int 777 now (offset "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; putting it back would undo the game's update; nothing was changed. \"--force\" puts it back "
                       "all the same; to keep this version, apply with no car ticked, then run \"tarvik-ds restore "
                       "--refresh-backup GAMEDIR\""),
            std::string::npos)
      << r.err;
  const Bytes frontEnd = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  const std::int64_t at = OffsetNamed(r.err);
  ASSERT_GT(at, 0) << r.err;
  EXPECT_EQ(Bytes(frontEnd.begin() + at, frontEnd.begin() + at + 5), IntValueBytes(777));
  EXPECT_EQ(Snapshot(), before);

  Result forced = Restore(RestoreMode::kForce);
  ASSERT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(forced.err, "");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), old);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old);
  const std::string none = IniWith({});
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), Bytes(none.begin(), none.end()));
}

// With no car registered the refusal says only to refresh; a front end that can't be read
// is what restore mends, and is put back without comparing.
TEST_F(RestoreTest, TheRefusalFitsTheFrontEndAndADamagedFrontEndIsRestored) {
  const Bytes updated = MakeUpdatedGame();
  Result r = Restore();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("; to keep this version, run \"tarvik-ds restore --refresh-backup GAMEDIR\""), std::string::npos)
      << r.err;
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), updated);

  const Bytes old = Slurp(game_ / "FrontEnd2/FrontEnd.bak");
  stdfs::resize_file(game_ / "FrontEnd2/FrontEnd.ds", 2000);
  Result mended = Restore();
  ASSERT_EQ(mended.code, 0) << mended.err;
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), old);
}

// The player's way on after an update: the back-up replaced by the front end on purpose,
// refused while cars are registered in it, done once none is, under the save lock.
TEST_F(RestoreTest, RefreshBackupReplacesTheBackUpOnlyWhileNoCarIsRegistered) {
  MakeUpdatedGame();
  const Bytes old = Slurp(game_ / "FrontEnd2/FrontEnd.bak");
  ASSERT_EQ(ApplyCars({"Alpha", "Cirrus"}).code, 0);
  auto before = Snapshot();

  Result refused = Restore(RestoreMode::kRefreshBackUp);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "tarvik-ds restore: cars are registered in " + kFrontEndQ +
                " (table 6, row 1 holds 6 values, and the game's own are 4), so it is not the game's own front end and "
                "can't become the back-up; nothing was changed; apply with no car ticked first (untick every car and "
                "press \"Apply changes\", or run \"tarvik-ds apply GAMEDIR --cars\"), then run this again\n");
  EXPECT_EQ(Snapshot(), before);

  // Another save holding the lock: it waits, then says so.
  {
    DiskFileSystem other;
    SaveLock running(other, game_.string());
    Result busy = Restore(RestoreMode::kRefreshBackUp);
    EXPECT_EQ(busy.code, 1);
    EXPECT_NE(busy.err.find("Another save of this game is running"), std::string::npos) << busy.err;
    EXPECT_EQ(Snapshot(), before);
  }

  ASSERT_EQ(ApplyCars({}).code, 0);
  const Bytes current = Slurp(game_ / "FrontEnd2/FrontEnd.ds");
  const Bytes ticks = Slurp(game_ / "TarvikMan.ini");
  ASSERT_NE(current, old);

  // A back-up that can't be written stays as it was.
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::Write, ENOSPC);
  Result full = Restore(RestoreMode::kRefreshBackUp, &faulty);
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "tarvik-ds restore: writing " + kBackUpQ + ": Disk full; nothing was changed\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old);

  Result done = Restore(RestoreMode::kRefreshBackUp);
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(done.out, "backed up " + kFrontEndQ + " as " + kBackUpQ + " (" + std::to_string(current.size()) +
                          " bytes), in the place of the old back-up\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), current);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), current);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
  for (const auto& e : stdfs::recursive_directory_iterator(game_)) {
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path() << " left behind";
  }

  // Now the back-up is of this version: restore puts it back without a word of versions,
  // and a second refresh finds nothing to do.
  ASSERT_EQ(ApplyCars({"Bora"}).code, 0);
  Result restored = Restore();
  ASSERT_EQ(restored.code, 0) << restored.err;
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.ds"), current);
  before = Snapshot();
  Result again = Restore(RestoreMode::kRefreshBackUp);
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, kBackUpQ + " already holds " + kFrontEndQ + " byte for byte; nothing was changed\n");
  EXPECT_EQ(Snapshot(), before);
}

// Refresh never makes a damaged front end the back-up, and makes a missing back-up.
TEST_F(RestoreTest, RefreshBackupRefusesADamagedFrontEndAndMakesAMissingBackUp) {
  MakeGame(3);
  stdfs::copy_file(game_ / "FrontEnd2/FrontEnd.ds", game_ / "FrontEnd2/FrontEnd.bak");
  const Bytes old = Slurp(game_ / "FrontEnd2/FrontEnd.bak");
  const std::size_t at = BreakIntValue(game_ / "FrontEnd2/FrontEnd.ds", -demo::FrontEndCode(6, 2, 1), 3);
  Result stops = Restore(RestoreMode::kRefreshBackUp);
  EXPECT_EQ(stops.code, 1);
  EXPECT_EQ(stops.err, "tarvik-ds restore: " + kFrontEndQ + " cannot be read to its end: unknown value tag 3 at offset " +
                           std::to_string(at) +
                           " (table 6, row 2, value 1); a damaged front end never becomes the back-up; nothing was "
                           "changed\n");
  stdfs::resize_file(game_ / "FrontEnd2/FrontEnd.ds", 3000);
  Result cut = Restore(RestoreMode::kRefreshBackUp);
  EXPECT_EQ(cut.code, 1);
  EXPECT_NE(cut.err.find("Read beyond end of file at offset 3000"), std::string::npos) << cut.err;
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old);

  stdfs::remove(game_ / "FrontEnd2/FrontEnd.bak");
  Spit(game_ / "FrontEnd2/FrontEnd.ds", old);
  Result made = Restore(RestoreMode::kRefreshBackUp);
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, "backed up " + kFrontEndQ + " as " + kBackUpQ + " (" + std::to_string(old.size()) + " bytes)\n");
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old);
}

TEST_F(RestoreTest, ForceAndRefreshBackupAreOneOrTheOther) {
  MakeGame(1);
  const auto before = Snapshot();
  Result both = Capture([&](std::ostream& out, std::ostream& err) {
    return RunRestore({game_.string(), "--force", "--refresh-backup"}, out, err);
  });
  EXPECT_EQ(both.code, 2);
  EXPECT_EQ(both.err, "tarvik-ds restore: \"--force\" restores the back-up and \"--refresh-backup\" replaces it: give "
                      "one of them\nusage: tarvik-ds restore GAMEDIR [--force | --refresh-backup]\n");
  Result unknown = Capture([&](std::ostream& out, std::ostream& err) {
    return RunRestore({game_.string(), "--refresh"}, out, err);
  });
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err.rfind("tarvik-ds restore: unknown option \"--refresh\"\n", 0), 0u) << unknown.err;
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace tarvik::cli
