#include "catalogue/car_scan.h"

#include "catalogue/car_reader.h"

namespace tarvik {

std::string ProgressCaption(std::int32_t car, std::int32_t count, const std::string& folderName) {
  return std::to_string(car) + "/" + std::to_string(count) + " (" + folderName + ")";
}

void SearchAutos(FileSystem& fs, const std::string& gameDir, CarList& cars, DescriptionStore& store,
                 ScanObserver& observer) {
  fs.SetCurrentDir(gameDir);
  cars.AddonCarCount = 0;
  if (!fs.DirectoryExists(kAutosFolder)) {
    observer.AutosMissing(kAutosMissingMessage);
    return;
  }
  fs.SetCurrentDir(kAutosFolder);

  std::string autos;
  JoinChild(gameDir, kAutosFolder, &autos);
  for (const DirEntry& entry : fs.ListDirectory(autos)) {
    if (!entry.isDirectory || entry.name == "." || entry.name == "..") continue;
    // A name holding a path separator cannot come from a Windows game folder; it is passed
    // over rather than let it point the path somewhere else.
    std::string carFile;
    if (!CarFilePath(gameDir, entry.name, &carFile)) continue;
    if (!fs.FileExists(carFile)) continue;
    // The list's fixed capacity: the 1025th car is the range error.
    cars.AddonCars[cars.AddonCarCount + 1].FolderName = entry.name;
    ++cars.AddonCarCount;
  }

  observer.ShowProgress(true);
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
    const std::string& name = cars.AddonCars[i].FolderName;
    observer.Progress(ProgressCaption(i, cars.AddonCarCount, name));
    GetAutoInfo(fs, gameDir, name, i, store);
  }
  observer.ShowProgress(false);
}

}  // namespace tarvik
