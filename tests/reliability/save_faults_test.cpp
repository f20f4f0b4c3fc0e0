// Every file operation of a whole save failed in turn, with each of three errors: the disk
// is full, access is denied, a plain I/O error. After each, the game folder must hold
// exactly the files it held before (byte for byte, no temporary file left), except after a
// failed rename of the settings file, the one step that comes after the front-end file has
// been replaced whole; and the error must carry the platform's text and say which case it
// was. Then a save that succeeds.
//
// A save then keeps the ticks it replaced as a car set: the reading of the old ticks under
// the lock, and the set's own file. A step of those that fails loses that set alone: the
// save goes through, says what was lost, and leaves no part of the set behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "cli/apply.h"
#include "dataset/reader.h"
#include "demo/demo_game.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "platform/path_text.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "sets/car_sets.h"
#include "tests/reliability/game_folder.h"
#include "tests/reliability/recording_file_system.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::FileOpName;
using testing::FolderSnapshot;
using testing::RecordedCall;
using testing::RecordingFileSystem;
using testing::Snapshot;
using testing::SnapshotDifference;
using testing::TempFolder;
using testing::TextBytes;

struct Fault {
  int err;
  const char* text;  // what the player reads
};
constexpr Fault kFaults[] = {
    {ENOSPC, "Disk full"},
    {EACCES, "File access denied"},
    {EIO, "I/O error 1005"},
};

constexpr std::int32_t kCars = 6;
const char* const kFrontEnd = "FrontEnd2/FrontEnd.ds";
const char* const kBackup = "FrontEnd2/FrontEnd.bak";
const char* const kTicks = "TarvikMan.ini";

class NoScreen : public ScanObserver {
 public:
  void AutosMissing(const std::string&) override {}
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}
};

// Index of the first recorded call of op whose path ends with name, or -1.
int IndexOf(const std::vector<RecordedCall>& calls, FileOp op, const std::string& name) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == op && calls[i].path.ends_with(name)) return static_cast<int>(i);
  }
  return -1;
}

// Which calls keep the replaced ticks as a set (see the top of the file).
std::vector<bool> KeepingTicksSteps(const std::vector<RecordedCall>& calls) {
  const int lock = IndexOf(calls, FileOp::Lock, kSaveLockFile);
  std::vector<bool> keeping;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const RecordedCall& c = calls[i];
    keeping.push_back(c.path.find(kSetsFolder) != std::string::npos ||
                      (lock >= 0 && static_cast<int>(i) > lock && c.op == FileOp::ReadWholeFile && c.path.ends_with(kTicks)));
  }
  return keeping;
}

// The snapshot without the applied sets.
FolderSnapshot WithoutSets(FolderSnapshot files) {
  std::erase_if(files, [](const auto& f) { return f.first.starts_with(kSetsFolder); });
  return files;
}

std::string Describe(const RecordedCall& c, const Fault& f) {
  return std::string(FileOpName(c.op)) + " #" + std::to_string(c.nth + 1) + " (" + c.path + ") fails: " + f.text;
}

// A demo game folder with six cars, of which TarvikMan.ini ticks the first and the third;
// the player has ticked the second and the fourth instead.
class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::WriteDemoGame(posix_, game_.string(), kCars);
    testing::WriteFileBytes(game_ / kTicks, TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(1) +
                                                      "\r\n" + demo::DemoCarName(3) + "\r\n"));
    ASSERT_FALSE(OpenDS(posix_, ds_, (game_ / "FrontEnd2" / "FrontEnd.ds").string()).stopped);
    NoScreen screen;
    SearchAutos(posix_, game_.string(), cars_, store_, screen);
    ASSERT_EQ(cars_.AddonCarCount, kCars);
    cars_.AddonCars[2].Selected = cars_.AddonCars[4].Selected = true;
    before_ = Snapshot(game_);
    // one name for the set every save here keeps
    SetAppliedSetClock([] { return LocalTime{2026, 12, 18, 10, 22, 5}; });
  }
  void TearDown() override { SetAppliedSetClock(nullptr); }

  TempFolder root_{"tarvik-save-faults"};
  testing::stdfs::path game_ = root_.path() / "game";
  DiskFileSystem posix_;
  DataSet ds_;
  CarList cars_;
  DescriptionStore store_;
  FolderSnapshot before_;
};

