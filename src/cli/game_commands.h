#pragma once
// What the tarvik-ds commands that work on a game folder share: entering the folder named
// on the command line, their arguments, the ticks TarvikMan.ini holds in vain, and how a
// reader's error is put into words.

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "cli/commands.h"
#include "dataset/reader.h"
#include "platform/file_system.h"
#include "startup/error_text.h"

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

// A warning for each line of gameDir's TarvikMan.ini that ticks none of the cars, ending
// in tail: "\"TarvikMan.ini\" line 6 \"Bora\" ticks no car: it stands outside a car
// section: the empty line 5 ended the section" + tail. None when there is no such file.
// Errors of the file layer are raised.
std::vector<std::string> UnusedTickWarnings(FileSystem& fs, const std::string& gameDir, const CarList& cars,
                                            std::string_view tail);

// A reader's error in words, naming the file (ErrorText): a damaged file's own message,
// "\"path\": Read beyond end of file at offset 5000 (...)", "\"file\": Range check error
// at offset 99 (...)".
std::string DescribeReadError(const std::exception& e, const std::string& file);

// Reads the front end into ds as the start-up does. Returns "" when all of it was read,
// else what stops the tool, naming the file and the offset. *stop gets how the reading
// ended (trailing bytes included).
std::string ReadFrontEndProblem(FileSystem& fs, DataSet& ds, EarlyStop* stop);

// Reads every car's EditCar.car as the start-up does, going on after one that does not read;
// one text for each of those, naming its file and offset. The first 256 cars go into store,
// the rest (more than the tool starts with) are read all the same.
std::vector<std::string> CarFileProblems(FileSystem& fs, const std::string& gameDir,
                                         const std::vector<std::string>& folders, DescriptionStore& store);

// How to make the current front end the back-up (restore --refresh-backup), and that it
// runs only while no car is registered; registered: whether cars are registered now.
std::string RefreshBackUpAdvice(bool registered);  // restore.cpp

}  // namespace tarvik::cli
