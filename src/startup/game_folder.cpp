#include "startup/game_folder.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "catalogue/car_reader.h"
#include "catalogue/selection_file.h"
#include "platform/safe_replace.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// The one-time back-up may have been made in this very run: the two files the tool writes
// are what is certain.
constexpr const char* kEndsHere = "\n\nTarvik Manager ends here; the front-end file and the settings file are unchanged.";

// Passes the scan's progress on, and keeps the car being read so that an error can name it.
class ScanRecorder : public ScanObserver {
 public:
  explicit ScanRecorder(ScanObserver& to) : to_(to) {}
  void AutosMissing(const std::string& message) override { to_.AutosMissing(message); }
  void ShowProgress(bool visible) override { to_.ShowProgress(visible); }
  void Progress(const std::string& caption) override {
    current_ = caption;
    to_.Progress(caption);
  }
  const std::string& Current() const { return current_; }

 private:
  ScanObserver& to_;
  std::string current_;
};

// The file an error names. Errors that name none are put on the front-end file while it is
// being read, and on no file elsewhere.
std::string FileNamedBy(const std::exception& e, LoadStep step) {
  if (const FileError* file = FileErrorOf(e); file && !file->Path().empty()) return file->Path();
  return step == LoadStep::kReadFrontEnd ? kFrontEndFile : "";
}

// The car scan of an inspection: every car folder listed and every car file read, each
// problem told to the observer as it is met. Leaves the current directory at gameDir.
void InspectCars(FileSystem& fs, const std::string& gameDir, CarList& cars, DescriptionStore& store,
                 LoadObserver& observer) {
  std::vector<std::string> folders;
  try {
    std::vector<std::string> leftOut;
    std::vector<std::string> carFileFolders;
    if (!FindCarFolders(fs, gameDir, &folders, &leftOut, &carFileFolders)) observer.AutosMissing(kAutosMissingMessage);
    for (const std::string& name : leftOut) observer.FolderLeftOut(name);
    for (const std::string& name : carFileFolders) observer.CarFileIsFolder(name);
  } catch (const std::exception& e) {
    observer.ListingFailed(LoadObserver::Listing::kCarFolders, e);
  }
  try {
    for (const NestedCar& nested : FindNestedCars(fs, gameDir)) observer.NestedCarFound(nested);
  } catch (const std::exception& e) {
    observer.ListingFailed(LoadObserver::Listing::kNestedCars, e);
  }
  observer.CarFoldersListed(folders);

  cars.AddonCarCount = static_cast<std::int32_t>(std::min<std::size_t>(folders.size(), kAddonCarCapacity));
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].FolderName = folders[car - 1];
  cars.LeftOut.assign(folders.begin() + cars.AddonCarCount, folders.end());
  std::vector<CarFingerprint> prints;
  ReadEveryCarFile(
      fs, gameDir, folders, store,
      [&](std::size_t index, const std::string& carFile, const std::exception& e) {
        if (index < static_cast<std::size_t>(cars.AddonCarCount)) {
          cars.AddonCars[static_cast<std::int32_t>(index) + 1].Damage = CarDamageText(carFile, e);
        }
        observer.CarFileFailed(carFile, e);
      },
      &prints);
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].Fingerprint = prints[car - 1];
}

// The current folder is no game folder, and the program's own folder is one.
bool StartedBesideTheGame(FileSystem& fs, const std::string& programFolder) {
  if (programFolder.empty() || EntryExists(fs, kFrontEndFile)) return false;
  std::string frontEnd = programFolder;
  if (frontEnd.back() != '\\' && frontEnd.back() != '/') frontEnd += '\\';
  return fs.FileExists(frontEnd + kFrontEndFile);
}

}  // namespace

