#include "install/car_install.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "install/entry_names.h"
#include "install/entry_source.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {

constexpr std::size_t kUnpackBlock = 1u << 20;
// The car reader's scratch buffer and one byte more: a larger car file shows as too large.
constexpr std::size_t kCarFileKept = 1024000 + 1;
constexpr std::uint64_t kProgressEvery = 1u << 20;
constexpr const char* kCarFileFolded = "editcar.car";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A folder under "Autos\" (or "Autos\" itself, for no name) in quotes, in the path form of
// the system's messages: "\"Autos/Kestrel\"" on Linux.
std::string InAutos(const std::string& name) { return QuotedPath(std::string(kAutosFolder) + "\\" + name); }

std::string Describe(const std::string& source, const std::string& entry, const std::string& cause) {
  return Quote(source) + (entry.empty() ? "" : ", entry " + Quote(entry)) + ": " + cause;
}

// "4 GiB", "512 MiB", or bytes.
std::string SizeText(std::uint64_t bytes) {
  if (bytes >= (std::uint64_t{1} << 30) && bytes % (std::uint64_t{1} << 30) == 0) {
    return std::to_string(bytes >> 30) + " GiB";
  }
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string Child(const std::string& folder, const std::string& name) {
  std::string joined;
  if (!JoinChild(folder, name, &joined)) throw InOutError(kInvalidFilename, folder + "\\" + name);
  return joined;
}

std::string PathIn(const std::string& root, const std::vector<std::string>& parts, std::size_t count) {
  std::string path = root;
  for (std::size_t i = 0; i < count; ++i) path = Child(path, parts[i]);
  return path;
}

bool IsEmptyFolder(FileSystem& fs, const std::string& path) {
  for (const DirEntry& e : fs.ListDirectory(path)) {
    if (e.name != "." && e.name != "..") return false;
  }
  return true;
}

// A new file being unpacked; closed however the unpacking ends.
class NewFile {
 public:
  NewFile(FileSystem& fs, const std::string& path) : fs_(fs), file_(fs.CreateNewFile(path)) {}
  ~NewFile() {
    if (file_.open) {
      try {
        fs_.Close(file_);
      } catch (...) {
      }
    }
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  void Write(const std::uint8_t* data, std::size_t size) { fs_.Write(file_, data, size); }
  void Finish() {
    fs_.StartFlush(file_);
    fs_.Close(file_);
  }

 private:
  FileSystem& fs_;
  TempFile file_;
};

struct FoundCar {
  std::vector<std::string> folder;  // in the archive; empty for its top
  std::string carEntry;             // the EditCar.car entry, as the archive names it
  std::vector<std::uint8_t> carFile;
  std::string name;                 // under "Autos\"
  std::string existing;             // a folder of that name already there, as it is spelt
  int files = 0;
  std::uint64_t bytes = 0;
};

struct UnpackedFile {
  std::vector<std::string> parts;
  std::uint64_t bytes = 0;
};

// One archive or folder, unpacked into a work folder and checked.
class Unpacking {
 public:
  Unpacking(FileSystem& fs, const std::string& source, const std::string& root, const InstallOptions& options,
            InstallObserver& observer)
      : fs_(fs), source_(source), root_(root), options_(options), observer_(observer) {
    progress_.source = source;
  }

  void Run(EntrySource& from) {
    progress_.sourceBytes = from.Size();
    std::vector<std::uint8_t> block(kUnpackBlock);
    SourceEntry entry;
    while (Next(from, &entry)) {
      entry_ = entry.name;
      if (entry.kind == SourceEntry::Kind::kRefused) Refuse(entry.refusal);
      EntryName split = SplitEntryName(entry.name);
      if (!split.refusal.empty()) Refuse(split.refusal);
      if (split.parts.empty()) continue;
      if (from.NamesAreUtf8()) {
        for (std::string& part : split.parts) {
          try {
            part = fs_.NameFromUtf8(part);
          } catch (const InOutError&) {
            Refuse("has a name this system cannot hold");
          }
        }
      }
      const bool folder = entry.kind == SourceEntry::Kind::kFolder;
      NoteName(split.parts, folder);
      if (folder) {
        MakeFolders(split.parts, split.parts.size());
        continue;
      }
      MakeFolders(split.parts, split.parts.size() - 1);
      UnpackFile(from, split.parts, block);
    }
    entry_.clear();
  }

  std::vector<FoundCar>& Cars() { return cars_; }
  const std::vector<UnpackedFile>& Files() const { return files_; }
  InstallProgress& Progress() { return progress_; }
  [[noreturn]] void Refuse(const std::string& cause) { throw InstallError(source_, entry_, cause); }
  const std::string& Entry() const { return entry_; }

 private:
  bool Next(EntrySource& from, SourceEntry* entry) {
    try {
      return from.Next(entry);
    } catch (const SourceDamage& e) {
      Refuse(e.what());
    }
  }

  // Every folder on the way and the entry itself, whatever the letter case, must name one
  // thing only: on Windows "Car/a.dds" and "car/A.dds" would be one file.
  void NoteName(const std::vector<std::string>& parts, bool folder) {
    std::string exact;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      exact += (i > 0 ? "/" : "") + parts[i];
      const bool isFolder = folder || i + 1 < parts.size();
      auto [it, added] = names_.try_emplace(FoldCase(exact), Name{exact, isFolder});
      if (added) continue;
      if (it->second.exact != exact) {
        Refuse("and " + Quote(it->second.exact) + " differ only in letter case; Windows would make them one");
      }
      if (it->second.folder != isFolder) Refuse("is both a file and a folder in the archive");
      if (!isFolder && i + 1 == parts.size()) Refuse("is in the archive twice");
    }
  }

  void MakeFolders(const std::vector<std::string>& parts, std::size_t count) {
    for (std::size_t i = 1; i <= count; ++i) {
      const std::string key = FoldCase(JoinParts(parts, i));
      if (made_.count(key) != 0) continue;
      Guard([&] { fs_.MakeDirectory(PathIn(root_, parts, i)); });
      made_.insert(key);
    }
  }

  void UnpackFile(EntrySource& from, const std::vector<std::string>& parts, std::vector<std::uint8_t>& block) {
    const bool carFile = FoldCase(parts.back()) == kCarFileFolded;
    std::vector<std::uint8_t> kept;
    std::uint64_t bytes = 0;
    Guard([&] {
      NewFile out(fs_, PathIn(root_, parts, parts.size()));
      for (;;) {
        std::size_t n = 0;
        try {
          n = from.Read(block.data(), block.size());
        } catch (const SourceDamage& e) {
          Refuse(e.what());
        }
        if (n == 0) break;
        bytes += n;
        progress_.bytesUnpacked += n;
        progress_.bytesRead = from.BytesRead();
        CheckSize();
        if (carFile && kept.size() < kCarFileKept) {
          kept.insert(kept.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(std::min(n, kCarFileKept - kept.size())));
        }
        out.Write(block.data(), n);
        if (progress_.bytesUnpacked - lastTold_ >= kProgressEvery) Tell();
      }
      out.Finish();
    });
    files_.push_back({parts, bytes});
    if (carFile) {
      FoundCar car;
      car.folder.assign(parts.begin(), parts.end() - 1);
      car.carEntry = entry_;
      car.carFile = std::move(kept);
      cars_.push_back(std::move(car));
      ++progress_.carsFound;
      Tell();
    }
  }

  // Counted on what comes out, never on what the archive says of itself.
  void CheckSize() {
    const std::uint64_t out = progress_.bytesUnpacked;
    if (out > options_.sizeLimit) {
      Refuse("the archive unpacks to more than " + SizeText(options_.sizeLimit) +
             ", the most an install takes (--max-size raises it)");
    }
    const std::uint64_t in = std::max<std::uint64_t>(progress_.bytesRead, 1);
    if (out > options_.ratioGrace && out / in > options_.ratioLimit) {
      Refuse("the archive unpacks to more than " + std::to_string(options_.ratioLimit) +
             " times its own size, which marks an archive bomb (" + std::to_string(out) + " bytes from " +
             std::to_string(in) + ")");
    }
  }

  void Tell() {
    lastTold_ = progress_.bytesUnpacked;
    observer_.Progress(progress_);
  }

  // A fault of the file layer while unpacking (a full disk, a name the folder refuses),
  // named with the entry it hit.
  template <typename Step>
  void Guard(Step step) {
    try {
      step();
    } catch (const InOutError& e) {
      Refuse(CauseText(e) + " while unpacking it");
    }
  }

  struct Name {
    std::string exact;
    bool folder;
  };
  FileSystem& fs_;
  const std::string& source_;
  std::string root_;
  const InstallOptions& options_;
  InstallObserver& observer_;
  InstallProgress progress_;
  std::uint64_t lastTold_ = 0;
  std::string entry_;
  std::map<std::string, Name> names_;
  std::set<std::string> made_;
  std::vector<FoundCar> cars_;
  std::vector<UnpackedFile> files_;
};

// Whether path lies inside folder, both as the platform names them.
bool IsInside(FileSystem& fs, const std::string& path, const std::string& folder) {
  const std::string p = fs.NativePath(path);
  const std::string f = fs.NativePath(folder);
  if (p.size() <= f.size() + 1 || FoldCase(p.substr(0, f.size())) != FoldCase(f)) return false;
  return p[f.size()] == '/' || p[f.size()] == '\\';
}

}  // namespace

