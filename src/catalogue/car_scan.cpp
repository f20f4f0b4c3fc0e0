/*
 * Finds the car folders under Autos, loads each car file into the description store and words the
 * messages about what was found. SearchAutos runs the scan: the folder names go into a list
 * numbered from 1, and each number is also the car's number in the store. A car that reads gets a
 * fingerprint, and one that does not gets a damage text. DuplicateCars needs both, so it comes
 * after the scan. FindCarFolders and FindNestedCars also change the file system's current folder
 * and do not set it back.
 */
#include "catalogue/car_scan.h"

#include <algorithm>
#include <map>
#include <new>
#include <unordered_set>

#include "catalogue/car_reader.h"
#include "platform/path_text.h"
#include "util/errors.h"

namespace tarvik {

// Car 3 of 12 in folder Alpha gives "3/12 (Alpha)".
std::string ProgressCaption(std::int32_t car, std::int32_t count, const std::string& folderName) {
  return std::to_string(car) + "/" + std::to_string(count) + " (" + folderName + ")";
}

// Returns false only when there is no Autos folder, and the lists given are then empty, not left
// as they were. The last two lists may be null. The names keep the order of the directory listing,
// and SearchAutos numbers the cars by it.
bool FindCarFolders(FileSystem& fs, const std::string& gameDir, std::vector<std::string>* folders,
                    std::vector<std::string>* leftOut, std::vector<std::string>* carFileFolders) {
  // The check for Autos below uses a relative name, so the game folder has to be the current one
  // first.
  fs.SetCurrentDir(gameDir);
  folders->clear();
  if (leftOut) leftOut->clear();
  if (carFileFolders) carFileFolders->clear();
  if (!fs.DirectoryExists(kAutosFolder)) return false;
  fs.SetCurrentDir(kAutosFolder);

  std::string autos;
  JoinChild(gameDir, kAutosFolder, &autos);
  for (const DirEntry& entry : fs.ListDirectory(autos)) {
    if (!entry.isDirectory || entry.name == "." || entry.name == "..") continue;
    // A name holding a path separator cannot come from a Windows game folder; it is passed
    // over rather than let it point the path somewhere else.
    std::string carFile;
    if (!CarFilePath(gameDir, entry.name, &carFile)) {
      if (leftOut) leftOut->push_back(entry.name);
      continue;
    }
    // Only a file makes a car, and a pipe or a device counts as one (reading it refuses it,
    // without waiting). A folder of that name is no car file, so its folder is no car.
    if (!fs.FileExists(carFile)) {
      if (carFileFolders && fs.DirectoryExists(carFile)) carFileFolders->push_back(entry.name);
      continue;
    }
    folders->push_back(entry.name);
  }
  return true;
}

std::string LeftOutFolderText(const std::string& name) {
  // Not a path: the name is shown with its "\", which a path shown here would turn into "/".
  return "car folder \"" + name + "\" in \"" + ShownPath(std::string(kAutosFolder) + "\\") +
         "\" is left out: its name holds \"\\\", which the game reads as a folder separator";
}

std::string CarFileFolderText(const std::string& name) {
  // Appended piece by piece: "..." + std::string&& sets off a false -Wrestrict of GCC 12 at -O2.
  std::string text = "\"";
  text += ShownPath(std::string(kAutosFolder) + "\\" + name);
  text += "\" holds a folder named ";
  text += kCarFileName;
  text += ": not a car, not listed";
  return text;
}

// Looks exactly one level deeper than a car should be, for cars unpacked with an extra folder
// around them. A pair is added for each inner folder holding the car file, so one outer folder can
// appear several times.
std::vector<NestedCar> FindNestedCars(FileSystem& fs, const std::string& gameDir,
                                      const std::vector<std::string>& knownCars) {
  const std::unordered_set<std::string> known(knownCars.begin(), knownCars.end());
  std::vector<NestedCar> nested;
  fs.SetCurrentDir(gameDir);
  if (!fs.DirectoryExists(kAutosFolder)) return nested;
  std::string autos;
  JoinChild(gameDir, kAutosFolder, &autos);
  for (const DirEntry& outer : fs.ListDirectory(autos)) {
    std::string folder;
    std::string carFile;
    // Known cars are dropped first, which saves a file check for each. Names are compared exactly,
    // so knownCars must have the spelling of the directory listing. The entries "." and ".." are
    // turned away by JoinChild.
    if (!outer.isDirectory || known.count(outer.name) || IsWorkFolderName(outer.name) ||
        !JoinChild(autos, outer.name, &folder)) {
      continue;
    }
    // A folder with its own car file is a car even if it is not in knownCars, so its subfolders
    // are not searched.
    if (!CarFilePath(gameDir, outer.name, &carFile) || fs.FileExists(carFile)) continue;
    for (const DirEntry& inner : fs.ListDirectory(folder)) {
      std::string car;
      std::string innerCarFile;
      if (!inner.isDirectory || !JoinChild(folder, inner.name, &car) || !JoinChild(car, kCarFileName, &innerCarFile)) {
        continue;
      }
      if (fs.FileExists(innerCarFile)) nested.push_back({outer.name, inner.name});
    }
  }
  return nested;
}

// For folder Pack and car Alpha the text says that Autos\Pack holds no EditCar.car, but
// Autos\Pack\Alpha does, with both paths in the form shown on this system.
std::string NestedCarText(const NestedCar& nested) {
  const std::string folder = std::string(kAutosFolder) + "\\" + nested.folder;
  std::string text = "\"";
  text.append(ShownPath(folder)).append("\" holds no ").append(kCarFileName).append(", but \"");
  text.append(ShownPath(folder + "\\" + nested.car)).append("\" does");
  return text;
}

void SearchAutos(FileSystem& fs, const std::string& gameDir, CarList& cars, DescriptionStore& store,
                 ScanObserver& observer) {
  std::vector<std::string> folders;
  bool found = FindCarFolders(fs, gameDir, &folders);
  // Set before the check below, so the list counts no cars when Autos is missing.
  cars.AddonCarCount = 0;
  if (!found) {
    observer.AutosMissing(kAutosMissingMessage);
    return;
  }
  cars.LeftOut.clear();
  for (std::string& name : folders) {
    // Past the list's capacity a folder is left out, and named as such.
    if (cars.AddonCarCount == kAddonCarCapacity) {
      cars.LeftOut.push_back(std::move(name));
      continue;
    }
    // Entry 0 stays unused. The count is raised only after the name is in place, so entries 1 to
    // AddonCarCount always have one.
    cars.AddonCars[cars.AddonCarCount + 1].FolderName = std::move(name);
    ++cars.AddonCarCount;
  }

  observer.ShowProgress(true);
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
    TAddonCar& car = cars.AddonCars[i];
    observer.Progress(ProgressCaption(i, cars.AddonCarCount, car.FolderName));
    // One car file that doesn't read locks nobody out: the car is listed as damaged and
    // the scan goes on with the next.
    try {
      car.Fingerprint = ReadCarDescription(fs, gameDir, car.FolderName, i, store);
    } catch (const std::bad_alloc&) {
      // Lack of memory says nothing about this car file, so it ends the scan. This handler has to
      // stand before the next one, which would also catch it and list the car as damaged.
      throw;
    } catch (const std::exception& e) {
      std::string path;
      CarFilePath(gameDir, car.FolderName, &path);
      // Values stored before the error stay in the store, so this text is what marks the car's
      // description as incomplete.
      car.Damage = CarDamageText(path, e);
    }
  }
  observer.ShowProgress(false);
}

