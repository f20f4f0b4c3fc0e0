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

}  // namespace
}  // namespace tarvik::cli
