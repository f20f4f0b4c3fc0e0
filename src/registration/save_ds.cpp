#include "registration/save_ds.h"

#include "catalogue/selection_file.h"
#include "dataset/writer.h"
#include "registration/add_tracks.h"

namespace tarvik {

void SaveDS(FileSystem& fs, const std::string& gameDir, DataSet& ds, const CarList& cars,
            const DescriptionStore& store) {
  AddTracksToDS(ds, cars, store);
  fs.SetCurrentDir(gameDir);
  WriteDS(fs, ds, kFrontEndFile);
  WriteINI(fs, gameDir, cars);
}

}  // namespace tarvik
