// tarvik-ds apply GAMEDIR [--cars NAME ... | --set NAME]: "Apply changes" without windows.

#include "cli/apply.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "catalogue/car_list.h"
#include "catalogue/car_names.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "cli/help.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "registration/add_tracks.h"
#include "registration/registration_rules.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "sets/car_sets.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

// Starts the messages this command writes to err, warnings and usage errors alike.
constexpr const char* kPrefix = "tarvik-ds apply: ";

// The load without a splash window: a missing "Autos" folder is a warning on err.
class QuietObserver : public LoadObserver {
 public:
  // Keeps a reference to err and no copy, so the stream must outlive the observer.
  explicit QuietObserver(std::ostream& err) : err_(err) {}
  void AutosMissing(const std::string& message) override { err_ << kPrefix << "Warning: " << message << "\n"; }
  void BackUpBlocked(const std::string& message) override { err_ << kPrefix << "warning: " << message << "\n"; }
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}

 private:
  std::ostream& err_;
};

// Ticks the named cars and no other (MatchCarName). The car keeps its folder's own name,
// which is what TarvikMan.ini gets.
bool TickNamed(CarList& cars, const std::vector<std::string>& names, std::ostream& err) {
  // Old ticks go first, so an empty list of names leaves every car unticked and still counts as
  // success. Cars are numbered from 1 to AddonCarCount. A name given twice does no harm, since it
  // sets the same tick again.
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].Selected = false;
  bool allFound = true;
  // A bad name does not end the loop: each one gets its own message in a single run. The ticks may
  // be half set when false is returned, so the caller must not save them.
  for (const std::string& name : names) {
    const CarMatch match = MatchCarName(cars, name);
    if (match.kind == CarMatch::kLeftOut) {
      err << kPrefix << "car folder \"" << name << "\" comes after the " << kAddonCarCapacity
          << " the list holds, so it can't be registered" << kNothingWritten << "\n";
      allFound = false;
    } else if (match.kind == CarMatch::kNone) {
      err << kPrefix << "no car folder \"" << name << "\" with an EditCar.car under " << QuotedPath("Autos\\")
          << kNothingWritten << "\n";
      allFound = false;
    } else if (match.kind == CarMatch::kAmbiguous) {
      err << kPrefix << "\"" << name << "\" names more than one car folder, in letter case only different:";
      for (std::size_t i = 0; i < match.cars.size(); ++i) {
        err << (i ? " and " : " ") << "\"" << cars.AddonCars[match.cars[i]].FolderName << "\"";
      }
      err << "; give the name exactly" << kNothingWritten << "\n";
      allFound = false;
    } else {
      for (std::int32_t car : match.cars) {
        const TAddonCar& c = cars.AddonCars[car];
        if (c.Damaged()) {
          err << kPrefix << "car \"" << c.FolderName << "\" can't be registered: " << c.Damage << kNothingWritten
              << "\n";
          allFound = false;
        }
        // A damaged car is ticked here too, but allFound is false by then and the caller gives up
        // before the save.
        cars.AddonCars[car].Selected = true;
      }
    }
  }
  return allFound;
}

}  // namespace

CarMatch MatchCarName(const CarList& cars, const std::string& name) {
  CarMatch match;
  std::vector<std::int32_t> exact, nearly;
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    const std::string& folder = cars.AddonCars[car].FolderName;
    if (folder == name) exact.push_back(car);
    else if (SameIgnoringCase(folder, name)) nearly.push_back(car);
  }
  // An exact match beats any match in another letter case. With folders "Alpha" and "ALPHA", the
  // name "ALPHA" finds just that one, while "alpha" has no exact match and two near ones, so it is
  // ambiguous and both are returned for the message. With "Bora" alone, "BORA" has one near match
  // and is found.
  match.cars = exact.empty() ? nearly : exact;
  if (!match.cars.empty()) {
    match.kind = exact.empty() && nearly.size() > 1 ? CarMatch::kAmbiguous : CarMatch::kFound;
  } else if (std::find(cars.LeftOut.begin(), cars.LeftOut.end(), name) != cars.LeftOut.end()) {
    // Looked up only when no listed car matches, and by exact spelling. A name found in neither
    // place keeps the default kNone.
    match.kind = CarMatch::kLeftOut;
  }
  return match;
}

