#include "catalogue/car_scan.h"

#include "catalogue/car_reader.h"

#include <cstring>
#include <span>

#include "dataset/codecs.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// Walks a car file the way the car reader does, only to find the first count that the
// description store cannot hold: more than 3 tables, more than 512 rows in a table, more
// than 255 conditions in a "Cond" block. Returns what is wrong ("" when no count is
// over) and sets offset to where the count stands in the file.
std::string CountOverLimit(std::span<const std::uint8_t> b, std::int64_t* offset) {
  std::size_t p = 0;
  auto has = [&](std::size_t n) { return p <= b.size() && b.size() - p >= n; };
  auto skipText = [&](std::size_t len) { p += len == 0 ? 0 : len + 1; };
  if (!has(kDSHeaderSize)) return {};
  const int tables = b[8];
  if (tables > kStoreTables) {
    *offset = 8;
    return "it counts " + std::to_string(tables) + " tables (at offset 8), and a car file may have at most " +
           std::to_string(kStoreTables);
  }
  p = kDSHeaderSize;
  for (int t = 1; t <= tables; ++t) {
    if (!has(33)) return {};
    const int rows = Bytes2ToInt(&b[p + 8]);
    if (rows > kStoreRows) {
      *offset = static_cast<std::int64_t>(p + 8);
      return "it counts " + std::to_string(rows) + " rows in table " + std::to_string(t) + " (at offset " +
             std::to_string(p + 8) + "), and a table may have at most " + std::to_string(kStoreRows);
    }
    const std::size_t label = b[p + 29];
    p += 33;
    skipText(label);
    for (int r = 1; r <= rows; ++r) {
      if (!has(4)) return {};
      if (std::memcmp(&b[p], "NDCO", 4) != 0) {
        if (!has(8)) return {};
        const int conds = Bytes2ToInt(&b[p + 4]);
        if (conds > 255) {
          *offset = static_cast<std::int64_t>(p + 4);
          return "it counts " + std::to_string(conds) + " conditions before row " + std::to_string(r) + " of table " +
                 std::to_string(t) + " (at offset " + std::to_string(p + 4) + "), and a table may have at most 255";
        }
        p += 8;
        for (int c = 0; c < conds; ++c) {
          if (!has(4)) return {};
          p += 4 + std::size_t{Bytes2ToInt(&b[p])} + 1;
        }
      }
      if (!has(28)) return {};
      const int values = Bytes2ToInt(&b[p + 8]);
      const std::size_t rowLabel = b[p + 24];
      p += 28;
      skipText(rowLabel);
      if (!has(13)) return {};
      const std::size_t sm = b[p + 9];
      p += 13;
      skipText(sm);
      for (int text = 0; text < 3; ++text) {
        if (!has(8)) return {};
        const std::size_t len = b[p + 4];
        p += 8;
        skipText(len);
      }
      for (int v = 1; v <= values; ++v) {
        if (!has(5)) return {};
        const std::uint8_t tag = b[p];
        if (tag == 16) {
          const std::int32_t len = Bytes4ToInt(&b[p + 1]);
          if (len < 0) return {};
          p += 5;
          skipText(static_cast<std::size_t>(len));
        } else if (tag == 1 || tag == 2) {
          p += 5;
        } else {
          return {};
        }
      }
    }
  }
  return {};
}

// An error of the store or of the arithmetic, met while one car file was read, as an
// error that names the file and says what is wrong.
[[noreturn]] void ThrowNamingCarFile(FileSystem& fs, const std::string& gameDir, const std::string& folderName,
                                     std::int32_t car, const std::exception& e) {
  std::string path;
  CarFilePath(gameDir, folderName, &path);
  const std::string file = "car file \"" + path + "\" cannot be read: ";
  if (car > kStoreCars) {
    throw DamagedFileError(file + "it is car " + std::to_string(car) + ", and at most " + std::to_string(kStoreCars) +
                               " cars can be read (" + e.what() + ")",
                           path, -1);
  }
  std::int64_t offset = -1;
  std::string what;
  try {
    what = CountOverLimit(fs.ReadWholeFile(path), &offset);
  } catch (const InOutError&) {
    // the file went away meanwhile: say what we know
  }
  if (what.empty()) what = e.what();
  throw DamagedFileError(file + what, path, offset);
}

}  // namespace

std::string ProgressCaption(std::int32_t car, std::int32_t count, const std::string& folderName) {
  return std::to_string(car) + "/" + std::to_string(count) + " (" + folderName + ")";
}

bool FindCarFolders(FileSystem& fs, const std::string& gameDir, std::vector<std::string>* folders) {
  fs.SetCurrentDir(gameDir);
  folders->clear();
  if (!fs.DirectoryExists(kAutosFolder)) return false;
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
    folders->push_back(entry.name);
  }
  return true;
}

std::vector<NestedCar> FindNestedCars(FileSystem& fs, const std::string& gameDir) {
  std::vector<NestedCar> nested;
  fs.SetCurrentDir(gameDir);
  if (!fs.DirectoryExists(kAutosFolder)) return nested;
  std::string autos;
  JoinChild(gameDir, kAutosFolder, &autos);
  for (const DirEntry& outer : fs.ListDirectory(autos)) {
    std::string folder;
    std::string carFile;
    if (!outer.isDirectory || IsWorkFolderName(outer.name) || !JoinChild(autos, outer.name, &folder)) continue;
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

std::string NestedCarText(const NestedCar& nested) {
  const std::string folder = std::string(kAutosFolder) + "\\" + nested.folder;
  std::string text = "\"";
  text.append(folder).append("\" holds no ").append(kCarFileName).append(", but \"");
  text.append(folder).append("\\").append(nested.car).append("\" does");
  return text;
}

void SearchAutos(FileSystem& fs, const std::string& gameDir, CarList& cars, DescriptionStore& store,
                 ScanObserver& observer) {
  std::vector<std::string> folders;
  bool found = FindCarFolders(fs, gameDir, &folders);
  cars.AddonCarCount = 0;
  if (!found) {
    observer.AutosMissing(kAutosMissingMessage);
    return;
  }
  for (std::string& name : folders) {
    // The list's fixed capacity: the 1025th car is the range error, before any car is read.
    cars.AddonCars[cars.AddonCarCount + 1].FolderName = std::move(name);
    ++cars.AddonCarCount;
  }

  observer.ShowProgress(true);
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
    const std::string& name = cars.AddonCars[i].FolderName;
    observer.Progress(ProgressCaption(i, cars.AddonCarCount, name));
    ReadCarDescription(fs, gameDir, name, i, store);
  }
  observer.ShowProgress(false);
}

void ReadCarDescription(FileSystem& fs, const std::string& gameDir, const std::string& folderName, std::int32_t car,
                        DescriptionStore& store) {
  try {
    GetAutoInfo(fs, gameDir, folderName, car, store);
  } catch (const RangeError& e) {
    ThrowNamingCarFile(fs, gameDir, folderName, car, e);
  } catch (const IntOverflowError& e) {
    ThrowNamingCarFile(fs, gameDir, folderName, car, e);
  }
}

}  // namespace tarvik
