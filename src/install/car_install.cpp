#include "install/car_install.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "dataset/data_set.h"
#include "install/entry_names.h"
#include "install/entry_source.h"
#include "platform/path_text.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {

constexpr std::size_t kUnpackBlock = 1u << 20;
// The car reader's scratch buffer and one byte more: a larger car file shows as too large.
constexpr std::size_t kCarFileKept = kDSBufferSize + 1;
constexpr std::uint64_t kProgressEvery = 1u << 20;
constexpr const char* kCarFileFolded = "editcar.car";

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

struct UnpackedFile {
  std::vector<std::string> parts;
  std::uint64_t bytes = 0;
};

struct FoundCar {
  std::vector<std::string> folder;  // in the archive; empty for its top
  std::string carEntry;             // the EditCar.car entry, as the archive names it
  std::vector<std::uint8_t> carFile;
  std::string name;                 // under "Autos\"
  std::string existing;             // a folder of that name already there, as it is spelt
  bool alreadyInstalled = false;    // that folder holds this car's files byte for byte
  bool skipped = false;             // its name was taken, and it is left out
  std::vector<const UnpackedFile*> owned;
  int files = 0;
  std::uint64_t bytes = 0;
};

// The number of a part of a split archive, as 7-Zip and WinRAR name them ("Pack.7z.001",
// "Pack.zip.002", "Pack.part1.rar"), or "" for another name.
std::string SplitPart(const std::string& source) {
  const std::string name = LastPathPart(FoldCase(source));
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  for (const char* ext : {".7z.", ".zip.", ".rar.", ".tar."}) {
    const std::size_t at = name.rfind(ext);
    if (at != std::string::npos && at > 0) {
      const std::string number = name.substr(at + std::string_view(ext).size());
      if (number.size() >= 3 && digits(number)) return std::to_string(std::stoul(number));
    }
  }
  if (name.ends_with(".rar")) {
    const std::size_t at = name.rfind(".part");
    const std::string number = at == std::string::npos ? "" : name.substr(at + 5, name.size() - 4 - at - 5);
    if (digits(number)) return std::to_string(std::stoul(number));
  }
  return {};
}

// Whether a file of this name is an archive we read, by its extension.
bool IsArchiveName(const std::string& name) { return ArchiveBaseName(name) != name; }

// One archive or folder, unpacked into a work folder and checked. Archives inside it (a pack
// of archives) are unpacked too, one level deep, each into a folder of its name without the
// extension, where it stood; the checks and limits count over the whole.
class Unpacking {
 public:
  Unpacking(FileSystem& fs, const std::string& source, const std::string& root, const std::string& scratch,
            const InstallOptions& options, InstallObserver& observer)
      : fs_(fs), source_(source), root_(root), scratch_(scratch), options_(options), observer_(observer) {
    progress_.source = source;
  }

  void Run(EntrySource& from) {
    progress_.sourceBytes = from.Size();
    outer_ = &from;
    std::vector<std::uint8_t> block(kUnpackBlock);
    Entries(from, block);
    entry_.clear();
  }

  std::vector<FoundCar>& Cars() { return cars_; }
  const std::vector<UnpackedFile>& Files() const { return files_; }
  InstallProgress& Progress() { return progress_; }
  [[noreturn]] void Refuse(const std::string& cause, const std::string& windowCause = {}) {
    throw InstallError(source_, entry_, cause, windowCause);
  }
  const std::string& Entry() const { return entry_; }

 private:
  void Entries(EntrySource& from, std::vector<std::uint8_t>& block) {
    SourceEntry entry;
    while (Next(from, &entry)) {
      entry_ = entryPrefix_ + entry.name;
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
      split.parts.insert(split.parts.begin(), prefix_.begin(), prefix_.end());
      const bool folder = entry.kind == SourceEntry::Kind::kFolder;
      NoteName(split.parts, folder);
      if (!folder && entry.sizeDeclared) CheckDeclared(entry.declaredSize);
      if (folder) {
        MakeFolders(split.parts, split.parts.size());
        continue;
      }
      // A folder of cars keeps its archives as files, as it keeps everything else.
      if (outer_->NamesAreUtf8() /* an archive */ && IsArchiveName(split.parts.back())) {
        if (!prefix_.empty()) {
          Refuse("is an archive inside " + Quote(nestedIn_) +
                 ", itself inside the archive: archives in an archive are unpacked one level deep only");
        }
        UnpackNested(from, split.parts, block);
        continue;
      }
      MakeFolders(split.parts, split.parts.size() - 1);
      UnpackFile(from, split.parts, block);
    }
  }

