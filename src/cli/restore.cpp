// tarvik-ds restore GAMEDIR: the game's front end as it was before the tool first ran.

#include <ostream>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_folder.h"
#include "dataset/reader.h"
#include "platform/posix_file_system.h"
#include "registration/save_ds.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {
constexpr const char* kPrefix = "tarvik-ds restore: ";
constexpr const char* kNothingChanged = "; nothing was changed";
}  // namespace

int RestoreGame(FileSystem& fs, const std::string& dir, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  if (!fs.FileExists(kBackupFile)) {
    err << kPrefix << "no back-up \"" << kBackupFile << "\" in the game folder \"" << gameDir
        << "\" (the tool makes it the first time it runs there)" << kNothingChanged << "\n";
    return 1;
  }

  // The back-up must be a data set the tool can read to its end: putting anything else
  // back would leave a game that does not start.
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs.ReadWholeFile(kBackupFile);
    DataSet ds;
    EarlyStop stop = ParseDS(bytes, ds, kBackupFile);
    if (stop.stopped) {
      err << kPrefix << "\"" << kBackupFile << "\" cannot be read to its end: " << stop.Describe()
          << kNothingChanged << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << kPrefix << "the back-up does not read as a data set: " << DescribeReadError(e, kBackupFile)
        << kNothingChanged << "\n";
    return 1;
  }

  try {
    ReplaceFileContents(fs, kFrontEndFile, bytes);
  } catch (const std::exception& e) {
    err << kPrefix << "writing \"" << kFrontEndFile << "\": " << e.what() << kNothingChanged << "\n";
    return 1;
  }
  // No car is ticked now: the next start shows the list as the game now is.
  CarList none;
  try {
    WriteINI(fs, gameDir, none);
  } catch (const std::exception& e) {
    err << kPrefix << "\"" << kFrontEndFile << "\" was restored, but writing \"" << kSelectionFileName
        << "\" failed: " << e.what() << "; it still names the cars ticked before\n";
    return 1;
  }
  out << "restored \"" << kFrontEndFile << "\" from \"" << kBackupFile << "\" (" << bytes.size()
      << " bytes); \"" << kSelectionFileName << "\" now ticks no car\n";
  return 0;
}

int RunRestore(const Args& args, std::ostream& out, std::ostream& err) {
  GameArgs game;
  if (!ParseGameArgs(args, "restore", /*allowJson=*/false, err, &game)) return 2;
  PosixFileSystem fs;
  return RestoreGame(fs, game.gameDir, out, err);
}

}  // namespace tarvik::cli
