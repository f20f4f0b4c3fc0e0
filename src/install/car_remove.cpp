// Saving the front end from CarInstaller, under the lock it holds: the ticks of new cars,
// and cars removed.

#include <map>
#include <memory>

#include "catalogue/car_names.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "install/car_install.h"
#include "install/entry_names.h"
#include "platform/path_text.h"
#include "registration/add_tracks.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// Loading calls for an observer, but a save has nobody to show progress to, so all three callbacks
// do nothing; failure reaches Load through the returned outcome instead.
class SilentLoad : public LoadObserver {
 public:
  void AutosMissing(const std::string&) override {}
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}
};

// The game as the tool loads it at start-up, ticks and all.
struct LoadedGame {
  std::string gameDir;
  DataSet ds;
  CarList cars;
  // Descriptions are filed under a car's number in cars, so the two must be saved as a pair;
  // Remove builds a new pair once the numbers shift.
  std::unique_ptr<DescriptionStore> store = std::make_unique<DescriptionStore>();
};

// Fills game or throws. A stored exception is rethrown as it was, keeping its type for callers
// that catch InOutError; any other failed outcome becomes a runtime_error with the console's text.
void Load(FileSystem& fs, const std::string& folder, LoadedGame& game) {
  SilentLoad observer;
  const LoadOutcome outcome =
      LoadGameFolder(fs, {.folder = folder, .readTicks = true}, {game.gameDir, game.ds, game.cars, *game.store}, observer);
  if (outcome.Loaded()) return;
  if (outcome.error) std::rethrow_exception(outcome.error);
  throw std::runtime_error(ConsoleMessage(outcome));
}

std::string NoSuchCarText(const std::string& name) {
  return "no car folder \"" + name + "\" with an EditCar.car under " + QuotedPath(std::string(kAutosFolder) + "\\") +
         "; nothing was changed";
}

}  // namespace

// Reloads the game from disk, adds ticks and saves. Ticks already set stay set, names that match
// no car are passed over, and the result lists every registered car, not just the names given.
std::vector<std::string> CarInstaller::SaveTicking(const std::vector<std::string>& names) {
  LoadedGame game;
  Load(fs_, gameDir_, game);
  // Cars are numbered from 1 up to and including AddonCarCount.
  for (std::int32_t car = 1; car <= game.cars.AddonCarCount; ++car) {
    for (const std::string& name : names) {
      if (FoldCase(game.cars.AddonCars[car].FolderName) == FoldCase(name)) game.cars.AddonCars[car].Selected = true;
    }
  }
  SaveDSLocked(fs_, game.gameDir, game.ds, game.cars, *game.store, lock_);
  std::vector<std::string> registered;
  for (std::int32_t car : RegisteredCars(game.cars)) registered.push_back(game.cars.AddonCars[car].FolderName);
  return registered;
}

// Saves again only when at least one of the named cars is already ticked, and changes no tick
// itself. Returns those cars in their folders' own spelling; an empty result means nothing was
// written.
std::vector<std::string> CarInstaller::SaveIfTicked(const std::vector<std::string>& names) {
  LoadedGame game;
  Load(fs_, gameDir_, game);
  std::vector<std::string> ticked;
  for (std::int32_t car = 1; car <= game.cars.AddonCarCount; ++car) {
    const TAddonCar& c = game.cars.AddonCars[car];
    for (const std::string& name : names) {
      if (c.Selected && FoldCase(c.FolderName) == FoldCase(name)) {
        ticked.push_back(c.FolderName);
        // One match is enough: a name given twice, or in two letter cases, lists the car once.
        break;
      }
    }
  }
  if (!ticked.empty()) SaveDSLocked(fs_, game.gameDir, game.ds, game.cars, *game.store, lock_);
  return ticked;
}

