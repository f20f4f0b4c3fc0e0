#include "registration/save_ds.h"

#include "catalogue/car_reader.h"
#include "catalogue/selection_file.h"
#include "dataset/writer.h"
#include "registration/add_tracks.h"
#include "registration/save_lock.h"

namespace tarvik {

void SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
            const DescriptionStore& store) {
  // Before anything changes: a save that finds another one running leaves the model and
  // both files as they are.
  SaveLock lock(fs, gameDir);
  SaveDSLocked(fs, gameDir, ds, cars, store, lock);
}

void SaveDSLocked(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
                  const DescriptionStore& store, const SaveLock&) {
  AddTracksToDS(ds, cars, store);
  fs.SetCurrentDir(gameDir);
  // New files that killed saves left behind, and the work folders of killed installs of
  // cars; safe to remove while we hold the lock, since every save and every install of this
  // game writes them under it.
  fs.RemoveLeftoverTemps(kFrontEndFile);
  fs.RemoveLeftoverTemps(kSelectionFileName);
  if (fs.DirectoryExists(kAutosFolder)) fs.RemoveLeftoverWorkFolders(kAutosFolder);
  WriteDS(fs, ds, kFrontEndFile);
  WriteINI(fs, gameDir, cars);
}

}  // namespace tarvik
