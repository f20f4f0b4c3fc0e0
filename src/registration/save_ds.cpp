#include "registration/save_ds.h"

#include <algorithm>
#include <optional>

#include "catalogue/car_reader.h"
#include "catalogue/selection_file.h"
#include "dataset/writer.h"
#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "registration/add_tracks.h"
#include "registration/save_lock.h"
#include "sets/car_sets.h"

namespace tarvik {

std::string SaveOutcomeText(const SaveError& e) {
  // built by appending: "x" + a temporary string sets off a false -Wrestrict of GCC 12
  std::string frontEnd = "\"";
  frontEnd += ShownPath(kFrontEndFile);
  frontEnd += '"';
  const std::string ticks = std::string("\"") + kSelectionFileName + "\"";
  if (e.FrontEndSaved()) {
    return frontEnd + " was saved, but " + ticks +
           " could not be replaced: it still names the cars ticked before. Apply again to save the ticks.";
  }
  return "Nothing was saved: " + frontEnd + " and " + ticks + " are as they were.";
}

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

SaveOutcome SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                   const DescriptionStore& store) {
  // Before anything changes: a save that finds another one running leaves the model and
  // both files as they are.
  std::optional<SaveLock> lock;
  try {
    lock.emplace(fs, gameDir);
  } catch (const InOutError& e) {
    throw SaveError(e, false);
  }
  // The ticks this save replaces. A ticks file that does not read now is replaced all the
  // same, as it always was; only its set is lost, and the outcome says so.
  SaveOutcome outcome;
  std::optional<std::vector<std::string>> before;
  const std::string ticksPath = SelectionFilePath(gameDir);
  try {
    before = EntryExists(fs, ticksPath) ? ListedNames(fs.ReadWholeFile(ticksPath)) : std::vector<std::string>{};
  } catch (const std::exception& e) {
    outcome.appliedSetProblem = "the ticks it replaced could not be kept: \"" + ShownPath(ticksPath) + "\": " + e.what();
  }
  SaveDSLocked(fs, gameDir, ds, cars, store, *lock);

  std::vector<std::string> after;
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    if (cars.AddonCars[car].Selected) after.push_back(cars.AddonCars[car].FolderName);
  }
  if (before && Sorted(*before) != Sorted(after)) {
    try {
      outcome.appliedSet = KeepAppliedTicks(fs, gameDir, *before, AppliedSetTime());
    } catch (const InOutError& e) {
      outcome.appliedSetProblem = "the ticks it replaced could not be kept as a set: \"" + ShownPath(e.Path()) +
                                  "\": " + e.what() + (e.Hint().empty() ? "" : " (" + e.Hint() + ")");
    } catch (const std::exception& e) {
      outcome.appliedSetProblem = std::string("the ticks it replaced could not be kept as a set: ") + e.what();
    }
  }
  return outcome;
}

void SaveDSLocked(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                  const DescriptionStore& store, const SaveLock&) {
  AddTracksToDS(ds, cars, store);
  SaveFrontEndAndTicks(fs, gameDir, [&](const ByteWriter& write) { SerializeDS(ds, write); }, cars);
}

void SaveFrontEndAndTicks(FileSystem& fs, const std::string& gameDir, const ByteProducer& frontEnd,
                          const CarList& cars) {
  std::optional<PendingReplace> ticks;
  try {
    fs.SetCurrentDir(gameDir);
    const std::string ticksPath = SelectionFilePath(gameDir);
    // New files that killed saves left behind, and the work folders of killed installs of
    // cars; safe to remove while we hold the lock, since every save and every install of this
    // game writes them under it.
    fs.RemoveLeftoverTemps(kFrontEndFile);
    fs.RemoveLeftoverTemps(ticksPath);
    if (fs.DirectoryExists(kAutosFolder)) fs.RemoveLeftoverWorkFolders(kAutosFolder);
    // Both new files go to the disk together, and both are there before either replaces its
    // old file: one wait for the disk instead of one per file.
    PendingReplace frontEndFile(fs, kFrontEndFile, frontEnd, PendingReplace::kStartFlush);
    const std::vector<std::uint8_t> ticksBytes = FormatINI(cars);
    ticks.emplace(
        fs, ticksPath, [&](const ByteWriter& write) { write(ticksBytes.data(), ticksBytes.size()); },
        PendingReplace::kStartFlush);
    frontEndFile.Finish();
    ticks->Finish();
    frontEndFile.Commit();
  } catch (const InOutError& e) {
    throw SaveError(e, false);
  }
  try {
    ticks->Commit();
  } catch (const InOutError& e) {
    throw SaveError(e, true);
  }
}

}  // namespace tarvik
