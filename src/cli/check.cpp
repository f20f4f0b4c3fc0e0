// tarvik-ds check GAMEDIR: every problem that would stop the tool, in one report.

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "dataset/reader.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "registration/add_tracks.h"
#include "registration/built_in_part.h"
#include "registration/registration_rules.h"
#include "startup/error_text.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/backup_version.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

constexpr const char* kPrefix = "tarvik-ds check: ";

// The findings as they come, one line each: a problem stops the tool from starting or
// from applying; a warning does not, but the tool would not do what the player expects.
class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}
  void Problem(const std::string& text) {
    out_ << "problem: " << text << "\n";
    ++problems_;
  }
  void Warning(const std::string& text) {
    out_ << "warning: " << text << "\n";
    ++warnings_;
  }
  int Problems() const { return problems_; }
  int Warnings() const { return warnings_; }

 private:
  std::ostream& out_;
  int problems_ = 0;
  int warnings_ = 0;
};


// The error a failed step raised, in words, naming file when the error names none.
std::string StepErrorText(const LoadOutcome& failed, const std::string& file) {
  if (!failed.error) return failed.text;
  try {
    std::rethrow_exception(failed.error);
  } catch (const std::exception& e) {
    return DescribeReadError(e, file);
  }
}

// The start-up's steps, run as an inspection: what each finds, in the report's words.
class Inspection : public LoadObserver {
 public:
  Inspection(FileSystem& fs, Report& report) : fs_(fs), report_(report) {}

  bool FrontEndWasRead() const { return frontEndRead_; }
  bool TicksWereRead() const { return ticksRead_; }
  std::int32_t CarCount() const { return carCount_; }

  void AutosMissing(const std::string& message) override {
    report_.Warning(message + ": the tool starts with no cars");
  }
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}

  void FrontEndRead(const EarlyStop& stop) override {
    frontEndRead_ = true;
    if (stop.trailingBytes > 0) {
      // The game read them, perhaps; the model has no place for them.
      report_.Warning(QuotedPath(kFrontEndFile) + " has " + stop.DescribeTrailing() +
                      ": no table holds them, and the next save does not keep them" +
                      (fs_.FileExists(kFrontEndBackup) ? ""
                                                       : " (the one-time back-up " + QuotedPath(kFrontEndBackup) +
                                                             " it makes first does)"));
    }
  }

  void StepFailed(const LoadOutcome& failed) override {
    switch (failed.problem) {
      case LoadProblem::kMissing:
        report_.Problem(QuotedPath(kFrontEndFile) + " not found: the tool does not start in this folder");
        return;
      case LoadProblem::kStoppedEarly:
        report_.Problem(QuotedPath(kFrontEndFile) + " cannot be read to its end: " + failed.stop.Describe());
        return;
      default:
        break;
    }
    if (failed.step == LoadStep::kReadTicks) {
      ticksRead_ = false;
      report_.Problem(StepErrorText(failed, kSelectionFileName));
    } else {
      report_.Problem(StepErrorText(failed, kFrontEndFile));
    }
  }

  void FolderLeftOut(const std::string& name) override { report_.Warning(LeftOutFolderText(name)); }
  void CarFileIsFolder(const std::string& name) override { report_.Warning(CarFileFolderText(name)); }
  void NestedCarFound(const NestedCar& nested) override {
    report_.Warning(NestedCarText(nested) + "; the tool does not list it (tarvik-ds install GAMEDIR " +
                    QuotedPath(std::string(kAutosFolder) + "\\" + nested.folder) + " moves it up)");
  }
  void ListingFailed(Listing listing, const std::exception& e) override {
    if (listing == Listing::kCarFolders) {
      report_.Problem("listing the car folders: " + DescribeReadError(e, "Autos\\"));
    } else {
      report_.Problem("listing \"Autos\\\": " + DescribeReadError(e, "Autos"));
    }
  }
  void CarFoldersListed(const std::vector<std::string>& folders) override {
    carCount_ = static_cast<std::int32_t>(folders.size());
    // The tool starts with the first ones and leaves the others out.
    if (carCount_ > kAddonCarCapacity) {
      report_.Warning(std::to_string(carCount_) + " car folders under " + QuotedPath("Autos\\") + " hold an " +
                      kCarFileName + "; the tool lists the first " + std::to_string(kAddonCarCapacity) +
                      " and leaves out the other " + std::to_string(carCount_ - kAddonCarCapacity) + " (the " +
                      std::to_string(kAddonCarCapacity + 1) + "th is " + Quote(folders[kAddonCarCapacity]) +
                      "); move car folders out of " + QuotedPath("Autos\\") + " until at most " +
                      std::to_string(kAddonCarCapacity) + " are left");
    }
  }
  void CarFileFailed(const std::string& carFile, const std::exception& e) override {
    report_.Problem(DescribeReadError(e, carFile));
    ++damagedCars_;
  }
  // The problems that are damaged car files, which the tool lists as damaged and starts.
  int DamagedCars() const { return damagedCars_; }

 private:
  FileSystem& fs_;
  Report& report_;
  bool frontEndRead_ = false;
  bool ticksRead_ = true;
  std::int32_t carCount_ = 0;
  int damagedCars_ = 0;
};

}  // namespace

