#pragma once
// Cars from archives (zip, 7z, rar, tar with gzip, xz or bzip2) or folders: each car found
// in them is checked, unpacked into a work folder inside "Autos\" and renamed into place as
// "Autos\<name>" only when the whole archive has passed; and cars removed again. Nothing is
// ever overwritten in place: a car that is replaced or removed goes to the desktop's trash.
//
// A car is a folder that holds EditCar.car (in any letter case), at any depth. It takes
// that folder's name; a car at the archive's top takes the archive's name without its
// extension. A car's files are those under its folder that belong to no deeper car; files in
// no car's folder are left out.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "registration/save_lock.h"

namespace tarvik {

struct InstallOptions {
  bool replace = false;  // a car already in "Autos\" goes to the trash, the new one takes its place
  // The most an archive may unpack to, counted as it unpacks.
  std::uint64_t sizeLimit = std::uint64_t{4} << 30;
  // Unpacked bytes per byte of archive read that mark a bomb, once more than ratioGrace
  // bytes are unpacked (small files of one repeated byte compress that well, and are harmless).
  // Both limits are checked first on the sizes the archive declares, where its format has
  // them, and then on what comes out.
  std::uint64_t ratioLimit = 200;
  std::uint64_t ratioGrace = std::uint64_t{64} << 20;
  // Off when the player set sizeLimit himself (a real car with a large blank texture
  // compresses past the ratio): his limit alone then holds.
  bool ratioCheck = true;
};

// How far an install is, for a progress bar: what it has found and unpacked so far.
struct InstallProgress {
  std::string source;              // the archive or folder, as the caller named it
  std::uint64_t sourceBytes = 0;   // its size (an archive), or 0 when not known (a folder)
  std::uint64_t bytesRead = 0;     // of the archive so far
  std::uint64_t bytesUnpacked = 0;
  int carsFound = 0;
  int carsPlaced = 0;
};

// What to do with a car of the archive whose name a folder in "Autos\" has already.
enum class TakenName {
  kRefuse,   // the whole archive is refused, as InstallOptions::replace unset says
  kReplace,  // the old folder goes to the trash and the new car takes its place
  kSkip,     // this car is left out; the archive's other cars go in
};

// Told as the install goes; called on the caller's thread, often enough to keep a window
// painted (about every megabyte).
class InstallObserver {
 public:
  virtual ~InstallObserver() = default;
  virtual void Progress(const InstallProgress&) {}
  // A car whose name the folder existing (as it is spelt in "Autos\") has, and which is
  // not that folder's copy: asked once per such car, in the archive's order, after every
  // name of the archive has passed its checks and before anything goes in; never when the
  // options say to replace.
  virtual TakenName NameTaken(const std::string& /*existing*/) { return TakenName::kRefuse; }
  // Asked after each Progress and before each car is put in place: true stops the install
  // there (InstallStopped). What was not yet in place goes with the work folder; cars already
  // in place stay.
  virtual bool StopWanted() { return false; }
};

// An install stopped because its observer wanted it stopped.
class InstallStopped : public std::runtime_error {
 public:
  InstallStopped() : std::runtime_error("the install was stopped") {}
};

struct PlacedCar {
  std::string name;    // the folder under "Autos\"
  std::string entry;   // its folder in the archive, "" for the archive's top
  bool replaced = false;        // an older car of that name went to the trash
  std::string replacedFolder;   // that one's folder name as it was
  std::string replacedKeptAt;   // where it went instead of the trash (MoveCarAway), or ""
  std::string trashRefused;     // then why the trash refused it
  // The car was in place already, file for file and byte for byte the archive's (an install
  // killed part way, run again): it was left as it was.
  bool alreadyInstalled = false;

  int files = 0;
  std::uint64_t bytes = 0;
};

struct InstallResult {
  std::string source;
  std::vector<PlacedCar> cars;
  std::vector<std::string> skipped;  // cars whose name was taken, left out (TakenName::kSkip)
  int leftOut = 0;  // files in no car's folder
};

// A refused install: the archive (or folder), the entry and what is wrong with it. Nothing
// of the archive was put in place.
class InstallError : public std::runtime_error {
 public:
  // windowCause: the cause as the windows say it, where the command line's names an option
  // of its own (--replace, --max-size) that the windows don't have; empty: the same.
  InstallError(std::string source, std::string entry, std::string cause, std::string windowCause = {});
  const std::string& Source() const { return source_; }
  const std::string& Entry() const { return entry_; }  // may be empty
  const std::string& Cause() const { return cause_; }
  const std::string& WindowCause() const { return windowCause_.empty() ? cause_ : windowCause_; }

