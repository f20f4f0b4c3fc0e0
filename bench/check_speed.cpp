// tarvik-ds check of a game with 1024 cars against cat of the bytes it must read (every car
// file and the front end) to /dev/null, each as a whole process, side by side in one run.
// The two take turns at going first. Prints the median wall time of each, their ratio, and
// each one's peak memory.
//
//   build/bench/check_speed [ROUNDS] [CARS]
//
// cat is started with the file names as its arguments (the bench expands the pattern), so
// neither pays for a shell.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_game.h"
#include "platform/disk_file_system.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  double seconds;
  long peakKiB;
};

Run Time(const std::vector<std::string>& argv, const fs::path& folder) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) _exit(126);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
    std::fprintf(stderr, "check_speed: %s failed (status %d)\n", line.substr(0, 200).c_str(), status);
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
  const int cars = argc > 2 ? std::atoi(argv[2]) : 1024;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const std::string tool = (self.parent_path() / "tarvik-ds").string();
  const fs::path game = fs::temp_directory_path() / ("check_speed_" + std::to_string(::getpid()));
  {
    tarvik::DiskFileSystem disk;
    tarvik::demo::WriteDemoGame(disk, game.string(), cars);
  }
  std::vector<std::string> cat{"cat"};
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(game / "Autos")) folders.push_back(e.path().filename().string());
  std::sort(folders.begin(), folders.end());  // as the shell expands Autos/*/EditCar.car
  std::uintmax_t bytes = 0;
  for (const std::string& f : folders) {
    cat.push_back("Autos/" + f + "/EditCar.car");
    bytes += fs::file_size(game / cat.back());
  }
  cat.push_back("FrontEnd2/FrontEnd.ds");
  bytes += fs::file_size(game / cat.back());
  const std::vector<std::string> check{tool, "check", game.string()};

  Time(cat, game);  // the files into the cache first
  Time(check, game);
  std::vector<double> catTimes, checkTimes;
  long catPeak = 0, checkPeak = 0;
  for (int round = 0; round < rounds; ++round) {
    Run a{}, b{};
    if (round % 2 == 0) {
      a = Time(cat, game);
      b = Time(check, game);
    } else {
      b = Time(check, game);
      a = Time(cat, game);
    }
    catTimes.push_back(a.seconds);
    checkTimes.push_back(b.seconds);
    catPeak = std::max(catPeak, a.peakKiB);
    checkPeak = std::max(checkPeak, b.peakKiB);
  }
  fs::remove_all(game);
  const double a = Median(catTimes), b = Median(checkTimes);
  std::printf("%d cars, %.1f MB read; median of %d rounds each:\n", cars, static_cast<double>(bytes) / 1e6, rounds);
  std::printf("  cat Autos/*/EditCar.car FrontEnd2/FrontEnd.ds > /dev/null  %7.1f ms  peak %.1f MB\n", a * 1000,
              catPeak / 1024.0);
  std::printf("  tarvik-ds check                                         %7.1f ms  peak %.1f MB\n", b * 1000,
              checkPeak / 1024.0);
  std::printf("  ratio %.2f (target <= 1.3); worst: cat %.1f ms, check %.1f ms\n", b / a,
              *std::max_element(catTimes.begin(), catTimes.end()) * 1000,
              *std::max_element(checkTimes.begin(), checkTimes.end()) * 1000);
  return 0;
}
