#pragma once
// Loading a game folder: what the windows and tarvik-ds apply both do before any tick can
// be applied. Enter the folder, check for the front-end file, read it, make the one-time
// back-up of what was read, scan the cars, read the ticks. Runs without windows: what it
// shows on the way goes to an observer, and how it ended comes back as an outcome, which
// each program presents in its own way with the texts below. tarvik-ds check runs the same
// steps as an inspection, which writes nothing and goes on past each problem.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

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
  kEnterGameFolder,  // the folder asked for; with none, the current one, the developer's or the program's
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
  // The folder the program itself lies in, for a start from another folder (a shortcut
  // without a start folder, a command prompt, a launcher, "Run as administrator", which
  // starts in System32): with no folder asked for and no developer's marker, it is the game
  // folder when the current folder is none (holds no "FrontEnd2\FrontEnd.ds") and it is one.
  // Empty: the current folder, whatever it holds.
  std::string programFolder = {};
  // Read TarvikMan.ini's ticks into the car list; off when the caller picks the cars.
  bool readTicks = true;
  // An inspection (tarvik-ds check): nothing is written, so no back-up is made; a step that
  // fails is told to the observer (StepFailed) and the load goes on with the next step that
  // can run; and the car scan reads every car folder's car file, going on past one that
  // does not read and past the store's capacity, and tells the observer what it finds on
  // the way. The outcome is then that of the first step that failed.
  bool inspect = false;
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

  // What an inspection tells besides, as it goes.
  // The front end was read to its last table; stop tells of any bytes after it.
  virtual void FrontEndRead(const EarlyStop& stop) { (void)stop; }
  // A step failed as failed says; the inspection goes on.
  virtual void StepFailed(const LoadOutcome& failed) { (void)failed; }
  // The car scan. A sub-folder of Autos that is no car for the game ("\" in its name).
  virtual void FolderLeftOut(const std::string& name) { (void)name; }
  // A sub-folder of Autos passed over: its EditCar.car is a folder, so it is no car.
  virtual void CarFileIsFolder(const std::string& name) { (void)name; }
  // A car one folder too deep, which the scan does not list.
  virtual void NestedCarFound(const NestedCar& nested) { (void)nested; }
  // A listing of the car folders (kCarFolders) or of the folders under them (kNestedCars)
  // failed with e; the scan goes on with what it has.
  enum class Listing { kCarFolders, kNestedCars };
  virtual void ListingFailed(Listing listing, const std::exception& e) { (void)listing, (void)e; }
  // Every car folder found, however many (the tool lists at most kAddonCarCapacity).
  virtual void CarFoldersListed(const std::vector<std::string>& folders) { (void)folders; }
  // A car file that does not read, with the error; the scan goes on with the next car.
  virtual void CarFileFailed(const std::string& carFile, const std::exception& e) { (void)carFile, (void)e; }
};

// Runs the steps in order and stops at the first that fails (an inspection goes on: see
// GameFolderRequest::inspect). No error leaves it: each is caught and described in the outcome. Writes no file but the one-time back-up, which is
// made only of a front end that reads to its end as a data set (bytes after its last table
// included), from the very bytes that were read: a damaged front end never becomes it.
LoadOutcome LoadGameFolder(FileSystem& fs, const GameFolderRequest& request, GameState game,
                           LoadObserver& observer);

// Reads every car folder's car file as the start-up does, going on after one that does not
// read: the first kStoreCars into store, those past it (more than the tool starts with)
// into a store of their own. failed gets each car file that does not read, with its index
// in folders and its error.
using CarFileFailure = std::function<void(std::size_t index, const std::string& carFile, const std::exception& e)>;
// prints, when given, gets each car file's fingerprint (none for one that does not read).
void ReadEveryCarFile(FileSystem& fs, const std::string& gameDir, const std::vector<std::string>& folders,
                      DescriptionStore& store, const CarFileFailure& failed,
                      std::vector<CarFingerprint>* prints = nullptr);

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
