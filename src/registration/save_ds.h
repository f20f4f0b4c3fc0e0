#pragma once
// SaveDS: "Apply changes". Registers the ticked cars, then replaces the front-end file and
// the ticks file together.

#include <string>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "dataset/model.h"
#include "platform/file_system.h"
#include "platform/safe_replace.h"
#include "util/errors.h"

namespace tarvik {

// The front-end file, relative to the game folder.
inline constexpr const char* kFrontEndFile = "FrontEnd2\\FrontEnd.ds";

// A save that failed on a file: the save lock, the front-end file or TarvikMan.ini. Code(),
// Path() and Hint() are the I/O error's own. Only one failure leaves the two files apart:
// the front end had been replaced and TarvikMan.ini then could not be (FrontEndSaved()).
// After any other, both files are as they were.
class SaveError : public InOutError {
 public:
  SaveError(const InOutError& cause, bool frontEndSaved) : InOutError(cause), frontEndSaved_(frontEndSaved) {}
  bool FrontEndSaved() const { return frontEndSaved_; }

 private:
  bool frontEndSaved_;
};

// What a failed save left of the two files, as a sentence for the player.
std::string SaveOutcomeText(const SaveError& e);

// What a save did beside the front end and the ticks: it keeps the ticks it replaced as a
// car set (sets/car_sets.h), so that the player can go back to them.
struct SaveOutcome {
  std::string appliedSet;  // that set's name; empty when the ticks stayed the same
  // Why the replaced ticks could not be kept, naming the file; the save itself went through.
  std::string appliedSetProblem;
};

// In this order: the game's save lock is taken (SaveLock; when another save holds it past
// the wait, SaveBusyError and nothing changes); AddTracksToDS; the current directory becomes
// gameDir; SaveFrontEndAndTicks with the model; then, still under the lock, the ticks that
// TarvikMan.ini held before are kept as an applied set when they differ from the new ones
// (as a set of names, whatever their order). A registration error (the range error) writes
// nothing; a failed file step is a SaveError. The model keeps what registration made of it
// either way.
SaveOutcome SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                   const DescriptionStore& store);

// Replaces "FrontEnd2\FrontEnd.ds" with frontEnd's bytes and TarvikMan.ini with the ticks
// of cars (FormatINI), each the safe way. Both new files are written and flushed before
// either replaces its old one; then the front end is replaced, then the ticks. So a file
// that can't be written leaves both as they were, and only a failure between the two
// renames leaves the new front end beside the old ticks. Removes first the new files that
// killed saves left. For callers holding the save lock. Errors: SaveError for a file step;
// an error of frontEnd's own passes unchanged, with nothing written.
void SaveFrontEndAndTicks(FileSystem& fs, const std::string& gameDir, const ByteProducer& frontEnd,
                          const CarList& cars);

class SaveLock;

// SaveDS for a caller that already holds the game's save lock, so that placing or removing
// cars and saving the front end that lists them are one step for every other save.
void SaveDSLocked(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                  const DescriptionStore& store, const SaveLock& held);

}  // namespace tarvik