TEST_F(SaveFaultTest, EveryFailedStepOfASaveKeepsTheUsersFiles) {
  // One clean save, to learn its calls and the files it leaves.
  RecordingFileSystem recorder(posix_);
  SaveDS(recorder, game_.string(), ds_, cars_, store_);
  const std::vector<RecordedCall> calls = recorder.Calls();
  const FolderSnapshot after = Snapshot(game_);
  ASSERT_NE(after.at(kFrontEnd), before_.at(kFrontEnd));
  ASSERT_NE(after.at(kTicks), before_.at(kTicks));
  ASSERT_EQ(after.size(), before_.size() + 1);
  const std::string applied = std::string(kSetsFolder) + "/Applied/2026-12-18 10.22.txt";
  ASSERT_EQ(after.count(applied), 1u);
  const int frontEndReplaced = IndexOf(calls, FileOp::Rename, "FrontEnd.ds");
  ASSERT_GE(frontEndReplaced, 0);
  ASSERT_GE(IndexOf(calls, FileOp::Rename, kTicks), 0);
  FolderSnapshot newFrontEndOnly = before_;
  newFrontEndOnly[kFrontEnd] = after.at(kFrontEnd);
  // Both new files are written and flushed before either is renamed: once the front end is
  // replaced, the settings file's rename is all that is left of the save; then the set.
  const std::vector<bool> keeping = KeepingTicksSteps(calls);
  ASSERT_EQ(IndexOf(calls, FileOp::Rename, kTicks), frontEndReplaced + 1);
  for (std::size_t i = static_cast<std::size_t>(frontEndReplaced) + 2; i < calls.size(); ++i) {
    ASSERT_TRUE(keeping[i]) << calls[i].path;
  }

  FaultInjectingFileSystem faulty(posix_);
  int injected = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(Describe(calls[i], f));
      testing::Restore(game_, before_);
      faulty.Clear();
      faulty.FailOn(calls[i].op, f.err, calls[i].nth);
      if (keeping[i]) {
        const SaveOutcome outcome = SaveDS(faulty, game_.string(), ds_, cars_, store_);
        EXPECT_NE(outcome.appliedSetProblem.find(f.text), std::string::npos) << outcome.appliedSetProblem;
        EXPECT_EQ(outcome.appliedSetProblem.find(".new-"), std::string::npos) << outcome.appliedSetProblem;
        ++injected;
        const FolderSnapshot got = Snapshot(game_);
        EXPECT_TRUE(got == WithoutSets(after)) << SnapshotDifference(got, WithoutSets(after));
        continue;
      }
      try {
        SaveDS(faulty, game_.string(), ds_, cars_, store_);
        ADD_FAILURE() << "the save reported success";
      } catch (const SaveError& e) {
        EXPECT_STREQ(e.what(), f.text);
        EXPECT_FALSE(e.Path().empty());
        EXPECT_EQ(e.FrontEndSaved(), static_cast<int>(i) > frontEndReplaced);
      }
      ++injected;
      // up to the replacing of the front-end file nothing has changed; after it, the front
      // end is the new one, whole, and the ticks are the old ones
      const FolderSnapshot& want = static_cast<int>(i) <= frontEndReplaced ? before_ : newFrontEndOnly;
      const FolderSnapshot got = Snapshot(game_);
      EXPECT_TRUE(got == want) << SnapshotDifference(got, want);
    }
  }
  EXPECT_EQ(injected, static_cast<int>(calls.size() * std::size(kFaults)));
  RecordProperty("faults_injected", injected);

  testing::Restore(game_, before_);
  faulty.Clear();
  SaveDS(faulty, game_.string(), ds_, cars_, store_);
  const FolderSnapshot got = Snapshot(game_);
  EXPECT_TRUE(got == after) << SnapshotDifference(got, after);
}