// Meant for a list with at least one folder left out. With three left out and named at 2, the
// brackets hold the first two names and "and 1 more".
std::string LeftOutCarsText(const CarList& cars, std::size_t named) {
  const std::size_t left = cars.LeftOut.size();
  std::string text = std::to_string(static_cast<std::size_t>(cars.AddonCarCount) + left) + " car folders hold an " +
                     kCarFileName + ", and the list holds " + std::to_string(kAddonCarCapacity) + ": the " +
                     (left == 1 ? "one" : std::to_string(left)) + " after the " + std::to_string(kAddonCarCapacity) +
                     "th " + (left == 1 ? "is" : "are") + " left out (";
  for (std::size_t i = 0; i < left && i < named; ++i) text += (i ? ", \"" : "\"") + cars.LeftOut[i] + "\"";
  if (left > named) text += " and " + std::to_string(left - named) + " more";
  return text + ")";
}

// Range and overflow errors reach this point already turned into DamagedFileError by
// ReadCarDescription. The second form is for the rest, such as a file that cannot be opened.
std::string CarDamageText(const std::string& carFile, const std::exception& e) {
  // A damaged file's own message names the file and the offset.
  if (dynamic_cast<const DamagedFileError*>(&e) != nullptr) return e.what();
  return "car file \"" + ShownPath(carFile) + "\" cannot be read: " + MessageWithHint(e);
}

