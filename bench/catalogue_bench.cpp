// The car folder scan of a demo game with 256 cars (every EditCar.car found and read into
// the description store), beside reading the same 256 files with cat, and with one plain
// read each, in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "startup/model_blocks.h"

extern char** environ;

namespace {

using namespace tarvik;

constexpr std::int32_t kCars = 256;

class SilentObserver : public ScanObserver {
 public:
  void AutosMissing(const std::string&) override { std::abort(); }
  void ShowProgress(bool) override {}
  void Progress(const std::string& caption) override { benchmark::DoNotOptimize(caption.data()); }
};

struct Fixture {
  std::string game;
  std::vector<std::string> carFiles;  // native paths, for cat and the plain reads
  std::vector<std::size_t> sizes;
  std::int64_t bytes = 0;
  Fixture() {
    char tmpl[] = "/tmp/tarvik-catalogue-bench-XXXXXX";
    game = ::mkdtemp(tmpl);
    DiskFileSystem fs;
    demo::WriteDemoGame(fs, game, kCars);
    for (std::int32_t car = 1; car <= kCars; ++car) {
      std::string file = game + "/Autos/" + demo::DemoCarName(car) + "/EditCar.car";
      carFiles.push_back(file);
      sizes.push_back(fs.ReadWholeFile(file).size());
      bytes += static_cast<std::int64_t>(sizes.back());
    }
  }
  ~Fixture() {
    std::string cmd = "rm -rf '" + game + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", game.c_str());
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void SetBytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * Data().bytes); }

// The scan as start-up runs it, into a fresh store each time, as one start of the program
// does (a store read again keeps growing its arena, which a start never sees).
void BM_SearchAutos(benchmark::State& state) {
  DiskFileSystem fs;
  SilentObserver observer;
  for (auto _ : state) {
    DescriptionStore store;
    CarList cars;
    SearchAutos(fs, Data().game, cars, store, observer);
    if (cars.AddonCarCount != kCars) state.SkipWithError("not every demo car was found");
  }
  SetBytes(state);
}

// Baseline: cat of the same 256 files to /dev/null, one process, started from here.
void BM_CatCarFiles(benchmark::State& state) {
  std::vector<char*> argv{const_cast<char*>("cat")};
  for (std::string& f : Data().carFiles) argv.push_back(f.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start cat");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("cat failed");
  }
  posix_spawn_file_actions_destroy(&actions);
  SetBytes(state);
}

// Baseline: the same 256 files, each opened, read in one go into a fresh buffer and closed.
void BM_PlainReadCarFiles(benchmark::State& state) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < Data().carFiles.size(); ++i) {
      int fd = ::open(Data().carFiles[i].c_str(), O_RDONLY | O_CLOEXEC);
      std::vector<std::uint8_t> buf(Data().sizes[i] + 1);
      std::size_t got = 0;
      for (ssize_t n; (n = ::read(fd, buf.data() + got, buf.size() - got)) > 0;) got += static_cast<std::size_t>(n);
      ::close(fd);
      benchmark::DoNotOptimize(buf.data());
    }
  }
  SetBytes(state);
}

BENCHMARK(BM_CatCarFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainReadCarFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SearchAutos)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  tarvik::UseLargeBlocksForModels();  // as the programs do
  benchmark::Initialize(&argc, argv);
  Data();  // make the game folder before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
