#pragma once
// The sub-commands of tarvik-ds. Each takes its own arguments (after the command name),
// prints to out and err, and returns the process exit code.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace tarvik {
class FileSystem;
}

namespace tarvik::cli {

using Args = std::vector<std::string>;

// The whole command line after the program's name: picks the command and runs it. An error
// leaving the command is printed as "tarvik-ds COMMAND: " and what is wrong. Returns the
// exit code.
int RunTarvikDs(const Args& args, std::ostream& out, std::ostream& err);  // run.cpp

int RunDump(const Args& args, std::ostream& out, std::ostream& err);     // dump.cpp
int RunRewrite(const Args& args, std::ostream& out, std::ostream& err);  // dump.cpp
int RunDemo(const Args& args, std::ostream& out, std::ostream& err);     // demo.cpp
int RunApply(const Args& args, std::ostream& out, std::ostream& err);    // apply.cpp
int RunRestore(const Args& args, std::ostream& out, std::ostream& err);  // restore.cpp
int RunCheck(const Args& args, std::ostream& out, std::ostream& err);    // check.cpp
int RunList(const Args& args, std::ostream& out, std::ostream& err);     // list.cpp
int RunDiff(const Args& args, std::ostream& out, std::ostream& err);     // diff.cpp
// The game-folder commands on a given file layer, for tests that fail chosen calls.
int RestoreGame(FileSystem& fs, const std::string& gameDir, std::ostream& out, std::ostream& err);
// restore's options: none, --force (a back-up of another version of the game is put back
// all the same) or --refresh-backup (the current front end becomes the back-up).
enum class RestoreMode { kRestore, kForce, kRefreshBackUp };
int RestoreGame(FileSystem& fs, const std::string& gameDir, RestoreMode mode, std::ostream& out, std::ostream& err);
int CheckGame(FileSystem& fs, const std::string& gameDir, std::ostream& out, std::ostream& err);
int ListGame(FileSystem& fs, const std::string& gameDir, bool json, std::ostream& out, std::ostream& err);

int RunInstall(const Args& args, std::ostream& out, std::ostream& err);  // install.cpp
int RunRemove(const Args& args, std::ostream& out, std::ostream& err);   // install.cpp

// tarvik-ds install's arguments.
struct InstallArgs {
  std::string gameDir;
  std::vector<std::string> sources;  // archives and folders, as named
  bool replace = false;
  bool tick = false;
  bool json = false;
  std::uint64_t sizeLimit = 0;  // 0: the engine's own
};
int InstallGame(FileSystem& fs, const InstallArgs& args, std::ostream& out, std::ostream& err);
int RemoveGameCars(FileSystem& fs, const std::string& gameDir, const std::vector<std::string>& names, bool json,
                   std::ostream& out, std::ostream& err);

int RunSets(const Args& args, std::ostream& out, std::ostream& err);  // sets.cpp

// tarvik-ds sets's arguments: the list of sets, or one change to them.
struct SetsArgs {
  enum Action { kList, kSave, kDelete, kExport, kImport };
  std::string gameDir;
  Action action = kList;
  std::string name;  // --save, --delete, --export; --import's --as
  std::string file;  // --export, --import; as named on the command line
  bool json = false;
  bool pickCars = false;  // --save --cars: these instead of TarvikMan.ini's ticks
  std::vector<std::string> cars;
};
int SetsGame(FileSystem& fs, const SetsArgs& args, std::ostream& out, std::ostream& err);

int RunDumpCar(const std::string& file, std::ostream& out, std::ostream& err);  // dump_car.cpp

}  // namespace tarvik::cli