int CheckGame(FileSystem& fs, const std::string& dir, std::ostream& out, std::ostream& err) {
  Report report(out);
  Inspection inspection(fs, report);
  std::string gameDir;
  DataSet ds;
  CarList cars;
  DescriptionStore store;
  const LoadOutcome loaded =
      LoadGameFolder(fs, {.folder = dir, .readTicks = true, .inspect = true}, {gameDir, ds, cars, store}, inspection);
  if (loaded.step == LoadStep::kEnterGameFolder) {
    err << kPrefix << ConsoleMessage(loaded) << "\n";
    return 1;
  }
  const std::int32_t carCount = inspection.CarCount();

  if (inspection.TicksWereRead()) {
    try {
      for (const std::string& w : UnusedTickWarnings(fs, gameDir, cars, "; the next save drops it")) report.Warning(w);
    } catch (const std::exception& e) {
      report.Problem(DescribeReadError(e, kSelectionFileName));
    }
  }
  // What killed installs left: the next start, install or apply removes it.
  try {
    std::string autos;
    if (JoinChild(gameDir, kAutosFolder, &autos) && fs.DirectoryExists(autos)) {
      for (const DirEntry& e : fs.ListDirectory(autos)) {
        if (e.isDirectory && IsWorkFolderName(e.name)) {
          report.Warning(QuotedPath(std::string(kAutosFolder) + "\\" + e.name) +
                         " is the work folder of an install that was stopped; the next start of the tool, install "
                         "or apply removes it");
        }
      }
    }
  } catch (const std::exception&) {
    // the car scan has said why Autos can't be listed
  }
  // An update installed beside the old version, usually: said, never removed on a guess.
  try {
    for (const std::vector<std::int32_t>& group : DuplicateCars(fs, gameDir, cars)) {
      report.Warning(DuplicateCarsText(cars, group) + ": the same car is listed " + std::to_string(group.size()) +
                     " times; move the folders you don't want out of " + QuotedPath("Autos\\"));
    }
  } catch (const std::exception& e) {
    report.Problem("comparing the car files: " + DescribeReadError(e, "Autos\\"));
  }
  std::int32_t ticked = 0;
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    if (!cars.AddonCars[car].Selected) continue;
    ++ticked;
    if (cars.AddonCars[car].Damaged()) {
      report.Warning("car " + std::to_string(car) + " (" + Quote(cars.AddonCars[car].FolderName) +
                     ") is ticked, but its car file is damaged: it is not registered, and " +
                     QuotedPath(kSelectionFileName) + " keeps the tick until the car is mended");
    } else if (IsNeverRegistered(car)) {
      report.Warning("car " + std::to_string(car) + " (" + Quote(cars.AddonCars[car].FolderName) +
                     ") is ticked, but the cars at list positions 16 and 42 are never registered");
    }
  }

  // What "Apply changes" writes must be writable; what restore puts back must be readable.
  for (const char* file : {kFrontEndFile, kSelectionFileName}) {
    if (fs.IsWriteProtected(file)) {
      report.Problem(QuotedPath(file) + " is write-protected: \"Apply changes\" would fail with \"File access denied\"");
    }
  }
  // A save writes each new file beside the one it replaces, and takes its lock on a file in
  // the game folder: both folders must let this user make files. (Asked, not tried: check
  // writes nothing.)
  const std::string frontEndFolder = FolderOfPath(kFrontEndFile);
  if (fs.DirectoryExists(frontEndFolder) && !fs.MayCreateFilesIn(frontEndFolder)) {
    report.Problem("the folder " + QuotedPath(frontEndFolder) +
                   " does not let this user create files in it: \"Apply changes\" would fail, as it writes the new " +
                   QuotedPath(kFrontEndFile) + " there before it replaces the old one");
  }
  if (!fs.MayCreateFilesIn(gameDir)) {
    report.Problem("the game folder " + QuotedPath(gameDir) +
                   " does not let this user create files in it: \"Apply changes\" would fail, as it makes " +
                   QuotedPath(kSaveLockFile) + " and the new " + QuotedPath(kSelectionFileName) + " there");
  }
  if (EntryExists(fs, kFrontEndBackup)) {
    try {
      DataSet backup;
      EarlyStop stop = ParseDS(fs.ReadWholeFile(kFrontEndBackup), backup, kFrontEndBackup);
      if (stop.stopped) {
        report.Warning(QuotedPath(kFrontEndBackup) + " cannot be read to its end: " + stop.Describe() +
                       "; tarvik-ds restore would refuse it");
      } else if (inspection.FrontEndWasRead()) {
        // A game update or repair since the back-up was made: restoring would undo it.
        if (const std::optional<BackUpMismatch> mismatch = CompareWithBackUp(fs, backup, ds)) {
          report.Warning(mismatch->Text() + "; tarvik-ds restore refuses to put it back (--force does); to keep " +
                         "this version, " + RefreshBackUpAdvice(FirstRegisteredEntries(ds).has_value()));
        }
      }
    } catch (const std::exception& e) {
      report.Warning(DescribeReadError(e, kFrontEndBackup) + "; tarvik-ds restore would refuse it");
    }
  }

  // Registration on a copy of the model, as "Apply changes" would run it now.
  if (inspection.FrontEndWasRead()) {
    try {
      DataSet trial = ds;
      AddTracksToDS(trial, cars, store);
    } catch (const std::exception& e) {
      std::string why = FrontEndShortfall(ds);
      report.Problem("registering the ticked cars in " + QuotedPath(kFrontEndFile) + " would fail: " + e.what() +
                     (why.empty() ? "" : " (" + why + ")"));
    }
  }

  out << carCount << (carCount == 1 ? " car, " : " cars, ") << ticked << " ticked: ";
  if (report.Problems() == 0) {
    out << "the tool would start, and nothing checked stops an apply";
  } else {
    out << report.Problems() << (report.Problems() == 1 ? " problem" : " problems");
    // Damaged cars alone lock nobody out.
    if (report.Problems() == inspection.DamagedCars()) {
      out << " (damaged " << (report.Problems() == 1 ? "car" : "cars")
          << ": the tool would start, list " << (report.Problems() == 1 ? "it" : "them")
          << " as damaged and register the rest)";
    }
  }
  if (report.Warnings() > 0) out << ", " << report.Warnings() << (report.Warnings() == 1 ? " warning" : " warnings");
  out << "\n";
  return report.Problems() == 0 ? 0 : 1;
}

int RunCheck(const Args& args, std::ostream& out, std::ostream& err) {
  GameArgs game;
  if (!ParseGameArgs(args, "check", /*allowJson=*/false, err, &game)) return 2;
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  return CheckGame(*files, game.gameDir, out, err);
}

}  // namespace tarvik::cli