CarFingerprint ReadCarDescription(FileSystem& fs, const std::string& gameDir, const std::string& folderName,
                                  std::int32_t car, DescriptionStore& store) {
  try {
    const std::size_t size = GetAutoInfo(fs, gameDir, folderName, car, store);
    // FNV-1a over the bytes just read
    std::uint64_t hash = 14695981039346656037ull;
    // The hash must be taken before another file is read, because the store has one read buffer.
    // Only the first size bytes belong to this car; older bytes may follow them. The product wraps
    // at 64 bits, as the hash expects.
    for (std::uint8_t b : store.ReadBuffer().first(size)) hash = (hash ^ b) * 1099511628211ull;
    return {size, hash};
  } catch (const RangeError& e) {
    std::string path;
    CarFilePath(gameDir, folderName, &path);
    // This call never returns, so the handlers need no return value.
    ThrowCarFileError(path, car, e);
  } catch (const IntOverflowError& e) {
    std::string path;
    CarFilePath(gameDir, folderName, &path);
    ThrowCarFileError(path, car, e);
  }
}

// Returns groups of car numbers with identical files. For cars 1, 2 and 3 where 1 and 3 match, the
// result is one group, {1, 3}. The fingerprints come from the scan but the bytes are read anew,
// and a file error during that read ends the call.
std::vector<std::vector<std::int32_t>> DuplicateCars(FileSystem& fs, const std::string& gameDir, const CarList& cars) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::int32_t>> byPrint;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> order;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
    const TAddonCar& car = cars.AddonCars[i];
    // A damaged car has no fingerprint to go by. A size of 0 cannot come from a car that was read,
    // since an empty file fails in its header.
    if (car.Damaged() || car.Fingerprint.size == 0) continue;
    const auto key = std::make_pair(car.Fingerprint.size, car.Fingerprint.hash);
    auto& group = byPrint[key];
    // An empty group means that this fingerprint is new. The map sorts by size and hash, so the
    // separate list is what keeps the groups in the order of their first car.
    if (group.empty()) order.push_back(key);
    group.push_back(i);
  }
  std::vector<std::vector<std::int32_t>> groups;
  for (const auto& key : order) {
    const std::vector<std::int32_t>& candidates = byPrint[key];
    // A fingerprint that occurs once needs no second read of its file, so only likely duplicates
    // cost disk time.
    if (candidates.size() < 2) continue;
    // the same fingerprint: the bytes decide
    std::vector<std::pair<std::vector<std::uint8_t>, std::vector<std::int32_t>>> same;
    for (std::int32_t car : candidates) {
      std::string path;
      CarFilePath(gameDir, cars.AddonCars[car].FolderName, &path);
      std::vector<std::uint8_t> bytes = fs.ReadWholeFile(path);
      auto it = std::find_if(same.begin(), same.end(), [&](const auto& s) { return s.first == bytes; });
      // The first car with new contents keeps the bytes for comparison, and later cars only add
      // their number. Two different files with the same hash thus end up apart.
      if (it == same.end()) same.push_back({std::move(bytes), {car}});
      else it->second.push_back(car);
    }
    for (auto& s : same) {
      if (s.second.size() > 1) groups.push_back(std::move(s.second));
    }
  }
  return groups;
}

std::string DuplicateCarsText(const CarList& cars, const std::vector<std::int32_t>& group) {
  std::string text;
  for (std::size_t i = 0; i < group.size(); ++i) {
    // Two names are joined by "and"; three give "A", "B" and "C", with the comma only before names
    // that are not the last.
    text += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ");
    text += "\"" + cars.AddonCars[group[i]].FolderName + "\"";
  }
  return text + " have the same " + kCarFileName + ", byte for byte";
}

}  // namespace tarvik