// The same over the whole headless apply: the back-up, the reading of the front end, of
// every car and of the ticks, and the save. A fault before the save writes nothing, but for
// a car file that can't be read, which makes a damaged car; a failed back-up copy is passed
// over (the next start tries again).
TEST_F(SaveFaultTest, EveryFailedStepOfAnApplyKeepsTheUsersFiles) {
  struct Mode {
    const char* name;
    cli::ApplyRequest request;
  } modes[] = {
      {"ticks named on the command line", {game_.string(), true, {demo::DemoCarName(2), demo::DemoCarName(4)}}},
      {"ticks from TarvikMan.ini", {game_.string(), false, {}}},
  };
  int injected = 0;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    testing::Restore(game_, before_);
    RecordingFileSystem recorder(posix_);
    std::ostringstream out, err;
    ASSERT_EQ(cli::ApplyGame(recorder, mode.request, out, err), 0) << err.str();
    const std::vector<RecordedCall> calls = recorder.Calls();
    const FolderSnapshot after = Snapshot(game_);
    // the back-up's own steps, from its new file up to the link that gives it its name
    const int backup = IndexOf(calls, FileOp::CreateTemp, "FrontEnd.bak");
    const int backupLinked = IndexOf(calls, FileOp::Link, "FrontEnd.bak");
    ASSERT_GT(backupLinked, backup);
    const int frontEndReplaced = IndexOf(calls, FileOp::Rename, "FrontEnd.ds");
    ASSERT_GE(backup, 0);
    ASSERT_GT(frontEndReplaced, backup);
    ASSERT_EQ(after.at(kBackup), before_.at(kFrontEnd));
    const std::vector<bool> keeping = KeepingTicksSteps(calls);

    FaultInjectingFileSystem faulty(posix_);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      for (const Fault& f : kFaults) {
        const bool inCopy = static_cast<int>(i) >= backup && static_cast<int>(i) <= backupLinked;
        if (calls[i].op == FileOp::CopyFile && f.err != kFaults[0].err) continue;  // a copy fails without a cause
        SCOPED_TRACE(Describe(calls[i], f));
        testing::Restore(game_, before_);
        faulty.Clear();
        faulty.FailOn(calls[i].op, f.err, calls[i].nth);
        std::ostringstream fout, ferr;
        const int code = cli::ApplyGame(faulty, mode.request, fout, ferr);
        ++injected;

        FolderSnapshot want = before_;
        if (static_cast<int>(i) > backupLinked) want[kBackup] = before_.at(kFrontEnd);
        if (static_cast<int>(i) > frontEndReplaced) want[kFrontEnd] = after.at(kFrontEnd);
        const FolderSnapshot got = Snapshot(game_);
        if (code == 0 && calls[i].path.find("EditCar.car") != std::string::npos) {
          // A car file that can't be read makes a damaged car: listed, never registered, its
          // tick kept; the apply goes on with the others, naming it when it is ticked.
          // (with --cars, the file also keeps a tick it had of the damaged car)
          if (!mode.request.pickCars) {
            EXPECT_EQ(got.at("TarvikMan.ini"), after.at("TarvikMan.ini"));
          }
          if (ferr.str().find(f.text) == std::string::npos) {
            EXPECT_EQ(got.at(kFrontEnd), after.at(kFrontEnd)) << "an unticked car failed to read";
          } else {
            EXPECT_NE(ferr.str().find("is ticked, but it is not registered"), std::string::npos) << ferr.str();
          }
          continue;
        }
        if (inCopy) {
          EXPECT_EQ(code, 0) << ferr.str();
          want = after;
          want.erase(kBackup);
        } else if (keeping[i]) {
          EXPECT_EQ(code, 0) << ferr.str();
          EXPECT_NE(ferr.str().find("warning: the cars are registered, but the ticks it replaced could not be kept"),
                    std::string::npos) << ferr.str();
          EXPECT_NE(ferr.str().find(f.text), std::string::npos) << ferr.str();
          EXPECT_EQ(fout.str(), out.str());
          want = WithoutSets(after);
        } else {
          EXPECT_EQ(code, 1);
          EXPECT_NE(ferr.str().find(f.text), std::string::npos) << ferr.str();
          EXPECT_EQ(fout.str(), "");  // no car is reported registered
        }
        EXPECT_TRUE(got == want) << SnapshotDifference(got, want);
      }
    }
  }
  RecordProperty("faults_injected", injected);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The error of a failed save names the user's file (or the game folder), never the hidden
