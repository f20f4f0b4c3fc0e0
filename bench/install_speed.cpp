// tarvik-ds install against libarchive's own bsdtar -xf, side by side in one run: the same
// zip of CARS cars of about MB megabytes each (default 100 of 10, a pack of 1 GB) unpacked
// into the same game's Autos folder, each as a whole process. Prints the median wall time of
// each, their ratio, and each one's peak memory.
//
//   build/bench/install_speed [ROUNDS] [WORK_FOLDER] [CARS] [MB]   (WORK_FOLDER "" for the default)
//
// The pack and the game folder are made once in WORK_FOLDER (default build/bench/install-work)
// and kept for the next run. tarvik-ds also puts every car on the disk itself before it is
// renamed into place, where bsdtar leaves its files in the cache: so bsdtar is timed a second
// time followed by sync, which is the same work done to the disk.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "install/test_archives.h"
#include "platform/disk_file_system.h"

namespace fs = std::filesystem;

namespace {

int cars = 100;
int megabytesPerCar = 10;

struct Run {
  double seconds;
  long peakKiB;
};

Run Time(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::cout.flush();
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << argv[0] << " failed (status " << status << ")\n";
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

// Textures as car packs have them: mostly compressed already, some plain.
void MakePack(const std::string& path) {
  std::mt19937_64 random(20);
  std::vector<tarvik::testing::ArchiveEntry> entries;
  const std::size_t noiseBytes = (static_cast<std::size_t>(megabytesPerCar) << 20) * 19 / 20;
  const std::size_t plainBytes = (static_cast<std::size_t>(megabytesPerCar) << 20) - noiseBytes;
  for (int car = 1; car <= cars; ++car) {
    const std::string folder = "Pack/Car" + std::to_string(car) + "/";
    const std::vector<std::uint8_t> carFile = tarvik::SerializeDS(tarvik::demo::MakeCarDescription(car));
    entries.push_back(tarvik::testing::File(folder + "EditCar.car", std::string(carFile.begin(), carFile.end())));
    std::string noise(noiseBytes, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    entries.push_back(tarvik::testing::File(folder + "body.dds", noise.substr(0, noiseBytes / 2)));
    entries.push_back(tarvik::testing::File(folder + "wheels.dds", noise.substr(noiseBytes / 2)));
    std::string plain;
    while (plain.size() < plainBytes) plain += "vertex " + std::to_string(random() % 100000) + "\n";
    entries.push_back(tarvik::testing::File(folder + "mesh.txt", plain));
  }
  tarvik::testing::WriteArchive(path, "zip", entries);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const fs::path work = argc > 2 && *argv[2] ? fs::path(argv[2]) : self / "install-work";
  if (argc > 3) cars = std::atoi(argv[3]);
  if (argc > 4) megabytesPerCar = std::atoi(argv[4]);
  const std::string tool = (self.parent_path() / "tarvik-ds").string();
  fs::create_directories(work);
  const std::string pack = (work / ("Pack-" + std::to_string(cars) + "x" + std::to_string(megabytesPerCar) + "MB.zip")).string();
  if (!fs::exists(pack)) {
    std::cerr << "making " << pack << "\n";
    // Made in a child process: a program started from this one would report this one's
    // memory as its own peak (the kernel carries it over the fork), so this one never holds
    // the pack.
    const pid_t maker = ::fork();
    if (maker == 0) {
      MakePack(pack);
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    ::waitpid(maker, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "cannot make " << pack << "\n";
      return 1;
    }
  }
  const fs::path game = work / "game";
  if (!fs::exists(game / "FrontEnd2")) {
    tarvik::DiskFileSystem disk;
    fs::remove_all(game);
    tarvik::demo::WriteDemoGame(disk, game.string(), 0);
  }
  const fs::path autos = game / "Autos";
  std::cout << "pack: " << fs::file_size(pack) / 1000000.0 << " MB, " << cars << " cars; " << rounds << " rounds\n";

  auto clear = [&] {
    for (const auto& e : fs::directory_iterator(autos)) fs::remove_all(e.path());
    ::sync();  // each round starts with nothing waiting to be written
  };
  std::vector<double> ours, theirs, theirsSynced;
  long oursPeak = 0, theirsPeak = 0;
  const std::string bsdtarThenSync = "bsdtar -xf '" + pack + "' -C '" + autos.string() + "' && sync";
  for (int round = 0; round < rounds; ++round) {
    clear();
    const Run bsdtar = Time({"bsdtar", "-xf", pack, "-C", autos.string()});
    // bsdtar && sync and the install take turns at going first.
    Run synced{}, install{};
    for (int turn = 0; turn < 2; ++turn) {
      clear();
      if ((turn == 0) == (round % 2 == 0)) {
        synced = Time({"sh", "-c", bsdtarThenSync});
      } else {
        install = Time({tool, "install", game.string(), pack});
      }
    }
    theirs.push_back(bsdtar.seconds);
    theirsSynced.push_back(synced.seconds);
    ours.push_back(install.seconds);
    theirsPeak = std::max(theirsPeak, bsdtar.peakKiB);
    oursPeak = std::max(oursPeak, install.peakKiB);
    std::printf("round %d: bsdtar -xf %.3f s, bsdtar -xf && sync %.3f s, tarvik-ds install %.3f s\n", round + 1,
                bsdtar.seconds, synced.seconds, install.seconds);
  }
  clear();
  const double a = Median(theirs), a2 = Median(theirsSynced), b = Median(ours);
  std::printf("median: bsdtar -xf %.3f s, bsdtar -xf && sync %.3f s, tarvik-ds install %.3f s\n", a, a2, b);
  std::printf("ratio: %.2fx bsdtar -xf, %.2fx bsdtar -xf && sync (target <= 1.1x && sync)\n", b / a, b / a2);
  std::printf("peak memory: bsdtar %.1f MB, tarvik-ds install %.1f MB (target <= 64 MB)\n", theirsPeak / 1024.0,
              oursPeak / 1024.0);
  return 0;
}
