#include "startup/game_folder.h"

#include <cctype>
#include <vector>

#include "catalogue/selection_file.h"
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

}  // namespace

LoadOutcome LoadGameFolder(FileSystem& fs, const GameFolderRequest& request, GameState game,
                           LoadObserver& observer) {
  LoadOutcome outcome;
  ScanRecorder scan(observer);
  auto begin = [&](LoadStep step) {
    outcome.step = step;
    observer.StepStarting(step);
  };
  try {
    begin(LoadStep::kEnterGameFolder);
    if (!request.folder.empty()) {
      fs.SetCurrentDir(request.folder);
    } else if (fs.FileExists(kDeveloperMarker)) {
      // The developer's marker file switches to the developer's game folder.
      fs.SetCurrentDir(kDeveloperGameDir);
    }
    game.gameDir = fs.GetCurrentDir();
    outcome.gameDir = game.gameDir;

    begin(LoadStep::kCheckFrontEnd);
    if (!EntryExists(fs, kFrontEndFile)) {
      outcome.problem = LoadProblem::kMissing;
      outcome.file = kFrontEndFile;
      return outcome;
    }

    begin(LoadStep::kReadFrontEnd);
    const std::vector<std::uint8_t> frontEnd = fs.ReadWholeFile(kFrontEndFile);
    EarlyStop stop = ParseDS(frontEnd, game.ds, kFrontEndFile);
    outcome.stop = stop;
    if (stop.stopped) {
      outcome.problem = LoadProblem::kStoppedEarly;
      outcome.file = kFrontEndFile;
      return outcome;
    }

    // Made once, of the front end as it was when the tool first ran in this folder, and
    // only now that it has read to its end. A failed copy is tried again at the next start.
    begin(LoadStep::kBackUp);
    if (fs.DirectoryExists(kFrontEndBackup)) {
      observer.BackUpBlocked(BackUpBlockedText());
    } else if (!fs.FileExists(kFrontEndBackup)) {
      WriteNewFile(fs, frontEnd, kFrontEndBackup);
    }

    begin(LoadStep::kScanCars);
    SearchAutos(fs, game.gameDir, game.cars, game.store, scan);

    if (request.readTicks) {
      begin(LoadStep::kReadTicks);
      ReadINI(fs, game.gameDir, game.cars);
    }
  } catch (const std::exception& e) {
    outcome.problem = dynamic_cast<const DamagedFileError*>(&e) ? LoadProblem::kDamaged : LoadProblem::kError;
    outcome.file = outcome.step == LoadStep::kEnterGameFolder
                       ? (request.folder.empty() ? kDeveloperGameDir : request.folder)
                       : FileNamedBy(e, outcome.step);
    outcome.what = MessageWithHint(e);
    outcome.text = ErrorText(e, outcome.file);
    if (outcome.step == LoadStep::kScanCars) outcome.car = scan.Current();
    outcome.error = std::current_exception();
    return outcome;
  }
  outcome.step = LoadStep::kDone;
  return outcome;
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
