#pragma once
// tarvikman's command line: an optional game folder, --choose-folder and --scale N, or
// --help, or --version.

#include <string>
#include <vector>

namespace tarvik::app {

inline constexpr const char* kUsage =
    "usage: tarvikman [--choose-folder] [--scale N] [GAMEDIR]\n"
    "Starts Tarvik Manager on the game folder GAMEDIR (the one holding FrontEnd2/FrontEnd.ds),\n"
    "or on the current folder when none is given. With --choose-folder and no GAMEDIR, the\n"
    "game folder is picked in a folder chooser first, which opens at the one picked last.\n"
    "With --scale N (1, 2 or 3) the windows are drawn N times larger, whatever the desktop\n"
    "asks (on Linux; Windows scales the windows itself).\n";

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kWrong };
  Action action = Action::kRun;
  std::string gameDir;  // kRun: the folder named, or empty for the current one
  bool chooseFolder = false;  // kRun: --choose-folder
  std::string scale;          // kRun: N of --scale N, empty when not given
  std::string wrong;    // kWrong: what was wrong, as "tarvikman: ..." prints it
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tarvik::app