namespace {

// The common body of ApplyGame and ApplySet; a null setName means no set was asked for. The order
// matters: the set is looked up, the game loaded, the ticks settled and the warnings given, and
// only then does SaveDS write. Each refusal returns 1 with nothing on out, and 0 means the cars
// are registered.
int Apply(FileSystem& fs, const ApplyRequest& request, const std::string* setName, std::ostream& out,
          std::ostream& err) {
  // A set is read before anything is written, the one-time back-up included.
  std::optional<CarSet> set;
  std::string folder = request.gameDir;
  if (setName != nullptr) {
    // entered once: a relative GAMEDIR would otherwise be looked for inside itself
    if (!EnterGameFolder(fs, request.gameDir, kPrefix, err, &folder)) return 1;
    const std::string& dir = folder;
    try {
      set = FindSet(fs, dir, *setName);
    } catch (const std::exception& e) {
      err << kPrefix << ErrorText(e) << kNothingWritten << "\n";
      return 1;
    }
  }
  // A set counts as picking cars, so the ticks in TarvikMan.ini do not decide what gets
  // registered.
  const bool pickCars = request.pickCars || set.has_value();

  std::string gameDir;
  DataSet ds;
  CarList cars;
  DescriptionStore store;
  QuietObserver observer(err);
  // Fills gameDir, ds, cars and store for the steps below. The ticks are read from TarvikMan.ini
  // only if the request picks no cars; otherwise TickNamed sets them.
  LoadOutcome loaded = LoadGameFolder(fs, {.folder = folder, .readTicks = !pickCars},
                                      {gameDir, ds, cars, store}, observer);
  if (!loaded.Loaded()) {
    err << kPrefix << ConsoleMessage(loaded) << "\n";
    return 1;
  }

  if (pickCars) {
    std::vector<std::string> folders;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) folders.push_back(cars.AddonCars[car].FolderName);
    // A full name typed for a folder listed by its short name is that folder's name by now.
    std::vector<std::string> named = NamesOfCarFolders(fs, gameDir, folders, request.cars);
    if (set) {
      // The set's cars that are installed; the others are named and left out.
      named.clear();
      std::vector<std::string> missing;
      for (const std::string& car : set->cars) {
        if (std::optional<std::string> folder = CarFolderName(fs, car)) named.push_back(*folder);
        else missing.push_back(car);
      }
      named = NamesOfCarFolders(fs, gameDir, folders, named);
      // Only names that match nothing are dropped, and the test also moves them to missing for the
      // message below. Names that are ambiguous or past the list's capacity stay in, so TickNamed
      // refuses the whole apply over them.
      std::erase_if(named, [&](const std::string& name) {
        if (MatchCarName(cars, name).kind != CarMatch::kNone) return false;
        missing.push_back(name);
        return true;
      });
      for (const std::string& car : missing) {
        err << kPrefix << "car \"" << car << "\" of set \"" << set->name << "\" is not installed; it is left out\n";
      }
    }
    // TickNamed has already said what is wrong with each name, so nothing is added here.
    if (!TickNamed(cars, named, err)) return 1;
    // A damaged car can't be named, so the tick TarvikMan.ini holds of it stays.
    bool anyDamaged = false;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) anyDamaged = anyDamaged || cars.AddonCars[car].Damaged();
    if (anyDamaged) {
      try {
        // The file's ticks are read into a copy, so the cars just picked are not disturbed.
        CarList saved = cars;
        // The copy starts without ticks, so those it has after ReadINI come from the file.
        for (std::int32_t car = 1; car <= saved.AddonCarCount; ++car) saved.AddonCars[car].Selected = false;
        ReadINI(fs, gameDir, saved);
        for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
          // Only damaged cars take over the file's tick. If the file ticks Bora (damaged) and
          // Cirrus, then "--cars Alpha" ends with Alpha and Bora ticked and Cirrus not.
          if (cars.AddonCars[car].Damaged()) cars.AddonCars[car].Selected = saved.AddonCars[car].Selected;
        }
      } catch (const std::exception& e) {
        // Going on without the file's ticks would make the save drop the damaged cars' ticks, so a
        // read error refuses the apply.
        err << kPrefix << DescribeReadError(e, kSelectionFileName) << kNothingWritten << "\n";
        return 1;
      }
    }
  } else {
    // The ticks the save writes back are the cars ticked now: say which lines go.
    try {
      // This has to run before SaveDS, which rewrites the file these lines stand in.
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
    // The tick is left set so that the save writes it back. Damage is tested first, so a damaged
    // car at position 16 or 42 gets this warning and not the note.
    if (c.Selected && c.Damaged()) {
      err << kPrefix << "warning: car " << car << " (" << c.FolderName << ") is ticked, but it is not registered: "
          << c.Damage << "; " << QuotedPath(kSelectionFileName) << " keeps the tick until the car is mended\n";
    } else if (c.Selected && IsNeverRegistered(car)) {
      err << kPrefix << "note: car " << car << " (" << cars.AddonCars[car].FolderName
          << ") is ticked, but the cars at list positions 16 and 42 are never registered\n";
    }
  }

  SaveOutcome saved;
  try {
    saved = SaveDS(fs, gameDir, ds, cars, store);
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on " << QuotedPath(e.LockFile()) << " is held)\n";
    return 1;
  } catch (const RangeError& e) {
    // Names the table that is too small, as in "table 10 has 4 rows; the cars need 5". It can be
    // empty, and then the brackets are left out.
    std::string why = FrontEndShortfall(ds);
    err << kPrefix << "registering the cars in " << QuotedPath(kFrontEndFile) << ": " << e.what();
    if (!why.empty()) err << " (" << why << ")";
    err << kNothingWritten << "\n";
    return 1;
  } catch (const SaveError& e) {
    // Say which file failed, and what became of the two.
    // (A new file that its folder refused names that folder first: it is the cause.)
    if (e.Path().ends_with(kSaveLockFile)) {
      // The lock and the ticks file are recognised by the end of the path, because the path may
      // include the game folder. A path that fits none of the three files is reported as the game
      // folder itself.
      err << kPrefix << "taking the save lock " << QuotedPath(e.Path()) << ": " << CauseText(e);
    } else if (e.Path().ends_with(kSelectionFileName)) {
      // If the front-end file is already saved, the step that failed was putting the new ticks
      // file in place of the old one; before that, it was still being written.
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
    // The number printed is the place among the registered cars, not in the list. With twenty cars
    // ticked, car 16 is skipped, so car 17 is printed as 16 and there are 19 lines.
    out << i + 1 << "\t" << cars.AddonCars[registered[i]].FolderName << "\n";
  }
  // Both files are saved by now, so this is a warning and the exit code stays 0.
  if (!saved.appliedSetProblem.empty()) err << kPrefix << "warning: the cars are registered, but " << saved.appliedSetProblem << "\n";
  return 0;
}

}  // namespace

