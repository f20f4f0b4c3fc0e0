// tarvik-ds restore GAMEDIR [--force | --refresh-backup]: the game's front end as it was
// before the tool first ran, or, on purpose, the current front end as the new back-up.

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "cli/help.h"
#include "dataset/reader.h"
#include "platform/platform.h"
#include "platform/safe_replace.h"
#include "registration/built_in_part.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/backup_version.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {
constexpr const char* kPrefix = "tarvik-ds restore: ";
constexpr const char* kNothingChanged = "; nothing was changed";

bool BackUpIsAFolder(FileSystem& fs, std::ostream& err) {
  if (!fs.DirectoryExists(kFrontEndBackup)) return false;
  err << kPrefix << QuotedPath(kFrontEndBackup) << " is a folder, not the back-up of " << QuotedPath(kFrontEndFile)
      << kNothingChanged << "; move or rename that folder, and the tool backs up the front-end file the next time it"
      << " starts\n";
  return true;
}

// The game's save lock, or false with the reason on err.
bool TakeSaveLock(FileSystem& fs, const std::string& gameDir, std::optional<SaveLock>& lock, std::ostream& err) {
  try {
    lock.emplace(fs, gameDir);
    return true;
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on " << QuotedPath(e.LockFile()) << " is held)\n";
  } catch (const std::exception& e) {
    err << kPrefix << "taking the save lock: " << DescribeReadError(e, kSaveLockFile) << kNothingChanged << "\n";
  }
  return false;
}

