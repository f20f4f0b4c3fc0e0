/*
 * Holds the steps shared by commands that work on a game folder: reading the arguments, entering
 * the folder, and looking for problems in its files. ReadFrontEndProblem takes no folder and
 * relies on the current one, so EnterGameFolder has to come first. The first two functions write
 * their errors to err, while the checks return text for the caller to print.
 */
#include "cli/game_commands.h"

#include <memory>
#include <ostream>

#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/selection_file.h"
#include "cli/help.h"
#include "cli/text_format.h"
#include "platform/path_text.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

// The folder is read back after the change, so *gameDir gets the file system's own form of dir. If
// either call throws InOutError, *gameDir keeps its old value.
bool EnterGameFolder(FileSystem& fs, const std::string& dir, std::string_view prefix, std::ostream& err,
                     std::string* gameDir) {
  try {
    fs.SetCurrentDir(dir);
    *gameDir = fs.GetCurrentDir();
    return true;
  } catch (const InOutError& e) {
    err << prefix << "cannot enter the game folder \"" << dir << "\": " << e.what() << "\n";
    return false;
  }
}

// out->gameDir must be empty on entry, or the first folder named would count as a second one.
// After a failure it is empty again.
bool ParseGameArgs(const Args& args, std::string_view command, bool allowJson, std::ostream& err, GameArgs* out) {
  const std::string prefix = "tarvik-ds " + std::string(command) + ": ";
  bool ok = true;
  for (const std::string& a : args) {
    if (allowJson && a == "--json") {
      out->json = true;
    } else if (!a.empty() && a[0] == '-') {
      err << prefix << "unknown option \"" << a << "\"\n";
      ok = false;
      break;
    } else if (a.empty()) {
      // An empty name needs its own error: gameDir being empty means "none yet", so it would
      // otherwise be passed over.
      err << prefix << "the game folder named is empty\n";
      ok = false;
      break;
    } else if (out->gameDir.empty()) {
      out->gameDir = a;
    } else {
      err << prefix << "one game folder at a time, not \"" << out->gameDir << "\" and \"" << a << "\"\n";
      ok = false;
      break;
    }
  }
  if (ok && out->gameDir.empty()) {
    err << prefix << "no GAMEDIR given\n";
    ok = false;
  }
  if (!ok) {
    out->gameDir.clear();
    err << "usage: " << CommandUsage(command) << "\n";
  }
  return ok;
}

std::vector<std::string> UnusedTickWarnings(FileSystem& fs, const std::string& gameDir, const CarList& cars,
                                            std::string_view tail) {
  std::string path;
  JoinChild(gameDir, kSelectionFileName, &path);
  std::vector<std::string> warnings;
  // No selection file means no ticks, and so no warnings.
  if (!EntryExists(fs, path)) return warnings;
  for (const UnusedLine& u : UnusedLines(fs.ReadWholeFile(path), cars)) {
    warnings.push_back(QuotedPath(kSelectionFileName) + " line " + std::to_string(u.line) + " " +
                       QuotedLine(u.text) + " ticks no car: " + u.why + std::string(tail));
  }
  return warnings;
}

std::string DescribeReadError(const std::exception& e, const std::string& file) { return ErrorText(e, file); }

// An empty result means no problem. If the file is not there or the parser throws, *stop is left
// untouched.
std::string ReadFrontEndProblem(FileSystem& fs, DataSet& ds, EarlyStop* stop) {
  if (!EntryExists(fs, kFrontEndFile)) return QuotedPath(kFrontEndFile) + " not found: the tool does not start in this folder";
  try {
    *stop = ParseDS(fs.ReadWholeFile(kFrontEndFile), ds, kFrontEndFile);
    if (!stop->stopped) return {};
    return QuotedPath(kFrontEndFile) + " cannot be read to its end: " + stop->Describe();
  } catch (const std::exception& e) {
    return DescribeReadError(e, kFrontEndFile);
  }
}

// The callback only notes the error and neither rethrows nor stops, so each failure reported adds
// one line.
std::vector<std::string> CarFileProblems(FileSystem& fs, const std::string& gameDir,
                                         const std::vector<std::string>& folders, DescriptionStore& store) {
  std::vector<std::string> problems;
  ReadEveryCarFile(fs, gameDir, folders, store, [&](std::size_t, const std::string& carFile, const std::exception& e) {
    problems.push_back(DescribeReadError(e, carFile));
  });
  return problems;
}

}  // namespace tarvik::cli
