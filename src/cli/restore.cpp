// tarvik-ds restore GAMEDIR: the game's front end as it was before the tool first ran.

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "dataset/reader.h"
#include "platform/platform.h"
#include "platform/safe_replace.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {
constexpr const char* kPrefix = "tarvik-ds restore: ";
constexpr const char* kNothingChanged = "; nothing was changed";
}  // namespace

int RestoreGame(FileSystem& fs, const std::string& dir, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  if (fs.DirectoryExists(kFrontEndBackup)) {
    err << kPrefix << QuotedPath(kFrontEndBackup) << " is a folder, not the back-up of " << QuotedPath(kFrontEndFile)
        << kNothingChanged << "; move or rename that folder, and the tool backs up the front-end file the next time it"
        << " starts\n";
    return 1;
  }
  if (!EntryExists(fs, kFrontEndBackup)) {
    err << kPrefix << "no back-up " << QuotedPath(kFrontEndBackup) << " in the game folder " << QuotedPath(gameDir)
        << " (the tool makes it the first time it runs there)" << kNothingChanged << "\n";
    return 1;
  }

  // The back-up must be a data set the tool can read to its end: putting anything else
  // back would leave a game that does not start. One that does not read stays unusable for
  // good (the tool never replaces a back-up), so say how to be rid of it.
  const std::string whatToDo = "; it can't be restored: delete " + QuotedPath(kFrontEndBackup) +
                               " or replace it with a good copy of the game's FrontEnd.ds (the tool backs up a "
                               "front-end file that reads the next time it starts without a back-up)";
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs.ReadWholeFile(kFrontEndBackup);
    DataSet ds;
    EarlyStop stop = ParseDS(bytes, ds, kFrontEndBackup);
    if (stop.stopped) {
      err << kPrefix << QuotedPath(kFrontEndBackup) << " cannot be read to its end: " << stop.Describe()
          << kNothingChanged << whatToDo << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    // A back-up that can't be read at all (no right to read it, a disk error) is not shown
    // to be damaged: deleting it is not the answer then.
    const auto* io = dynamic_cast<const InOutError*>(&e);
    const bool unreadable = io && io->Code() != kReadBeyondEnd;
    err << kPrefix << (unreadable ? "reading the back-up: " : "the back-up does not read as a data set: ")
        << DescribeReadError(e, kFrontEndBackup) << kNothingChanged << (unreadable ? "" : whatToDo) << "\n";
    return 1;
  }

  // Both files are written under the game's save lock, so that a save of the windows or of
  // an apply cannot mix its files with ours.
  std::optional<SaveLock> lock;
  try {
    lock.emplace(fs, gameDir);
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on " << QuotedPath(e.LockFile()) << " is held)\n";
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << "taking the save lock: " << DescribeReadError(e, kSaveLockFile) << kNothingChanged << "\n";
    return 1;
  }
  // No car is ticked now: the next start shows the list as the game now is. Both files are
  // written before either replaces its old one, so a refusal changes nothing.
  CarList none;
  try {
    SaveFrontEndAndTicks(fs, gameDir, [&](const ByteWriter& write) { write(bytes.data(), bytes.size()); }, none);
  } catch (const SaveError& e) {
    const std::string why = CauseText(e);
    if (e.FrontEndSaved()) {
      err << kPrefix << QuotedPath(kFrontEndFile) << " was restored, but replacing " << QuotedPath(kSelectionFileName)
          << " failed: " << why << "; it still names the cars ticked before\n";
    } else if (e.Path().ends_with(kSelectionFileName) || e.Path() == kFrontEndFile) {
      const char* failed = e.Path() == kFrontEndFile ? kFrontEndFile : kSelectionFileName;
      err << kPrefix << "writing " << QuotedPath(failed) << ": " << why << kNothingChanged << "\n";
    } else {
      err << kPrefix << "entering the game folder " << QuotedPath(e.Path()) << ": " << why << kNothingChanged << "\n";
    }
    return 1;
  }
  out << "restored " << QuotedPath(kFrontEndFile) << " from " << QuotedPath(kFrontEndBackup) << " (" << bytes.size()
      << " bytes); " << QuotedPath(kSelectionFileName) << " now ticks no car\n";
  return 0;
}

int RunRestore(const Args& args, std::ostream& out, std::ostream& err) {
  GameArgs game;
  if (!ParseGameArgs(args, "restore", /*allowJson=*/false, err, &game)) return 2;
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  return RestoreGame(*files, game.gameDir, out, err);
}

}  // namespace tarvik::cli