// The current front end, read to its end, when it is there and does; none otherwise (a
// front end that is missing or damaged is what restore is for).
std::optional<DataSet> ReadableFrontEnd(FileSystem& fs) {
  try {
    if (!fs.FileExists(kFrontEndFile)) return std::nullopt;
    DataSet ds;
    if (ParseDS(fs.ReadWholeFile(kFrontEndFile), ds, kFrontEndFile).stopped) return std::nullopt;
    return ds;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The back-up replaced by the current front end, on the player's word, and only while no
// car is registered in it: the back-up must be the game's own file.
int RefreshBackUp(FileSystem& fs, const std::string& dir, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  if (BackUpIsAFolder(fs, err)) return 1;
  // Under the lock, so that no save changes the front end between reading and copying it.
  std::optional<SaveLock> lock;
  if (!TakeSaveLock(fs, gameDir, lock, err)) return 1;

  std::vector<std::uint8_t> bytes;
  DataSet ds;
  try {
    if (!EntryExists(fs, kFrontEndFile)) {
      err << kPrefix << QuotedPath(kFrontEndFile) << " not found in the game folder " << QuotedPath(gameDir)
          << ": there is nothing to back up" << kNothingChanged << "\n";
      return 1;
    }
    bytes = fs.ReadWholeFile(kFrontEndFile);
    const EarlyStop stop = ParseDS(bytes, ds, kFrontEndFile);
    if (stop.stopped) {
      err << kPrefix << QuotedPath(kFrontEndFile) << " cannot be read to its end: " << stop.Describe()
          << "; a damaged front end never becomes the back-up" << kNothingChanged << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << kPrefix << "reading the front end: " << DescribeReadError(e, kFrontEndFile)
        << "; a damaged front end never becomes the back-up" << kNothingChanged << "\n";
    return 1;
  }
  if (const std::optional<RegisteredEntries> cars = FirstRegisteredEntries(ds)) {
    err << kPrefix << "cars are registered in " << QuotedPath(kFrontEndFile) << " (table " << cars->table << ", row "
        << cars->row << " holds " << cars->values << " values, and the game's own are " << cars->builtIn
        << "), so it is not the game's own front end and can't become the back-up" << kNothingChanged
        << "; apply with no car ticked first (untick every car and press \"Apply changes\", or run "
           "\"tarvik-ds apply GAMEDIR --cars\"), then run this again\n";
    return 1;
  }

  const bool hadBackUp = fs.FileExists(kFrontEndBackup);
  try {
    if (hadBackUp && fs.ReadWholeFile(kFrontEndBackup) == bytes) {
      out << QuotedPath(kFrontEndBackup) << " already holds " << QuotedPath(kFrontEndFile) << " byte for byte"
          << kNothingChanged << "\n";
      return 0;
    }
  } catch (const std::exception&) {
    // an old back-up that can't be read is replaced all the same
  }
  try {
    ReplaceFileContents(fs, kFrontEndBackup, bytes);
  } catch (const std::exception& e) {
    err << kPrefix << "writing " << QuotedPath(kFrontEndBackup) << ": " << CauseText(e) << kNothingChanged << "\n";
    return 1;
  }
  out << "backed up " << QuotedPath(kFrontEndFile) << " as " << QuotedPath(kFrontEndBackup) << " (" << bytes.size()
      << " bytes)" << (hadBackUp ? ", in the place of the old back-up" : "") << "\n";
  return 0;
}

}  // namespace

std::string RefreshBackUpAdvice(bool registered) {
  return std::string(registered ? "apply with no car ticked, then run" : "run") +
         " \"tarvik-ds restore --refresh-backup GAMEDIR\", which makes the current " + QuotedPath(kFrontEndFile) +
         " the back-up while no car is registered in it";
}

int RestoreGame(FileSystem& fs, const std::string& dir, std::ostream& out, std::ostream& err) {
  return RestoreGame(fs, dir, RestoreMode::kRestore, out, err);
}

int RestoreGame(FileSystem& fs, const std::string& dir, RestoreMode mode, std::ostream& out, std::ostream& err) {
  if (mode == RestoreMode::kRefreshBackUp) return RefreshBackUp(fs, dir, out, err);
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  if (BackUpIsAFolder(fs, err)) return 1;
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
  DataSet backUp;
  try {
    bytes = fs.ReadWholeFile(kFrontEndBackup);
    EarlyStop stop = ParseDS(bytes, backUp, kFrontEndBackup);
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

  // A back-up of another version of the game would undo the game's update: put back only
  // when the player says so.
  if (mode != RestoreMode::kForce) {
    if (const std::optional<DataSet> frontEnd = ReadableFrontEnd(fs)) {
      if (const std::optional<BackUpMismatch> mismatch = CompareWithBackUp(fs, backUp, *frontEnd)) {
        err << kPrefix << mismatch->Text() << "; putting it back would undo the game's update" << kNothingChanged
            << ". \"--force\" puts it back all the same; to keep this version, "
            << RefreshBackUpAdvice(FirstRegisteredEntries(*frontEnd).has_value()) << "\n";
        return 1;
      }
    }
  }

  // Both files are written under the game's save lock, so that a save of the windows or of
  // an apply cannot mix its files with ours.
  std::optional<SaveLock> lock;
  if (!TakeSaveLock(fs, gameDir, lock, err)) return 1;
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
  RestoreMode mode = RestoreMode::kRestore;
  Args rest;
  for (const std::string& a : args) {
    const RestoreMode given = a == "--force"            ? RestoreMode::kForce
                              : a == "--refresh-backup" ? RestoreMode::kRefreshBackUp
                                                        : RestoreMode::kRestore;
    if (given == RestoreMode::kRestore) {
      rest.push_back(a);
    } else if (mode != RestoreMode::kRestore && mode != given) {
      err << kPrefix << "\"--force\" restores the back-up and \"--refresh-backup\" replaces it: give one of them\n"
          << "usage: " << CommandUsage("restore") << "\n";
      return 2;
    } else {
      mode = given;
    }
  }
  GameArgs game;
  if (!ParseGameArgs(rest, "restore", /*allowJson=*/false, err, &game)) return 2;
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  return RestoreGame(*files, game.gameDir, mode, out, err);
}

}  // namespace tarvik::cli