int ApplyGame(FileSystem& fs, const ApplyRequest& request, std::ostream& out, std::ostream& err) {
  return Apply(fs, request, nullptr, out, err);
}

int ApplySet(FileSystem& fs, const std::string& gameDir, const std::string& setName, std::ostream& out,
             std::ostream& err) {
  // The list of cars is empty because Apply fills in the names from the set.
  return Apply(fs, {gameDir, true, {}}, &setName, out, err);
}

// Returns 2 for a misused command line, before any file is touched, and otherwise the result of
// the apply. Parsing stops at the first mistake, so one message is shown.
int RunApply(const Args& args, std::ostream& out, std::ostream& err) {
  ApplyRequest request;
  std::string setName;
  std::string wrong;
  for (std::size_t i = 0; i < args.size() && wrong.empty(); ++i) {
    const std::string& a = args[i];
    // Recognised only before "--cars"; after it, "--set" is read as a car name like any other
    // word. The set's name is the next word whatever it starts with, and ++i keeps the loop from
    // reading it again.
    if (a == "--set" && !request.pickCars) {
      if (request.gameDir.empty()) wrong = "GAMEDIR comes before \"--set\"";
      else if (!setName.empty()) wrong = "one set at a time";
      else if (i + 1 >= args.size() || args[i + 1].empty()) wrong = "\"--set\" needs the set's name";
      else setName = args[++i];
    } else if (request.pickCars) {
      // every word after --cars is a folder name, but a second --cars is a slip
      if (a == "--cars") wrong = "\"--cars\" is given twice; name all the cars after one \"--cars\"";
      else request.cars.push_back(NameFromArgument(a));  // list --json's \xNN back to bytes
    } else if (a == "--cars") {
      if (request.gameDir.empty()) wrong = "GAMEDIR comes before \"--cars\"";
      // No name has to follow: "G --cars" alone is valid and unticks every car.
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
  // Catches "G --set S --cars", where both were accepted in turn by the loop.
  if (wrong.empty() && request.pickCars && !setName.empty()) wrong = "either \"--set\" or \"--cars\", not both";
  if (!wrong.empty()) {
    err << kPrefix << wrong << "\nusage: " << CommandUsage("apply") << "\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  // An empty setName means "--set" was not given, since the loop refuses an empty name. The file
  // layer is owned by files and lives until this call returns.
  return setName.empty() ? ApplyGame(fs, request, out, err) : ApplySet(fs, request.gameDir, setName, out, err);
}

}  // namespace tarvik::cli