std::vector<RemovedCar> CarInstaller::Remove(const std::vector<std::string>& typed) {
  // Every name must be a car, before anything is read or written.
  std::vector<std::string> folders;
  FindCarFolders(fs_, gameDir_, &folders);
  const std::vector<std::string> names = NamesOfCarFolders(fs_, gameDir_, folders, typed);
  for (const std::string& name : names) {
    bool found = false;
    for (const std::string& folder : folders) found = found || FoldCase(folder) == FoldCase(name);
    if (!found) {
      throw std::runtime_error(NoSuchCarText(name));
    }
  }
  LoadedGame game;
  Load(fs_, gameDir_, game);

  std::map<std::string, std::int32_t> byName;
  for (std::int32_t car = 1; car <= game.cars.AddonCarCount; ++car) {
    // emplace keeps the first car should two names fold to the same key.
    byName.emplace(FoldCase(game.cars.AddonCars[car].FolderName), car);
  }
  // Keyed by car number, so a car named twice is moved once. The value turns false when its folder
  // could not be moved.
  std::map<std::int32_t, bool> going;
  for (const std::string& name : names) {
    auto it = byName.find(FoldCase(name));
    // The folder scan knew this name but the loaded list may not. The check still comes before the
    // first move, so the message's "nothing was changed" holds.
    if (it == byName.end()) {
      throw std::runtime_error(NoSuchCarText(name));
    }
    going[it->second] = true;
  }

  // The folders go first, and the front end is saved without those that went: so the list
  // the next start-up shows and the front end agree. A folder that goes nowhere stays a
  // car, listed and registered as before, and its error is raised once the others are saved.
  std::vector<RemovedCar> removed;
  std::unique_ptr<InOutError> stayed;
  // Taken by reference, so that clearing goes below is seen when the kept list is built.
  for (auto& [car, goes] : going) {
    const TAddonCar& c = game.cars.AddonCars[car];
    try {
      const MovedAway moved = MoveCarAway(fs_, game.gameDir, autos_ + "\\" + c.FolderName);
      removed.push_back({c.FolderName, c.Selected, moved.keptAt, moved.trashRefused});
    } catch (const InOutError& e) {
      goes = false;
      // Only the first failure is kept to be raised; the loop goes on with the remaining cars.
      if (!stayed) stayed = std::make_unique<InOutError>(e);
    }
  }
  CarList kept;
  // Kept cars are renumbered without gaps, so descriptions are read afresh under the new numbers.
  // With car 2 of 3 removed, car 3 becomes 2 and its description is read in as 2.
  auto store = std::make_unique<DescriptionStore>();
  for (std::int32_t car = 1; car <= game.cars.AddonCarCount; ++car) {
    const TAddonCar& c = game.cars.AddonCars[car];
    if (going.count(car) != 0 && going[car]) continue;
    ++kept.AddonCarCount;
    kept.AddonCars[kept.AddonCarCount] = c;
    // a damaged car stays damaged, and unregistered: its file is not read again
    if (!c.Damaged()) ReadCarDescription(fs_, game.gameDir, c.FolderName, kept.AddonCarCount, *store);
  }
  // If every move failed, the front end still matches the folders and is left alone.
  if (!removed.empty()) SaveDSLocked(fs_, game.gameDir, game.ds, kept, *store, lock_);
  if (stayed) {
    std::string went;
    for (const RemovedCar& car : removed) went += (went.empty() ? "\"" : ", \"") + car.name + "\"";
    throw InOutError(stayed->Code(), stayed->Path(),
                     "the car folder stays where it was, and still a car" +
                         (went.empty() ? std::string() : "; the front end was saved without " + went) +
                         (stayed->Hint().empty() ? "" : " (" + stayed->Hint() + ")"));
  }
  return removed;
}

// Tries the trash first, then a folder inside the game folder. An empty result means the trash
// took it; otherwise it holds the new place, relative to gameDir, and why the trash refused.
MovedAway MoveCarAway(FileSystem& fs, const std::string& gameDir, const std::string& folder) {
  std::string trashRefused;
  try {
    fs.MoveToTrash(folder);
    return {};
  } catch (const InOutError& e) {
    if (!fs.DirectoryExists(folder)) throw;  // gone, or never there: nothing to keep
    trashRefused = e.Hint().empty() ? e.what() : e.Hint();
  }
  const std::string name = LastPathPart(folder);
  std::string kept;
  bool made = false;
  try {
    if (!JoinChild(gameDir, kRemovedCarsFolder, &kept)) throw InOutError(kInvalidFilename, gameDir);
    // Noted before the folder is made, so that a failure below removes it only if it was not there
    // already, and never one holding cars removed earlier.
    made = !fs.DirectoryExists(kept);
    fs.MakeDirectory(kept);
    // Finds a free name: Kestrel, then Kestrel (2), then Kestrel (3). The loop ends only by the
    // return or an exception.
    for (int n = 1;; ++n) {
      const std::string as = n == 1 ? name : name + " (" + std::to_string(n) + ")";
      std::string to;
      if (!JoinChild(kept, as, &to)) throw InOutError(kInvalidFilename, folder);
      if (EntryExists(fs, to)) continue;
      fs.RenameNoReplace(folder, to);
      return {std::string(kRemovedCarsFolder) + "\\" + as, trashRefused};
    }
  } catch (const InOutError& e) {
    if (made) fs.RemoveTree(kept);  // empty: nothing went into it
    // Carries the second failure's code but the car folder's path, and gives both reasons in the
    // text.
    throw InOutError(e.Code(), folder,
                     "the desktop's trash refused it (" + trashRefused + "), and moving it into " +
                         QuotedPath(kRemovedCarsFolder) + " failed too: " + (e.Hint().empty() ? e.what() : e.Hint()));
  }
}

}  // namespace tarvik
