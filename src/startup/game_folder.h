#pragma once
// Loading a game folder: what the windows and tarvik-ds apply both do before any tick can
// be applied. Enter the folder, check for the front-end file, read it, make the one-time
// back-up of what was read, scan the cars, read the ticks. Runs without windows: what it
// shows on the way goes to an observer, and how it ended comes back as an outcome, which
// each program presents in its own way with the texts below.

#include <exception>
#include <string>

#include "catalogue/car_list.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "dataset/model.h"
#include "dataset/reader.h"
#include "platform/file_system.h"

namespace tarvik {

inline constexpr const char* kDeveloperMarker = "vexel.dev";
inline constexpr const char* kDeveloperGameDir = "C:\\Brennvale";
inline constexpr const char* kFrontEndBackup = "FrontEnd2\\FrontEnd.bak";

// The steps, in the order they run.
enum class LoadStep {
  kEnterGameFolder,  // the folder asked for; with none, the current one or the developer's
  kCheckFrontEnd,    // "FrontEnd2\FrontEnd.ds" is there
  kReadFrontEnd,     // OpenDS
  kBackUp,           // the one-time back-up, of a front end read to its end; a failed copy is tried next time
  kScanCars,         // SearchAutos
  kReadTicks,        // ReadINI
  kDone,
};

enum class LoadProblem {
  kNone,
  kMissing,       // the front-end file is not there; nothing was read or copied
  kStoppedEarly,  // the reader stopped at a value tag it does not know; writing back would lose the rest
  kDamaged,       // a file the format cannot carry on from (DamagedFileError)
  kError,         // any other error the step raised: I/O, range, overflow
};

struct LoadOutcome {
  LoadStep step = LoadStep::kDone;  // the step that failed; kDone when none did
  LoadProblem problem = LoadProblem::kNone;
  std::string gameDir;  // the game folder once entered, else empty
  // The file or folder the problem concerns, as the error names it (may be empty). For a
  // folder that could not be entered, the folder asked for.
  std::string file;
  std::string what;           // the error's own message, with the file layer's hint (MessageWithHint)
  std::string text;           // the error as the player reads it (ErrorText): file, offset, what
  std::string car;            // kScanCars: the progress caption of the car being read, if any
  EarlyStop stop;             // how the front end's reading ended: kStoppedEarly, or bytes after its last table
  std::exception_ptr error;   // kDamaged, kError: the error itself, to raise again

  bool Loaded() const { return problem == LoadProblem::kNone; }
};

struct GameFolderRequest {
  // The game folder. Empty: the current folder, or "C:\Brennvale" when the current folder
  // holds the developer's marker "vexel.dev" (the windows' start-up).
  std::string folder;
  // Read TarvikMan.ini's ticks into the car list; off when the caller picks the cars.
  bool readTicks = true;
};

// Where the loaded game goes: the program's own state.
struct GameState {
  std::string& gameDir;
  DataSet& ds;
  CarList& cars;
  DescriptionStore& store;
};

// What the load shows while it runs: the car scan's progress, and the start of each step.
class LoadObserver : public ScanObserver {
 public:
  virtual void StepStarting(LoadStep) {}
  // The one-time back-up can't be made while something else holds its name (a folder): the
  // load goes on, and the player is told why there is no back-up (BackUpBlockedText).
  virtual void BackUpBlocked(const std::string& message) { (void)message; }
};

// Runs the steps in order and stops at the first that fails. No error leaves it: each is
// caught and described in the outcome. Writes no file but the one-time back-up, which is
// made only of a front end that reads to its end as a data set (bytes after its last table
// included), from the very bytes that were read: a damaged front end never becomes it.
LoadOutcome LoadGameFolder(FileSystem& fs, const GameFolderRequest& request, GameState game,
                           LoadObserver& observer);

// The texts of a load that failed.

// The back-up's name is taken by a folder: what the player is told.
std::string BackUpBlockedText();

inline constexpr const char* kFrontEndMissing =
    "\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder.";
// What tarvik-ds says after a refusal. The one-time back-up may have been made before it:
// the two files the tool writes are what is certain.
inline constexpr const char* kNothingWritten = "; FrontEnd.ds and TarvikMan.ini were left unchanged";

// The message the windows show before the program ends, for kMissing, kStoppedEarly and
// kDamaged, and for a game folder named on the command line that can't be entered. (Other
// errors are raised again and reported as any error escaping start-up.)
std::string WindowMessage(const LoadOutcome& outcome);

// The line tarvik-ds prints, after its own prefix, for any failed load.
std::string ConsoleMessage(const LoadOutcome& outcome);

}  // namespace tarvik