  // An archive in the archive: copied out beside the unpacked tree, then its entries
  // unpacked into a folder of its name, as if the pack had held that folder.
  void UnpackNested(EntrySource& from, std::vector<std::string> parts, std::vector<std::uint8_t>& block) {
    const std::string copy = Child(scratch_, "nested");
    std::vector<std::uint8_t> unused;
    const std::uint64_t bytes = CopyOut(from, copy, false, unused, block);
    std::unique_ptr<EntrySource> inner;
    try {
      inner = OpenArchive(fs_, copy);
    } catch (const SourceDamage& e) {
      Refuse(e.what());
    } catch (const InOutError& e) {
      Refuse(CauseText(e) + " while unpacking it");
    }
    nestedIn_ = entry_;
    entryPrefix_ = entry_ + "/";
    parts.back() = ArchiveBaseName(parts.back());
    NoteName(parts, true);
    MakeFolders(parts, parts.size());
    prefix_ = parts;
    Entries(*inner, block);
    prefix_.clear();
    entryPrefix_.clear();
    inner.reset();
    fs_.Remove(copy);
    // The copy is gone: only what came out of it stays counted.
    progress_.bytesUnpacked -= bytes;
  }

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
    const std::uint64_t bytes = CopyOut(from, PathIn(root_, parts, parts.size()), carFile, kept, block);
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

  // The current entry's bytes into a new file at path, counted and checked as they come.
  std::uint64_t CopyOut(EntrySource& from, const std::string& path, bool carFile, std::vector<std::uint8_t>& kept,
                        std::vector<std::uint8_t>& block) {
    std::uint64_t bytes = 0;
    Guard([&] {
      NewFile out(fs_, path);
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
        progress_.bytesRead = outer_->BytesRead();
        CheckSize();
        if (carFile && kept.size() < kCarFileKept) {
          kept.insert(kept.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(std::min(n, kCarFileKept - kept.size())));
        }
        out.Write(block.data(), n);
        if (progress_.bytesUnpacked - lastTold_ >= kProgressEvery) Tell();
      }
      out.Finish();
    });
    return bytes;
  }

  // What the archive says of an entry's size, before any of it is written: the same limits
  // as on what comes out, with the sizes declared so far added up.
  void CheckDeclared(std::uint64_t size) {
    declared_ += size;
    if (progress_.bytesUnpacked + size > options_.sizeLimit) {
      Refuse("the archive unpacks to more than " + SizeText(options_.sizeLimit) +
                 ", the most an install takes (--max-size raises it); it declares " + std::to_string(size) +
                 " bytes for this entry",
             "the archive unpacks to more than " + SizeText(options_.sizeLimit) +
                 ", the most the tool adds from one archive; it declares " + std::to_string(size) +
                 " bytes for this entry");
    }
    const std::uint64_t in = std::max<std::uint64_t>(outer_->Size(), 1);
    if (options_.ratioCheck && declared_ > options_.ratioGrace && declared_ / in > options_.ratioLimit) {
      const std::string figures =
          "declares " + std::to_string(declared_) + " bytes so far, from " + std::to_string(in) + " bytes of archive";
      Refuse(BombText(figures, true), BombText(figures, false));
    }
  }

  // Counted on what comes out too, since an archive may declare less than it holds.
  void CheckSize() {
    const std::uint64_t out = progress_.bytesUnpacked;
    if (out > options_.sizeLimit) {
      Refuse("the archive unpacks to more than " + SizeText(options_.sizeLimit) +
                 ", the most an install takes (--max-size raises it)",
             "the archive unpacks to more than " + SizeText(options_.sizeLimit) +
                 ", the most the tool adds from one archive");
    }
    const std::uint64_t in = std::max<std::uint64_t>(progress_.bytesRead, 1);
    if (options_.ratioCheck && out > options_.ratioGrace && out / in > options_.ratioLimit) {
      const std::string figures =
          "unpacked " + std::to_string(out) + " bytes from the first " + std::to_string(in) + " bytes of archive";
      Refuse(BombText(figures, true), BombText(figures, false));
    }
  }

  // commandLine: with how tarvik-ds takes a real car that packs this well.
  std::string BombText(const std::string& figures, bool commandLine) const {
    return "the archive unpacks to more than " + std::to_string(options_.ratioLimit) +
           " times its own size, which marks an archive bomb (it " + figures + ")" +
           (commandLine ? "; if it is a real car, give the most it may unpack to with --max-size, which takes the place "
                          "of this check"
                        : "");
  }

  void Tell() {
    lastTold_ = progress_.bytesUnpacked;
    observer_.Progress(progress_);
    if (observer_.StopWanted()) throw InstallStopped();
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
  std::string scratch_;  // beside root_: an archive in the archive, while it is unpacked
  EntrySource* outer_ = nullptr;
  std::uint64_t declared_ = 0;       // the file sizes the archive declared so far
  std::vector<std::string> prefix_;  // the folder an archive in the archive unpacks into
  std::string entryPrefix_;          // and its entry, as entries inside it are named
  std::string nestedIn_;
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

// The files under folder, by their parts below it; false when it holds anything but files
// and folders (a link).
bool ListFiles(FileSystem& fs, const std::string& folder, std::vector<std::string>& above,
               std::map<std::vector<std::string>, std::string>* files) {
  for (const DirEntry& e : fs.ListDirectory(folder)) {
    if (e.name == "." || e.name == "..") continue;
    if (e.isLink) return false;
    above.push_back(e.name);
    const std::string path = Child(folder, e.name);
    if (e.isDirectory) {
      if (!ListFiles(fs, path, above, files)) return false;
    } else {
      files->emplace(above, path);
    }
    above.pop_back();
  }
  return true;
}

bool SameBytes(FileSystem& fs, const std::string& a, const std::string& b) {
  ReadingFile first = fs.OpenForReading(a);
  ReadingFileCloser closeFirst(fs, first);
  ReadingFile second = fs.OpenForReading(b);
  ReadingFileCloser closeSecond(fs, second);
  if (first.size != second.size) return false;
  std::vector<std::uint8_t> x(kUnpackBlock), y(kUnpackBlock);
  for (;;) {
    const std::size_t n = fs.ReadSome(first, x.data(), x.size());
    std::size_t m = 0;
    while (m < n) {
      const std::size_t got = fs.ReadSome(second, y.data() + m, n - m);
      if (got == 0) return false;
      m += got;
    }
    if (n == 0) return fs.ReadSome(second, y.data(), 1) == 0;
    if (!std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin())) return false;
  }
}

