#pragma once
// SearchAutos: finds the add-on cars under gameDir\Autos, fills the car list in the order
// the folder listing gives them, and reads every car's description into the store.

#include <exception>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "platform/file_system.h"

namespace tarvik {

// What the scan shows while it runs: the windows in their splash window, tarvik-ds on its
// error stream; tests record it.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  virtual void AutosMissing(const std::string& message) = 0;  // message is "\"Autos\\\" not found"
  virtual void ShowProgress(bool visible) = 0;                 // the progress line shown / hidden
  virtual void Progress(const std::string& caption) = 0;      // "3/12 (Alpha)", shown at once
};

inline constexpr const char* kAutosMissingMessage = "\"Autos\\\" not found";

// The car folders under gameDir\Autos, in the order the listing gives them: every
// sub-folder (hidden ones too) that holds a file EditCar.car, however many there are. A
// folder of that name makes no car; a pipe or a device does, and reading it refuses it at
// once. Sub-folders whose names hold "\" are left out, since the game reads that as a
// separator; leftOut, when given, gets their names, and carFileFolders the names of the
// sub-folders passed over for a folder named EditCar.car. Sets the current directory to
// gameDir, then to its Autos folder. Returns false, with no folders, when there is no Autos
// folder. Errors of the file layer are not caught.
bool FindCarFolders(FileSystem& fs, const std::string& gameDir, std::vector<std::string>* folders,
                    std::vector<std::string>* leftOut = nullptr,
                    std::vector<std::string>* carFileFolders = nullptr);

// Why FindCarFolders leaves the folder out, naming it as it is, "\" and all.
std::string LeftOutFolderText(const std::string& name);

// "\"Autos/C\" holds a folder named EditCar.car: not a car, not listed"
std::string CarFileFolderText(const std::string& name);

// Sets the current directory to gameDir and then to its Autos folder (where it is left).
// A missing Autos folder is reported to the observer and leaves the list empty. Every
// sub-folder holding a file EditCar.car (hidden folders too) becomes a car, up to the list's
// capacity; the folders past it go to the list's LeftOut, in listing order. Then each car's description is read in car-number
// order (GetAutoInfo), with its progress caption shown first. A car file that can't be read
// (cut short, an unknown value tag, a count over the store's limits, a pipe, no right to
// read it) marks its car damaged, with CarDamageText, and the scan goes on. Errors of the
// file layer met outside the car files are not caught.
void SearchAutos(FileSystem& fs, const std::string& gameDir, CarList& cars, DescriptionStore& store,
                 ScanObserver& observer);

// Why a car file can't be read, as the player reads it: the file, the offset where the
// file knows one, and the cause.
std::string CarDamageText(const std::string& carFile, const std::exception& e);

// One car's description, as SearchAutos reads it (GetAutoInfo): a range error or an
// integer overflow met in the car file becomes the DamagedFileError described above.
// Returns the car file's fingerprint, for finding duplicates.
CarFingerprint ReadCarDescription(FileSystem& fs, const std::string& gameDir, const std::string& folderName,
                                  std::int32_t car, DescriptionStore& store);

// Cars whose car files are the same, byte for byte: each group in list order, the groups
// in the order of their first car. Damaged cars are left out. Candidates are found by their
// fingerprints and then compared whole, so the files are read again only for them. Errors
// of the file layer are not caught.
std::vector<std::vector<std::int32_t>> DuplicateCars(FileSystem& fs, const std::string& gameDir, const CarList& cars);

// "\"Kestrel\" and \"Kestrel_v2\" have the same EditCar.car, byte for byte"
std::string DuplicateCarsText(const CarList& cars, const std::vector<std::int32_t>& group);

// A car unpacked one folder too deep: "Autos\Pack" holds no EditCar.car, but
// "Autos\Pack\Kestrel" does. The scan does not list it.
struct NestedCar {
  std::string folder;  // "Pack"
  std::string car;     // "Kestrel"
};

// Every such car, in the order the listings give them. Work folders of installs are passed
// over, and so are the folders in knownCars, which a scan has just found holding their car
// files (no file is looked for in them again). Sets the current directory to gameDir.
// Errors of the file layer are not caught.
std::vector<NestedCar> FindNestedCars(FileSystem& fs, const std::string& gameDir,
                                      const std::vector<std::string>& knownCars = {});

// "\"Autos\Pack\" holds no EditCar.car, but \"Autos\Pack\Kestrel\" does"
std::string NestedCarText(const NestedCar& nested);

// "3/12 (Alpha)": the car number, the number of cars and the car's folder.
std::string ProgressCaption(std::int32_t car, std::int32_t count, const std::string& folderName);

}  // namespace tarvik