InstallError::InstallError(std::string source, std::string entry, std::string cause)
    : std::runtime_error(Describe(source, entry, cause)),
      source_(std::move(source)),
      entry_(std::move(entry)),
      cause_(std::move(cause)) {}

std::string ArchiveBaseName(const std::string& source) {
  std::string name = source;
  while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  static constexpr const char* kExtensions[] = {".tar.gz", ".tar.xz", ".tar.bz2", ".tgz", ".txz", ".tbz2", ".tbz",
                                                ".zip",    ".7z",     ".rar",     ".tar"};
  const std::string folded = FoldCase(name);
  for (const char* ext : kExtensions) {
    const std::string e = ext;
    if (folded.size() > e.size() && folded.ends_with(e)) return name.substr(0, name.size() - e.size());
  }
  return name;
}

CarInstaller::CarInstaller(FileSystem& fs, const std::string& gameDir)
    : fs_(fs), gameDir_(gameDir), autos_(Child(gameDir, kAutosFolder)), lock_(fs, gameDir) {
  if (fs_.DirectoryExists(autos_)) fs_.RemoveLeftoverWorkFolders(autos_);
}

InstallResult CarInstaller::Install(const std::string& source, const InstallOptions& options,
                                    InstallObserver& observer) {
  const bool isFolder = fs_.DirectoryExists(source);
  if (!isFolder && !fs_.FileExists(source)) throw InstallError(source, "", IoErrorText(kFileNotFound));
  const bool movingUp = isFolder && IsInside(fs_, source, autos_);
  if (isFolder && (FoldCase(fs_.NativePath(source)) == FoldCase(fs_.NativePath(autos_)) || IsInside(fs_, autos_, source))) {
    throw InstallError(source, "", "holds the game's " + InAutos("") + " folder itself; name a folder of cars instead");
  }

  std::unique_ptr<EntrySource> from;
  try {
    from = isFolder ? OpenFolder(fs_, source) : OpenArchive(fs_, source);
  } catch (const SourceDamage& e) {
    throw InstallError(source, "", e.what());
  } catch (const InOutError& e) {
    throw InstallError(source, "", e.what());
  } catch (const LibraryLoadError& e) {
    // No libarchive on this system: the archive is not at fault, but nothing of it can go in.
    throw InstallError(source, "", e.what());
  }

  try {
    if (!fs_.DirectoryExists(autos_)) fs_.MakeDirectory(autos_);
  } catch (const InOutError& e) {
    throw InstallError(source, "", "making " + InAutos("") + ": " + CauseText(e));
  }
  std::string work;
  try {
    work = fs_.CreateWorkFolder(autos_);
  } catch (const InOutError& e) {
    throw InstallError(source, "", "making a work folder in " + InAutos("") + ": " + CauseText(e));
  }
  // Whatever happens, the work folder goes; the cars already renamed out of it stay.
  struct WorkFolder {
    FileSystem& fs;
    std::string path;
    ~WorkFolder() { fs.RemoveTree(path); }
  } cleanup{fs_, work};

  const std::string root = Child(work, "u");
  Unpacking unpacking(fs_, source, root, options, observer);
  try {
    fs_.MakeDirectory(root);
  } catch (const InOutError& e) {
    throw InstallError(source, "", "making a work folder in " + InAutos("") + ": " + CauseText(e));
  }
  try {
    unpacking.Run(*from);
  } catch (const InOutError& e) {
    // Reading the archive or the folder itself failed.
    throw InstallError(source, unpacking.Entry(), std::string(e.what()) + " while reading it");
  }
  from.reset();

  std::vector<FoundCar>& cars = unpacking.Cars();
  if (cars.empty()) throw InstallError(source, "", "holds no car: no folder in it has an EditCar.car");

  // Every car file must read as the tool will read it, before any car goes in.
  for (FoundCar& car : cars) {
    auto store = std::make_unique<DescriptionStore>();
    try {
      ParseCarDescription(car.carFile, 1, *store, car.carEntry);
    } catch (const DamagedFileError& e) {
      throw InstallError(source, car.carEntry, e.what());
    } catch (const std::exception& e) {
      throw InstallError(source, car.carEntry, std::string("the car file cannot be read: ") + e.what());
    }
    car.carFile = {};
  }

  // The names, against each other and against the cars already there.
  const std::string base = ArchiveBaseName(source);
  std::map<std::string, std::string> there;  // folded -> as spelt
  for (const DirEntry& e : fs_.ListDirectory(autos_)) {
    if (e.name != "." && e.name != "..") there.emplace(FoldCase(e.name), e.name);
  }
  std::map<std::string, const FoundCar*> named;
  for (FoundCar& car : cars) {
    const std::string entry = JoinParts(car.folder, car.folder.size());
    if (car.folder.empty() && movingUp) {
      throw InstallError(source, "", "is a car folder of the game already");
    }
    car.name = car.folder.empty() ? base : car.folder.back();
    if (std::string problem = WindowsNameProblem(car.name); !problem.empty() || IsWorkFolderName(car.name)) {
      throw InstallError(source, entry, "the car's name " + Quote(car.name) + " " +
                                            (problem.empty() ? "is one the tool keeps for itself" : problem));
    }
    auto [it, added] = named.emplace(FoldCase(car.name), &car);
    if (!added) {
      throw InstallError(source, entry, "is a second car named " + Quote(car.name) + ", besides " +
                                            Quote(JoinParts(it->second->folder, it->second->folder.size())));
    }
    if (auto old = there.find(FoldCase(car.name)); old != there.end()) {
      if (!options.replace) {
        throw InstallError(source, entry, InAutos(old->second) +
                                              " is there already (--replace puts the new car in its place and "
                                              "the old one in the trash)");
      }
      car.existing = old->second;
    }
  }

  // The tool lists at most kAddonCarCapacity cars: the cars of an archive that would pass
  // the limit would not show, so such an archive puts none in.
  {
    std::vector<std::string> folders;
    FindCarFolders(fs_, gameDir_, &folders);
    std::set<std::string> listed;
    for (const std::string& folder : folders) listed.insert(FoldCase(folder));
    std::size_t adding = 0;  // a replaced car takes its old one's place
    for (const FoundCar& car : cars) adding += listed.count(FoldCase(car.name)) == 0 ? 1 : 0;
    if (folders.size() + adding > static_cast<std::size_t>(kAddonCarCapacity)) {
      throw InstallError(source, "",
                         "would make " + std::to_string(folders.size() + adding) + " cars in " + InAutos("") +
                             ", more than the " + std::to_string(kAddonCarCapacity) + " the tool lists (" +
                             std::to_string(folders.size()) + " are there); move car folders out of " + InAutos("") +
                             " first");
    }
  }

  // Which car each file belongs to: the nearest folder above it that is a car.
  std::map<std::string, FoundCar*> byFolder;
  for (FoundCar& car : cars) byFolder[FoldCase(JoinParts(car.folder, car.folder.size()))] = &car;
  InstallResult result;
  result.source = source;
  for (const UnpackedFile& file : unpacking.Files()) {
    FoundCar* owner = nullptr;
    for (std::size_t n = file.parts.size(); n-- > 0 && owner == nullptr;) {
      if (auto it = byFolder.find(FoldCase(JoinParts(file.parts, n))); it != byFolder.end()) owner = it->second;
    }
    if (owner == nullptr) {
      ++result.leftOut;
    } else {
      ++owner->files;
      owner->bytes += file.bytes;
    }
  }

  // In place, deepest first, so that a car inside another leaves it before that one moves.
  try {
    fs_.FlushFolder(work);
  } catch (const InOutError& e) {
    throw InstallError(source, "", "flushing the unpacked cars: " + CauseText(e));
  }
  std::vector<FoundCar*> order;
  for (FoundCar& car : cars) order.push_back(&car);
  std::stable_sort(order.begin(), order.end(),
                   [](const FoundCar* a, const FoundCar* b) { return a->folder.size() > b->folder.size(); });
  InstallProgress& progress = unpacking.Progress();
  for (FoundCar* car : order) {
    const std::string entry = JoinParts(car->folder, car->folder.size());
    MovedAway oldMoved;
    try {
      if (car->folder.empty()) {
        // The folders that only led to deeper cars go with them.
        for (const FoundCar& inner : cars) {
          for (std::size_t n = inner.folder.size(); n-- > 1;) {
            const std::string folder = PathIn(root, inner.folder, n);
            if (fs_.DirectoryExists(folder) && IsEmptyFolder(fs_, folder)) fs_.RemoveTree(folder);
          }
        }
      }
      if (!car->existing.empty()) oldMoved = MoveCarAway(fs_, gameDir_, Child(autos_, car->existing));
      fs_.RenameNoReplace(PathIn(root, car->folder, car->folder.size()), Child(autos_, car->name));
    } catch (const InOutError& e) {
      std::string placed;
      for (const PlacedCar& p : result.cars) placed += (placed.empty() ? "" : ", ") + p.name;
      throw InstallError(source, entry,
                         "putting it in place as " + InAutos(car->name) + ": " + CauseText(e) +
                             (placed.empty() ? "; no car was put in place" : "; put in place before: " + placed));
    }
    PlacedCar placed;
    placed.name = car->name;
    placed.entry = entry;
    placed.replaced = !car->existing.empty();
    placed.replacedFolder = car->existing;
    placed.replacedKeptAt = oldMoved.keptAt;
    placed.trashRefused = oldMoved.trashRefused;
    placed.files = car->files;
    placed.bytes = car->bytes;
    result.cars.push_back(placed);
    ++progress.carsPlaced;
    observer.Progress(progress);
  }
  // Placed deepest first; told in the order the archive holds them.
  std::stable_sort(result.cars.begin(), result.cars.end(),
                   [](const PlacedCar& a, const PlacedCar& b) { return a.entry < b.entry; });

  if (movingUp) {
    // The cars now stand in "Autos\" itself; the folders they were copied from go to the trash.
    for (const PlacedCar& car : result.cars) {
      std::string from = source;
      for (const std::string& part : SplitEntryName(car.entry).parts) from = Child(from, part);
      try {
        MoveCarAway(fs_, gameDir_, from);
      } catch (const InOutError& e) {
        throw InstallError(source, car.entry, "the car is in place as " + InAutos(car.name) +
                                                  ", but the folder it came from could not go to the trash: " +
                                                  CauseText(e));
      }
    }
  }
  return result;
}

}  // namespace tarvik
