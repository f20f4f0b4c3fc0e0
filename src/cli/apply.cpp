// tarvik-ds apply GAMEDIR [--cars NAME ...]: "Apply changes" without windows.

#include "cli/apply.h"

#include <algorithm>
#include <ostream>

#include "catalogue/car_list.h"
#include "catalogue/car_names.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "registration/add_tracks.h"
#include "registration/registration_rules.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

constexpr const char* kPrefix = "tarvik-ds apply: ";

// The load without a splash window: a missing "Autos" folder is a warning on err.
class QuietObserver : public LoadObserver {
 public:
  explicit QuietObserver(std::ostream& err) : err_(err) {}
  void AutosMissing(const std::string& message) override { err_ << kPrefix << "Warning: " << message << "\n"; }
  void BackUpBlocked(const std::string& message) override { err_ << kPrefix << "warning: " << message << "\n"; }
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}

 private:
  std::ostream& err_;
};

// Ticks the named cars and no other. A name is the folder of that name, or else the one
// folder whose name differs from it only in letter case (a full name typed for a folder
// listed by its short name is that folder's name by now); two such folders make it
// ambiguous. The car keeps its folder's own name, which is what TarvikMan.ini gets.
bool TickNamed(CarList& cars, const std::vector<std::string>& names, std::ostream& err) {
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].Selected = false;
  bool allFound = true;
  for (const std::string& name : names) {
    std::vector<std::int32_t> exact, nearly;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
      const std::string& folder = cars.AddonCars[car].FolderName;
      if (folder == name) exact.push_back(car);
      else if (SameIgnoringCase(folder, name)) nearly.push_back(car);
    }
    const std::vector<std::int32_t>& found = exact.empty() ? nearly : exact;
    if (found.empty() && std::find(cars.LeftOut.begin(), cars.LeftOut.end(), name) != cars.LeftOut.end()) {
      err << kPrefix << "car folder \"" << name << "\" comes after the " << kAddonCarCapacity
          << " the list holds, so it can't be registered" << kNothingWritten << "\n";
      allFound = false;
    } else if (found.empty()) {
      err << kPrefix << "no car folder \"" << name << "\" with an EditCar.car under " << QuotedPath("Autos\\")
          << kNothingWritten << "\n";
      allFound = false;
    } else if (exact.empty() && nearly.size() > 1) {
      err << kPrefix << "\"" << name << "\" names more than one car folder, in letter case only different:";
      for (std::size_t i = 0; i < nearly.size(); ++i) {
        err << (i ? " and " : " ") << "\"" << cars.AddonCars[nearly[i]].FolderName << "\"";
      }
      err << "; give the name exactly" << kNothingWritten << "\n";
      allFound = false;
    } else {
      for (std::int32_t car : found) {
        const TAddonCar& c = cars.AddonCars[car];
        if (c.Damaged()) {
          err << kPrefix << "car \"" << c.FolderName << "\" can't be registered: " << c.Damage << kNothingWritten
              << "\n";
          allFound = false;
        }
        cars.AddonCars[car].Selected = true;
      }
    }
  }
  return allFound;
}

}  // namespace

