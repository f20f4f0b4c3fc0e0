#include "cli/game_commands.h"

#include <ostream>

#include "catalogue/selection_file.h"
#include "cli/help.h"
#include "cli/text_format.h"
#include "util/errors.h"

namespace tarvik::cli {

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

bool ParseGameArgs(const Args& args, std::string_view command, bool allowJson, std::ostream& err, GameArgs* out) {
  for (const std::string& a : args) {
    if (allowJson && a == "--json") {
      out->json = true;
    } else if (out->gameDir.empty() && !a.empty() && a[0] != '-') {
      out->gameDir = a;
    } else {
      err << "tarvik-ds " << command << ": unexpected argument \"" << a << "\"\n";
      out->gameDir.clear();
      break;
    }
  }
  if (out->gameDir.empty()) {
    err << "usage: " << CommandUsage(command) << "\n";
    return false;
  }
  return true;
}

std::vector<std::string> UnusedTickWarnings(FileSystem& fs, const std::string& gameDir, const CarList& cars,
                                            std::string_view tail) {
  std::string path;
  JoinChild(gameDir, kSelectionFileName, &path);
  std::vector<std::string> warnings;
  if (!fs.FileExists(path)) return warnings;
  for (const UnusedLine& u : UnusedLines(fs.ReadWholeFile(path), cars)) {
    warnings.push_back("\"" + std::string(kSelectionFileName) + "\" line " + std::to_string(u.line) + " " +
                       QuotedLine(u.text) + " ticks no car: " + u.why + std::string(tail));
  }
  return warnings;
}

std::string DescribeReadError(const std::exception& e, const std::string& file) {
  if (dynamic_cast<const DamagedFileError*>(&e) != nullptr) return e.what();
  if (const auto* io = dynamic_cast<const InOutError*>(&e)) {
    return "\"" + (io->Path().empty() ? file : io->Path()) + "\": " + e.what();
  }
  return "\"" + file + "\": " + e.what();
}

}  // namespace tarvik::cli