// temporary file the new bytes were going to: the player knows "FrontEnd.ds", not
// ".FrontEnd.ds.new-Xq3ZpA", and the headless apply tells by this name which file failed.
TEST_F(SaveFaultTest, ErrorsNameTheUsersFileNotTheTemporaryOne) {
  RecordingFileSystem recorder(posix_);
  SaveDS(recorder, game_.string(), ds_, cars_, store_);
  const std::vector<RecordedCall> calls = recorder.Calls();
  FaultInjectingFileSystem faulty(posix_);
  for (const RecordedCall& call : calls) {
    SCOPED_TRACE(Describe(call, kFaults[0]));
    testing::Restore(game_, before_);
    faulty.Clear();
    faulty.FailOn(call.op, kFaults[0].err, call.nth);
    try {
      const SaveOutcome outcome = SaveDS(faulty, game_.string(), ds_, cars_, store_);
      // only the set of the replaced ticks is lost, and its file is named
      const std::string& problem = outcome.appliedSetProblem;
      EXPECT_TRUE(problem.find(kSetsFolder) != std::string::npos || problem.find(kTicks) != std::string::npos)
          << "no error: " << problem;
      EXPECT_EQ(problem.find(".new-"), std::string::npos) << problem;
    } catch (const InOutError& e) {
      const std::string& path = e.Path();
      EXPECT_TRUE(path.ends_with("FrontEnd.ds") || path.ends_with(kTicks) || path.ends_with(kSaveLockFile) ||
                  path == game_.string())
          << path;
    }
  }
}

// A TarvikMan.ini that can't be written leaves both files as they were, and the headless
// apply says so; only its failed rename, after the front end was replaced, leaves them
// apart, and the apply says that instead.
TEST_F(SaveFaultTest, AFailedTicksWriteIsReportedAsSuch) {
  const cli::ApplyRequest request{game_.string(), true, {demo::DemoCarName(2)}};
  for (FileOp op : {FileOp::CreateTemp, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename}) {
    SCOPED_TRACE(FileOpName(op));
    testing::Restore(game_, before_);
    // the back-up is there already, so the front end's calls are the first ones
    testing::WriteFileBytes(game_ / kBackup, before_.at(kFrontEnd));
    FaultInjectingFileSystem faulty(posix_);
    faulty.FailOn(op, ENOSPC, /*skip: the front end's call*/ 1);
    std::ostringstream out, err;
    EXPECT_EQ(cli::ApplyGame(faulty, request, out, err), 1);
    EXPECT_EQ(testing::ReadFileBytes(game_ / kTicks), before_.at(kTicks));
    if (op == FileOp::Rename) {
      EXPECT_NE(testing::ReadFileBytes(game_ / kFrontEnd), before_.at(kFrontEnd));  // already the new one
      EXPECT_NE(err.str().find("replacing \"TarvikMan.ini\": Disk full; \"" + ShownPath("FrontEnd2\\FrontEnd.ds") +
                               "\" was saved, but \"TarvikMan.ini\" still names the cars ticked before"),
                std::string::npos)
          << err.str();
    } else {
      EXPECT_EQ(testing::ReadFileBytes(game_ / kFrontEnd), before_.at(kFrontEnd));
      EXPECT_NE(err.str().find("writing \"TarvikMan.ini\": Disk full; FrontEnd.ds and TarvikMan.ini were left "
                               "unchanged"),
                std::string::npos)
          << err.str();
    }
  }
}

}  // namespace
}  // namespace tarvik
