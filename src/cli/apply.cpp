// tarvik-ds apply GAMEDIR [--cars NAME ...]: "Apply changes" without windows.

#include "cli/apply.h"

#include <ostream>

#include "catalogue/car_list.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "dataset/reader.h"
#include "platform/posix_file_system.h"
#include "registration/add_tracks.h"
#include "registration/registration_rules.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

constexpr const char* kBackupFile = "FrontEnd2\\FrontEnd.bak";
constexpr const char* kPrefix = "tarvik-ds apply: ";
// The one-time back-up may have been made before the refusal: the two files the tool
// writes are what is certain.
constexpr const char* kNothingWritten = "; FrontEnd.ds and TarvikMan.ini were left unchanged";

// The scan without a splash window: warnings go to err, and the car being read is kept
// so that an error can name it.
class QuietObserver : public ScanObserver {
 public:
  explicit QuietObserver(std::ostream& err) : err_(err) {}
  void AutosMissing(const std::string& message) override { err_ << kPrefix << "Warning: " << message << "\n"; }
  void ShowProgress(bool) override {}
  void Progress(const std::string& caption) override { current_ = caption; }
  const std::string& Current() const { return current_; }

 private:
  std::ostream& err_;
  std::string current_;
};

// "\"FrontEnd2\\FrontEnd.ds\": File not found" or the error's own text.
std::string Describe(const std::exception& e) {
  if (const auto* io = dynamic_cast<const InOutError*>(&e); io != nullptr && !io->Path().empty()) {
    return "\"" + io->Path() + "\": " + io->what();
  }
  return e.what();
}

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
  try {
    fs.SetCurrentDir(request.gameDir);
    gameDir = fs.GetCurrentDir();
  } catch (const InOutError& e) {
    err << kPrefix << "cannot enter the game folder \"" << request.gameDir << "\": " << e.what() << "\n";
    return 1;
  }
  if (!fs.FileExists(kFrontEndFile)) {
    err << kPrefix << "\"" << kFrontEndFile << "\" not found. You need to run TarvikMan from Brennvale folder. ("
        << "game folder \"" << gameDir << "\")\n";
    return 1;
  }
  // The one-time back-up, as at start-up: never replaced; a failed copy is tried again
  // next time.
  if (!fs.FileExists(kBackupFile)) fs.CopyFileFailIfExists(kFrontEndFile, kBackupFile);

  DataSet ds;
  try {
    EarlyStop stop = OpenDS(fs, ds, kFrontEndFile);
    if (stop.stopped) {
      // Writing the model back would drop everything after the stop.
      err << kPrefix << "\"" << kFrontEndFile << "\" cannot be read to its end: " << stop.Describe()
          << kNothingWritten << "\n";
      return 1;
    }
  } catch (const DamagedFileError& e) {
    err << kPrefix << e.what() << kNothingWritten << "\n";  // names the file and the offset
    return 1;
  } catch (const InOutError& e) {
    err << kPrefix << Describe(e) << kNothingWritten << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << "\"" << kFrontEndFile << "\": " << e.what() << kNothingWritten << "\n";
    return 1;
  }

  CarList cars;
  DescriptionStore store;
  QuietObserver observer(err);
  try {
    SearchAutos(fs, gameDir, cars, store, observer);
  } catch (const DamagedFileError& e) {
    err << kPrefix << e.what() << kNothingWritten << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << "reading the cars under \"Autos\\\"";
    if (!observer.Current().empty()) err << " (car " << observer.Current() << ")";
    err << ": " << Describe(e) << kNothingWritten << "\n";
    return 1;
  }

  if (request.pickCars) {
    if (!TickExactly(cars, request.cars, err)) return 1;
  } else {
    try {
      ReadINI(fs, gameDir, cars);
    } catch (const std::exception& e) {
      err << kPrefix << Describe(e) << kNothingWritten << "\n";
      return 1;
    }
  }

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
      err << kPrefix << "taking the save lock " << Describe(e) << kNothingWritten << "\n";
    } else if (e.Path().find(kSelectionFileName) != std::string::npos) {
      err << kPrefix << "writing \"" << kSelectionFileName << "\": " << e.what() << "; \"" << kFrontEndFile
          << "\" was written, the ticks were not saved\n";
    } else {
      err << kPrefix << "writing \"" << kFrontEndFile << "\": " << e.what() << "; the file was left as it was\n";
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
  PosixFileSystem fs;
  return ApplyGame(fs, request, out, err);
}

}  // namespace tarvik::cli