// Whether the car's folder in "Autos\" holds the files it unpacked to, and only those,
// byte for byte. A folder that cannot be read through is not the same.
bool AlreadyInstalled(FileSystem& fs, const FoundCar& car, const std::string& installed, const std::string& root) {
  try {
    std::map<std::vector<std::string>, std::string> there;
    std::vector<std::string> above;
    if (!ListFiles(fs, installed, above, &there) || there.size() != car.owned.size()) return false;
    for (const UnpackedFile* file : car.owned) {
      const std::vector<std::string> below(file->parts.begin() + static_cast<std::ptrdiff_t>(car.folder.size()),
                                           file->parts.end());
      auto it = there.find(below);
      if (it == there.end() || !SameBytes(fs, it->second, PathIn(root, file->parts, file->parts.size()))) return false;
    }
    return true;
  } catch (const InOutError&) {
    return false;
  }
}

// Whether path lies inside folder, both as the platform names them.
bool IsInside(FileSystem& fs, const std::string& path, const std::string& folder) {
  const std::string p = fs.NativePath(path);
  const std::string f = fs.NativePath(folder);
  if (p.size() <= f.size() + 1 || FoldCase(p.substr(0, f.size())) != FoldCase(f)) return false;
  return p[f.size()] == '/' || p[f.size()] == '\\';
}

}  // namespace

InstallError::InstallError(std::string source, std::string entry, std::string cause, std::string windowCause)
    : std::runtime_error(Describe(source, entry, cause)),
      source_(std::move(source)),
      entry_(std::move(entry)),
      cause_(std::move(cause)),
      windowCause_(std::move(windowCause)) {}

