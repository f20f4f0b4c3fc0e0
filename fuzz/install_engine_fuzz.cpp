// The install engine on any archive bytes, as `tarvik-ds install` and "Add cars…" run it:
// the bytes are the archive, installed into a scratch game folder through the disk's file
// layer. Whatever the bytes, the engine refuses them or puts whole cars in place; a finding
// is a crash, an error other than a refusal, anything written outside "Autos\" (where the
// work folder is made too), a work folder left behind, a refusal that left anything in
// place, or a car put in place without its EditCar.car.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "install/car_install.h"
#include "platform/disk_file_system.h"

namespace {

namespace stdfs = std::filesystem;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "install_engine_fuzz: %s\n", what.c_str());
  std::abort();
}

// The disk's file layer, with every call that makes, changes or removes something checked
// to stay inside "Autos\". Nothing is flushed to the disk: the folder is scratch.
class InsideAutosOnly : public tarvik::DiskFileSystem {
 public:
  explicit InsideAutosOnly(std::string autos) : autos_(NativePath(autos)) {}

  void MakeDirectory(const std::string& path) override { DiskFileSystem::MakeDirectory(Checked(path)); }
  tarvik::TempFile CreateTempBeside(const std::string& target) override {
    return DiskFileSystem::CreateTempBeside(Checked(target));
  }
  void Rename(const std::string& from, const std::string& to) override {
    DiskFileSystem::Rename(Checked(from), Checked(to));
  }
  bool LinkNoReplace(const std::string& from, const std::string& to) override {
    return DiskFileSystem::LinkNoReplace(Checked(from), Checked(to));
  }
  void RenameNoReplace(const std::string& from, const std::string& to) override {
    DiskFileSystem::RenameNoReplace(Checked(from), Checked(to));
  }
  void Remove(const std::string& path) noexcept override { DiskFileSystem::Remove(Checked(path)); }
  std::string CreateWorkFolder(const std::string& parent) override {
    return DiskFileSystem::CreateWorkFolder(Checked(parent, true));
  }
  tarvik::TempFile CreateNewFile(const std::string& path) override { return DiskFileSystem::CreateNewFile(Checked(path)); }
  void StartFlush(tarvik::TempFile&) override {}
  void FlushFolder(const std::string& path) override { Checked(path); }
  void RemoveTree(const std::string& path) noexcept override { DiskFileSystem::RemoveTree(Checked(path)); }
  void MoveToTrash(const std::string& path) override { Finding("the trash was asked for " + path); }

 private:
  // Inside "Autos\" (or "Autos\" itself, where that is the parent named), as the system
  // resolves the path: a name that climbs out is caught whatever its spelling.
  const std::string& Checked(const std::string& path, bool autosItself = false) {
    std::error_code error;
    std::string native = stdfs::weakly_canonical(NativePath(path), error).string();
    // A path the system can't resolve (a name longer than it holds) is held against "Autos\"
    // as it is spelled; the call itself then fails as it would on any disk.
    if (error) native = stdfs::path(NativePath(path)).lexically_normal().string();
    const bool inside = native.size() > autos_.size() + 1 && native.starts_with(autos_) && native[autos_.size()] == '/';
    if (!inside && !(autosItself && native == autos_)) Finding("a write outside Autos: " + native);
    return path;
  }
  std::string autos_;
};

struct Scratch {
  stdfs::path root;
  stdfs::path game;
  stdfs::path autos;
  stdfs::path archive;
};

const Scratch& Folders() {
  static const Scratch scratch = [] {
    Scratch s;
    const stdfs::path shm = "/dev/shm";
    const stdfs::path base = stdfs::is_directory(shm) ? shm : stdfs::temp_directory_path();
    s.root = base / ("tarvik-install-fuzz-" + std::to_string(::getpid()));
    s.game = s.root / "game";
    s.autos = s.game / "Autos";
    s.archive = s.root / "Pack.zip";
    stdfs::create_directories(s.autos / "Alpha");
    std::ofstream(s.autos / "Alpha" / "EditCar.car") << "a car already there";
    s.autos = stdfs::canonical(s.autos);
    std::atexit([] { stdfs::remove_all(Folders().root); });
    return s;
  }();
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& s = Folders();
  std::ofstream(s.archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  InsideAutosOnly files(s.autos.string());

  tarvik::InstallOptions options;
  options.sizeLimit = std::uint64_t{2} << 20;  // small, so that every run is quick
  options.ratioGrace = std::uint64_t{256} << 10;
  tarvik::InstallObserver quiet;
  tarvik::InstallResult result;
  bool refused = false;
  try {
    tarvik::CarInstaller installer(files, s.game.string());
    result = installer.Install(s.archive.string(), options, quiet);
  } catch (const tarvik::InstallError&) {
    refused = true;
  } catch (const std::exception& e) {
    Finding(std::string("an error that is no refusal: ") + e.what());
  }

  // Whole cars or nothing, and no work folder left.
  std::size_t inAutos = 0;
  for (const auto& e : stdfs::directory_iterator(s.autos)) {
    const std::string name = e.path().filename().string();
    if (name == "Alpha") continue;
    if (name.starts_with(tarvik::kWorkFolderPrefix)) Finding("a work folder left behind: " + name);
    if (refused) Finding("a refused archive left " + name + " in Autos");
    bool carFile = false;
    for (const auto& f : stdfs::directory_iterator(e.path())) {
      std::string lower = f.path().filename().string();
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      carFile = carFile || (lower == "editcar.car" && f.is_regular_file());
    }
    if (!carFile) Finding("a car without its EditCar.car: " + name);
    ++inAutos;
  }
  if (!refused && inAutos != result.cars.size()) Finding("the cars in Autos are not the cars placed");
  if (std::ifstream(s.autos / "Alpha" / "EditCar.car").peek() != 'a') Finding("the car already there changed");
  for (const auto& e : stdfs::directory_iterator(s.autos)) {
    if (e.path().filename() != "Alpha") stdfs::remove_all(e.path());
  }
  return 0;
}