int ApplyGame(FileSystem& fs, const ApplyRequest& request, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  DataSet ds;
  CarList cars;
  DescriptionStore store;
  QuietObserver observer(err);
  LoadOutcome loaded = LoadGameFolder(fs, {.folder = request.gameDir, .readTicks = !request.pickCars},
                                      {gameDir, ds, cars, store}, observer);
  if (!loaded.Loaded()) {
    err << kPrefix << ConsoleMessage(loaded) << "\n";
    return 1;
  }

  if (request.pickCars) {
    std::vector<std::string> folders;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) folders.push_back(cars.AddonCars[car].FolderName);
    if (!TickNamed(cars, NamesOfCarFolders(fs, gameDir, folders, request.cars), err)) return 1;
    // A damaged car can't be named, so the tick TarvikMan.ini holds of it stays.
    bool anyDamaged = false;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) anyDamaged = anyDamaged || cars.AddonCars[car].Damaged();
    if (anyDamaged) {
      try {
        CarList saved = cars;
        for (std::int32_t car = 1; car <= saved.AddonCarCount; ++car) saved.AddonCars[car].Selected = false;
        ReadINI(fs, gameDir, saved);
        for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
          if (cars.AddonCars[car].Damaged()) cars.AddonCars[car].Selected = saved.AddonCars[car].Selected;
        }
      } catch (const std::exception& e) {
        err << kPrefix << DescribeReadError(e, kSelectionFileName) << kNothingWritten << "\n";
        return 1;
      }
    }
  } else {
    // The ticks the save writes back are the cars ticked now: say which lines go.
    try {
      for (const std::string& w : UnusedTickWarnings(fs, gameDir, cars, "; this save drops it")) {
        err << kPrefix << "warning: " << w << "\n";
      }
    } catch (const std::exception& e) {
      err << kPrefix << DescribeReadError(e, kSelectionFileName) << kNothingWritten << "\n";
      return 1;
    }
  }

  if (!cars.LeftOut.empty()) err << kPrefix << "warning: " << LeftOutCarsText(cars) << "; none of them is registered\n";
  if (loaded.stop.trailingBytes > 0) {
    err << kPrefix << "note: " << QuotedPath(kFrontEndFile) << " has " << loaded.stop.DescribeTrailing()
        << "; no table holds them, and the new file is written without them\n";
  }
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    const TAddonCar& c = cars.AddonCars[car];
    if (c.Selected && c.Damaged()) {
      err << kPrefix << "warning: car " << car << " (" << c.FolderName << ") is ticked, but it is not registered: "
          << c.Damage << "; " << QuotedPath(kSelectionFileName) << " keeps the tick until the car is mended\n";
    } else if (c.Selected && IsNeverRegistered(car)) {
      err << kPrefix << "note: car " << car << " (" << cars.AddonCars[car].FolderName
          << ") is ticked, but the cars at list positions 16 and 42 are never registered\n";
    }
  }

  try {
    SaveDS(fs, gameDir, ds, cars, store);
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on " << QuotedPath(e.LockFile()) << " is held)\n";
    return 1;
  } catch (const RangeError& e) {
    std::string why = FrontEndShortfall(ds);
    err << kPrefix << "registering the cars in " << QuotedPath(kFrontEndFile) << ": " << e.what();
    if (!why.empty()) err << " (" << why << ")";
    err << kNothingWritten << "\n";
    return 1;
  } catch (const SaveError& e) {
    // Say which file failed, and what became of the two.
    // (A new file that its folder refused names that folder first: it is the cause.)
    if (e.Path().ends_with(kSaveLockFile)) {
      err << kPrefix << "taking the save lock " << QuotedPath(e.Path()) << ": " << CauseText(e);
    } else if (e.Path().ends_with(kSelectionFileName)) {
      err << kPrefix << (e.FrontEndSaved() ? "replacing " : "writing ") << QuotedPath(kSelectionFileName) << ": "
          << CauseText(e);
    } else if (e.Path() == kFrontEndFile) {
      err << kPrefix << "writing " << QuotedPath(kFrontEndFile) << ": " << CauseText(e);
    } else {
      err << kPrefix << "entering the game folder " << QuotedPath(e.Path()) << ": " << CauseText(e);
    }
    if (e.FrontEndSaved()) {
      err << "; " << QuotedPath(kFrontEndFile) << " was saved, but " << QuotedPath(kSelectionFileName)
          << " still names the cars ticked before: the two disagree until the next apply\n";
    } else {
      err << kNothingWritten << "\n";
    }
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << DescribeReadError(e, kFrontEndFile) << "\n";
    return 1;
  }

  const std::vector<std::int32_t> registered = RegisteredCars(cars);
  for (std::size_t i = 0; i < registered.size(); ++i) {
    out << i + 1 << "\t" << cars.AddonCars[registered[i]].FolderName << "\n";
  }
  return 0;
}

int RunApply(const Args& args, std::ostream& out, std::ostream& err) {
  ApplyRequest request;
  std::string wrong;
  for (std::size_t i = 0; i < args.size() && wrong.empty(); ++i) {
    const std::string& a = args[i];
    if (request.pickCars) {
      // every word after --cars is a folder name, but a second --cars is a slip
      if (a == "--cars") wrong = "\"--cars\" is given twice; name all the cars after one \"--cars\"";
      else request.cars.push_back(NameFromArgument(a));  // list --json's \xNN back to bytes
    } else if (a == "--cars") {
      if (request.gameDir.empty()) wrong = "GAMEDIR comes before \"--cars\"";
      request.pickCars = true;
    } else if (!a.empty() && a[0] == '-') {
      wrong = "unknown option \"" + a + "\"";
    } else if (a.empty()) {
      wrong = "the game folder named is empty";
    } else if (request.gameDir.empty()) {
      request.gameDir = a;
    } else {
      wrong = "one game folder at a time, not \"" + request.gameDir + "\" and \"" + a +
              "\" (car names come after \"--cars\")";
    }
  }
  if (wrong.empty() && request.gameDir.empty()) wrong = "no GAMEDIR given";
  if (!wrong.empty()) {
    err << kPrefix << wrong << "\nusage: tarvik-ds apply GAMEDIR [--cars NAME ...]\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  return ApplyGame(fs, request, out, err);
}

}  // namespace tarvik::cli