std::string ArchiveBaseName(const std::string& source) {
  const std::string name = LastPathPart(source);
  // The extensions are ASCII: compared on the name's last bytes, in either letter case.
  for (const char* ext : kArchiveExtensions) {
    const std::string_view e = ext;
    if (name.size() <= e.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < e.size(); ++i) {
      const char c = name[name.size() - e.size() + i];
      same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c) == e[i];
    }
    if (same) return name.substr(0, name.size() - e.size());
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

  if (!isFolder) {
    if (std::string part = SplitPart(source); !part.empty()) {
      throw InstallError(source, "", "is part " + part +
                                         " of an archive split into several files; join the parts into one archive "
                                         "first (7-Zip's \"Combine files\" does it), then install that");
    }
  }
  std::unique_ptr<EntrySource> from;
  try {
    from = isFolder ? OpenFolder(fs_, source) : OpenArchive(fs_, source);
  } catch (const SourceDamage& e) {
    throw InstallError(source, "", e.what());
  } catch (const InOutError& e) {
    if (e.Code() == kNotARegularFile) {
      throw InstallError(source, "", "is not a regular file but a pipe or a device; name the archive file itself");
    }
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
  Unpacking unpacking(fs_, source, root, work, options, observer);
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
      owner->owned.push_back(&file);
    }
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
      if (AlreadyInstalled(fs_, car, Child(autos_, old->second), root)) {
        car.alreadyInstalled = true;
        continue;
      }
      car.existing = old->second;
    }
  }
  // Only once every name has passed: a player asked about one car is never refused the
  // archive for the next.
  for (FoundCar& car : cars) {
    if (car.existing.empty() || car.alreadyInstalled || options.replace) continue;
    switch (observer.NameTaken(car.existing)) {
      case TakenName::kReplace:
        break;
      case TakenName::kSkip:
        car.skipped = true;
        result.skipped.push_back(car.name);
        break;
      case TakenName::kRefuse:
        throw InstallError(source, JoinParts(car.folder, car.folder.size()),
                           InAutos(car.existing) +
                               " is there already (--replace puts the new car in its place and the old one in the trash)",
                           InAutos(car.existing) +
                               " is there already, another car of that name; move or rename its folder first to add "
                               "this one");
    }
  }

  // The tool lists at most kAddonCarCapacity cars: the cars of an archive that would pass
  // the limit would not show, so such an archive puts none in.
  {
    std::vector<std::string> folders;
    FindCarFolders(fs_, gameDir_, &folders);
    std::set<std::string> listed;
    for (const std::string& folder : folders) listed.insert(FoldCase(folder));
    std::size_t adding = 0;  // a replaced car takes its old one's place, one already there its own
    for (const FoundCar& car : cars) adding += !car.skipped && listed.count(FoldCase(car.name)) == 0 ? 1 : 0;
    if (folders.size() + adding > static_cast<std::size_t>(kAddonCarCapacity)) {
      throw InstallError(source, "",
                         "would make " + std::to_string(folders.size() + adding) + " cars in " + InAutos("") +
                             ", more than the " + std::to_string(kAddonCarCapacity) + " the tool lists (" +
                             std::to_string(folders.size()) + " are there); move car folders out of " + InAutos("") +
                             " first");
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
    if (observer.StopWanted()) throw InstallStopped();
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
      if (car->alreadyInstalled || car->skipped) {
        // Its copy goes, so that it never rides along inside a car above it.
        fs_.RemoveTree(PathIn(root, car->folder, car->folder.size()));
      } else {
        if (!car->existing.empty()) oldMoved = MoveCarAway(fs_, gameDir_, Child(autos_, car->existing));
        fs_.RenameNoReplace(PathIn(root, car->folder, car->folder.size()), Child(autos_, car->name));
      }
    } catch (const InOutError& e) {
      std::string placed;
      for (const PlacedCar& p : result.cars) placed += (placed.empty() ? "" : ", ") + p.name;
      throw InstallError(source, entry,
                         "putting it in place as " + InAutos(car->name) + ": " + CauseText(e) +
                             (placed.empty() ? "; no car was put in place" : "; put in place before: " + placed));
    }
    if (car->skipped) continue;
    PlacedCar placed;
    placed.name = car->name;
    placed.entry = entry;
    placed.replaced = !car->existing.empty() && !car->alreadyInstalled;
    placed.alreadyInstalled = car->alreadyInstalled;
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