 private:
  std::string source_;
  std::string entry_;
  std::string cause_;
  std::string windowCause_;
};

struct RemovedCar {
  std::string name;  // the folder as it was under "Autos\"
  bool wasTicked = false;
  std::string keptAt;        // where the folder went instead of the trash (MoveCarAway), or ""
  std::string trashRefused;  // then why the trash refused it
};

// Where MoveCarAway put a folder: keptAt is "" for the trash; else the folder's new path
// from the game folder ("TarvikMan removed\Kestrel"), and trashRefused says why.
struct MovedAway {
  std::string keptAt;
  std::string trashRefused;
};

// The folder of the game folder that takes the car folders the desktop's trash refuses. It
// is outside "Autos\", so no scan ever lists what is in it as a car.
inline constexpr const char* kRemovedCarsFolder = "TarvikMan removed";

// Moves a car folder out of "Autos\": to the desktop's trash, or, where the trash refuses it
// (no trash can be made on that disk, or the player said no to deleting it for good), into
// kRemovedCarsFolder under its own name, with " (2)", " (3)", ... when that is taken. Throws
// InOutError naming the folder, with both causes, when neither works: the folder is then
// where it was.
MovedAway MoveCarAway(FileSystem& fs, const std::string& gameDir, const std::string& folder);

// Works on one game under its save lock, taken when it is made (SaveBusyError when another
// save holds it past the wait) and given up when it goes. Making it also removes the work
// folders that killed installs left.
class CarInstaller {
 public:
  CarInstaller(FileSystem& fs, const std::string& gameDir);

  // Installs the cars of one archive or folder. A car of the same name already in "Autos\"
  // whose files are the archive's, byte for byte, is already installed and stays as it is;
  // so running an install again completes one that was killed part way. A folder inside "Autos\" (a pack unpacked one
  // folder too deep) has its cars moved up into place: they are copied, and the folders they
  // came from go to the trash. Throws InstallError, having put nothing in place.
  InstallResult Install(const std::string& source, const InstallOptions& options, InstallObserver& observer);

  // Saves the front end with these cars ticked besides those TarvikMan.ini ticks, as "Apply
  // changes" does. Returns the registered cars in order (k = 1, 2, ...). Errors are
  // SaveDS's; a game that does not load throws std::runtime_error with the load's words.
  std::vector<std::string> SaveTicking(const std::vector<std::string>& names);

  // After cars were replaced: when TarvikMan.ini ticks any of them (by folder name, any
  // letter case), saves the front end with its ticks as "Apply changes" does, so that it
  // describes the new cars at once. Returns the ticked ones it saved for, in list order;
  // empty when none is ticked (nothing is written). Errors are SaveTicking's.
  std::vector<std::string> SaveIfTicked(const std::vector<std::string>& names);

  // Removes cars by folder name (any letter case): their folders go to the trash (or where
  // MoveCarAway puts them), and then the front end is saved without them, their ticks
  // dropped. A name that is no car changes nothing (std::runtime_error). A folder that goes
  // nowhere stays, listed and as it was ticked: the front end is saved without the others
  // first, and then its error is raised.
  std::vector<RemovedCar> Remove(const std::vector<std::string>& names);

  const std::string& GameDir() const { return gameDir_; }

 private:
  FileSystem& fs_;
  std::string gameDir_;
  std::string autos_;
  SaveLock lock_;
};

// The extensions of the archives cars are installed from, in any letter case.
inline constexpr const char* kArchiveExtensions[] = {".zip", ".7z",     ".rar", ".tar",     ".tar.gz", ".tgz",
                                                     ".tar.xz", ".txz", ".tar.bz2", ".tbz2", ".tbz"};

// The archive name without its folder and extension (one of kArchiveExtensions): the name of
// a car at the archive's top.
std::string ArchiveBaseName(const std::string& source);

}  // namespace tarvik
