// Saving the front end from CarInstaller, under the lock it holds: the ticks of new cars,
// and cars removed.

#include <map>
#include <memory>

#include "catalogue/car_names.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "install/car_install.h"
#include "install/entry_names.h"
#include "registration/add_tracks.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik {

namespace {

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
  std::unique_ptr<DescriptionStore> store = std::make_unique<DescriptionStore>();
};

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

std::vector<std::string> CarInstaller::SaveTicking(const std::vector<std::string>& names) {
  LoadedGame game;
  Load(fs_, gameDir_, game);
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
    byName.emplace(FoldCase(game.cars.AddonCars[car].FolderName), car);
  }
  std::map<std::int32_t, bool> going;
  for (const std::string& name : names) {
    auto it = byName.find(FoldCase(name));
    if (it == byName.end()) {
      throw std::runtime_error(NoSuchCarText(name));
    }
    going[it->second] = true;
  }

  // First the front end without them, as the next start-up will list the cars: so the game
  // never offers a car whose folder is gone. A folder that then cannot go to the trash stays
  // in "Autos\", unticked and not registered.
  CarList kept;
  auto store = std::make_unique<DescriptionStore>();
  std::vector<RemovedCar> removed;
  for (std::int32_t car = 1; car <= game.cars.AddonCarCount; ++car) {
    const TAddonCar& c = game.cars.AddonCars[car];
    if (going.count(car) != 0) {
      removed.push_back({c.FolderName, c.Selected});
      continue;
    }
    ++kept.AddonCarCount;
    kept.AddonCars[kept.AddonCarCount] = c;
    ReadCarDescription(fs_, game.gameDir, c.FolderName, kept.AddonCarCount, *store);
  }
  SaveDSLocked(fs_, game.gameDir, game.ds, kept, *store, lock_);

  for (const RemovedCar& car : removed) {
    try {
      fs_.MoveToTrash(autos_ + "\\" + car.name);
    } catch (const InOutError& e) {
      throw InOutError(e.Code(), e.Path(),
                       "the front end was saved without \"" + car.name +
                           "\", but its folder could not go to the trash and stays, unticked" +
                           (e.Hint().empty() ? "" : " (" + e.Hint() + ")"));
    }
  }
  return removed;
}

}  // namespace tarvik
