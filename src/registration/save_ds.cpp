#include "registration/save_ds.h"

#include <optional>

#include "catalogue/car_reader.h"
#include "catalogue/selection_file.h"
#include "dataset/writer.h"
#include "registration/add_tracks.h"
#include "registration/save_lock.h"

namespace tarvik {

std::string SaveOutcomeText(const SaveError& e) {
  const std::string frontEnd = "\"" + ShownPath(kFrontEndFile) + "\"";
  const std::string ticks = std::string("\"") + kSelectionFileName + "\"";
  if (e.FrontEndSaved()) {
    return frontEnd + " was saved, but " + ticks +
           " could not be replaced: it still names the cars ticked before. Apply again to save the ticks.";
  }
  return "Nothing was saved: " + frontEnd + " and " + ticks + " are as they were.";
}

void SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
            const DescriptionStore& store) {
  // Before anything changes: a save that finds another one running leaves the model and
  // both files as they are.
#include <optional>

#include "catalogue/car_reader.h"
}

}  // namespace tarvik
