// tarvik-ds apply GAMEDIR [--cars NAME ...]: "Apply changes" without windows.

#include "cli/apply.h"

#include <ostream>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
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
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}

 private:
  std::ostream& err_;
};

bool TickExactly(CarList& cars, const std::vector<std::string>& names, std::ostream& err) {
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].Selected = false;
  bool allFound = true;
  for (const std::string& name : names) {
    bool found = false;
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
      if (cars.AddonCars[car].FolderName == name) {
        cars.AddonCars[car].Selected = true;
        found = true;
      }
    }
    if (!found) {
      err << kPrefix << "no car folder \"" << name << "\" with an EditCar.car under \"Autos\\\"" << kNothingWritten
          << "\n";
      allFound = false;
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

  if (request.pickCars && !TickExactly(cars, request.cars, err)) return 1;

  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    if (cars.AddonCars[car].Selected && IsNeverRegistered(car)) {
      err << kPrefix << "note: car " << car << " (" << cars.AddonCars[car].FolderName
          << ") is ticked, but the cars at list positions 16 and 42 are never registered\n";
    }
  }

  try {
    SaveDS(fs, gameDir, ds, cars, store);
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on \"" << e.LockFile() << "\" is held)\n";
    return 1;
  } catch (const RangeError& e) {
    std::string why = FrontEndShortfall(ds);
    err << kPrefix << "registering the cars in \"" << kFrontEndFile << "\": " << e.what();
    if (!why.empty()) err << " (" << why << ")";
    err << kNothingWritten << "\n";
    return 1;
  } catch (const InOutError& e) {
    // Say which of the two files failed and what became of it.
    if (e.Path().find(kSaveLockFile) != std::string::npos) {
      err << kPrefix << "taking the save lock \"" << e.Path() << "\": " << e.what() << kNothingWritten << "\n";
    } else if (e.Path().find(kSelectionFileName) != std::string::npos) {
      err << kPrefix << "writing \"" << kSelectionFileName << "\": " << e.what() << "; \"" << kFrontEndFile
          << "\" was written, the ticks were not saved\n";
    } else {
      err << kPrefix << "writing \"" << kFrontEndFile << "\": " << MessageWithHint(e)
          << "; the file was left as it was\n";
    }
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << "\"" << kFrontEndFile << "\": " << e.what() << "\n";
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
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--cars") {
      request.pickCars = true;
      request.cars.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (request.gameDir.empty() && !args[i].empty() && args[i][0] != '-') {
      request.gameDir = args[i];
    } else {
      err << kPrefix << "unexpected argument \"" << args[i] << "\"\n";
      request.gameDir.clear();
      break;
    }
  }
  if (request.gameDir.empty()) {
    err << "usage: tarvik-ds apply GAMEDIR [--cars NAME ...]\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  return ApplyGame(fs, request, out, err);
}

}  // namespace tarvik::cli
