#pragma once
// What the tarvik-ds commands that work on a game folder without loading all of it share
// (restore, check, list): entering the folder named on the command line, their arguments,
// and how a reader's error is put into words.

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "platform/file_system.h"

namespace tarvik::cli {

// Enters dir (a Wine drive path or a POSIX one, any letter case) and sets *gameDir to the
// folder as the file layer names it. On failure prints "<prefix>cannot enter the game
// folder ..." on err and returns false.
bool EnterGameFolder(FileSystem& fs, const std::string& dir, std::string_view prefix, std::ostream& err,
                     std::string* gameDir);

// GAMEDIR and, where the command has it, --json.
struct GameArgs {
  std::string gameDir;
  bool json = false;
};

// Parses the arguments of a command that takes GAMEDIR [--json]. On a wrong argument
// prints it and the command's usage on err and returns false.
bool ParseGameArgs(const Args& args, std::string_view command, bool allowJson, std::ostream& err, GameArgs* out);

// A reader's error in words, naming the file: a damaged file's own message (it names the
// file and the offset), "\"path\": Read beyond end of file", "\"file\": Range check error".
std::string DescribeReadError(const std::exception& e, const std::string& file);

}  // namespace tarvik::cli