LoadOutcome LoadGameFolder(FileSystem& fs, const GameFolderRequest& request, GameState game,
                           LoadObserver& observer) {
  LoadOutcome outcome;
  ScanRecorder scan(observer);
  auto begin = [&](LoadStep step) {
    outcome.step = step;
    observer.StepStarting(step);
  };
  // The error that stopped the current step, described; called where it is caught.
  auto describe = [&](const std::exception& e) {
    outcome.problem = dynamic_cast<const DamagedFileError*>(&e) ? LoadProblem::kDamaged : LoadProblem::kError;
    outcome.file = outcome.step == LoadStep::kEnterGameFolder
                       ? (request.folder.empty() ? kDeveloperGameDir : request.folder)
                       : FileNamedBy(e, outcome.step);
    outcome.what = MessageWithHint(e);
    outcome.text = ErrorText(e, outcome.file);
    if (outcome.step == LoadStep::kScanCars) outcome.car = scan.Current();
    outcome.error = std::current_exception();
  };
  // The current step failed, as the outcome says. A start-up stops there (false); an
  // inspection tells the observer, keeps the first failure, and goes on afresh.
  LoadOutcome firstFailure;
  auto goesOn = [&]() {
    if (!request.inspect) return false;
    observer.StepFailed(outcome);
    if (firstFailure.Loaded()) firstFailure = outcome;
    LoadOutcome next;
    next.gameDir = outcome.gameDir;
    outcome = next;
    return true;
  };

  try {
    begin(LoadStep::kEnterGameFolder);
    if (!request.folder.empty()) {
      fs.SetCurrentDir(request.folder);
    } else if (fs.FileExists(kDeveloperMarker)) {
      // The developer's marker file switches to the developer's game folder.
      fs.SetCurrentDir(kDeveloperGameDir);
    } else if (StartedBesideTheGame(fs, request.programFolder)) {
      // Started from another folder, the program's own is the game's.
      fs.SetCurrentDir(request.programFolder);
    }
    game.gameDir = fs.GetCurrentDir();
    outcome.gameDir = game.gameDir;
  } catch (const std::exception& e) {
    describe(e);
    return outcome;  // nothing to go on with, even for an inspection
  }

  bool frontEndRead = false;
  std::vector<std::uint8_t> frontEnd;
  try {
    begin(LoadStep::kCheckFrontEnd);
    if (!EntryExists(fs, kFrontEndFile)) {
      outcome.problem = LoadProblem::kMissing;
      outcome.file = kFrontEndFile;
    } else {
      begin(LoadStep::kReadFrontEnd);
      frontEnd = fs.ReadWholeFile(kFrontEndFile);
      EarlyStop stop = ParseDS(frontEnd, game.ds, kFrontEndFile);
      outcome.stop = stop;
      if (stop.stopped) {
        outcome.problem = LoadProblem::kStoppedEarly;
        outcome.file = kFrontEndFile;
      } else {
        frontEndRead = true;
        if (request.inspect) observer.FrontEndRead(stop);
      }
    }
  } catch (const std::exception& e) {
    describe(e);
  }
  if (!outcome.Loaded() && !goesOn()) return outcome;

  try {
    // Made once, of the front end as it was when the tool first ran in this folder, and
    // only now that it has read to its end. A failed copy is tried again at the next start.
    // An inspection writes nothing.
    if (frontEndRead && !request.inspect) {
      begin(LoadStep::kBackUp);
      if (fs.DirectoryExists(kFrontEndBackup)) {
        observer.BackUpBlocked(BackUpBlockedText());
      } else {
        if (!fs.FileExists(kFrontEndBackup)) WriteNewFile(fs, frontEnd, kFrontEndBackup);
        // The new file of a back-up whose start was killed while writing it: with the
        // back-up in place, no one writes another, so any such file is left over.
        fs.RemoveLeftoverTemps(kFrontEndBackup);
      }
    }

    begin(LoadStep::kScanCars);
    if (request.inspect) {
      InspectCars(fs, game.gameDir, game.cars, game.store, observer);
    } else {
      SearchAutos(fs, game.gameDir, game.cars, game.store, scan);
    }
  } catch (const std::exception& e) {
    describe(e);
    if (!goesOn()) return outcome;
  }

  if (request.readTicks) {
    try {
      begin(LoadStep::kReadTicks);
      ReadINI(fs, game.gameDir, game.cars);
    } catch (const std::exception& e) {
      describe(e);
      if (!goesOn()) return outcome;
    }
  }
  if (!firstFailure.Loaded()) return firstFailure;
  outcome.step = LoadStep::kDone;
  return outcome;
}

void ReadEveryCarFile(FileSystem& fs, const std::string& gameDir, const std::vector<std::string>& folders,
                      DescriptionStore& store, const CarFileFailure& failed, std::vector<CarFingerprint>* prints) {
  std::unique_ptr<DescriptionStore> spare;
  if (prints) prints->assign(folders.size(), CarFingerprint{});
  for (std::size_t i = 0; i < folders.size(); ++i) {
    std::int32_t car = static_cast<std::int32_t>(i) + 1;
    DescriptionStore* into = &store;
    if (car > kStoreCars) {
      if (!spare) spare = std::make_unique<DescriptionStore>();
      into = spare.get();
      car = 1;
    }
    try {
      const CarFingerprint print = ReadCarDescription(fs, gameDir, folders[i], car, *into);
      if (prints) (*prints)[i] = print;
    } catch (const std::exception& e) {
      std::string path;
      CarFilePath(gameDir, folders[i], &path);
      failed(i, path, e);
    }
  }
}

std::string BackUpBlockedText() {
  return QuotedPath(kFrontEndBackup) + " is a folder, so the one-time back-up of " + QuotedPath(kFrontEndFile) +
         " can't be made. Move or rename that folder: the tool backs up the front-end file the next time it "
         "starts.";
}

std::string WindowMessage(const LoadOutcome& outcome) {
  if (outcome.step == LoadStep::kEnterGameFolder) {
    return "Can't open the game folder \"" + outcome.file + "\": " + WithFullStop(outcome.what) + kEndsHere;
  }
  switch (outcome.problem) {
    case LoadProblem::kMissing:
      return kFrontEndMissing;
    case LoadProblem::kStoppedEarly:
      return QuotedPath(outcome.file) + " can't be read to its end: " + outcome.stop.Describe() + "." + kEndsHere;
    default: {
      std::string text = outcome.what;
      if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      return WithFullStop(text) + kEndsHere;
    }
  }
}

std::string ConsoleMessage(const LoadOutcome& outcome) {
  if (outcome.step == LoadStep::kEnterGameFolder) {
    return "cannot enter the game folder \"" + outcome.file + "\": " + outcome.what;
  }
  switch (outcome.problem) {
    case LoadProblem::kNone:
      return {};
    case LoadProblem::kMissing:
      return std::string(kFrontEndMissing) + " (game folder \"" + outcome.gameDir + "\")";
    case LoadProblem::kStoppedEarly:
      return QuotedPath(outcome.file) + " cannot be read to its end: " + outcome.stop.Describe() + kNothingWritten;
    case LoadProblem::kDamaged:
      return outcome.what + kNothingWritten;  // names the file and the offset
    case LoadProblem::kError:
      break;
  }
  std::string text;
  if (outcome.step == LoadStep::kScanCars) {
    text = "reading the cars under " + QuotedPath("Autos\\");
    if (!outcome.car.empty()) text += " (car " + outcome.car + ")";
    text += ": ";
  }
  return text + outcome.text + kNothingWritten;
}

}  // namespace tarvik
