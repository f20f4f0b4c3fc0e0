#include "cli/game_commands.h"

#include <ostream>

#include "cli/help.h"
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

std::string DescribeReadError(const std::exception& e, const std::string& file) {
  if (dynamic_cast<const DamagedFileError*>(&e) != nullptr) return e.what();
  if (const auto* io = dynamic_cast<const InOutError*>(&e)) {
    return "\"" + (io->Path().empty() ? file : io->Path()) + "\": " + e.what();
  }
  return "\"" + file + "\": " + e.what();
}

}  // namespace tarvik::cli
