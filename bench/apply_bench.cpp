// "Apply changes" on a demo game of 256 cars, every car ticked, timed beside reading the
// same input files (the front end, every EditCar.car, TarvikMan.ini).
//
// BM_ApplyVsCat runs `tarvik-ds apply GAMEDIR` beside its floor as whole processes, taking
// turns in every iteration, so both see the same machine: `cat FILES > /dev/null` of every
// input, `cp` of the front end and `sync` of the copy (the apply flushes what it writes).
// The reported time is the apply's; the counters give both and their ratio.
// BM_ApplyVsReadInProcess does the same inside this process: ApplyGame against reading
// every input file once through the file layer.
//
// tarvik-ds is looked for beside this program's folder (build/tarvik-ds for
// build/bench/apply_bench); build it first. TARVIK_EARLIER_TARVIK_DS=PATH also times another
// build of tarvik-ds in the same turns (earlier_ms, earlier_ratio), to hold a change against
// the program before it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/apply.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kCars = 256;

struct Game {
  ~Game() {
    if (!root.empty()) stdfs::remove_all(root);
  }
  std::string root;
  std::string dir;
  std::vector<std::string> inputs;  // every file an apply reads
  std::string tool;                 // tarvik-ds
  std::string error;
};

void Prepare(Game& g) {
  std::string pattern = (stdfs::temp_directory_path() / "apply-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    g.error = "cannot make a temporary folder";
    return;
  }
  g.root = pattern;
  g.dir = pattern + "/game";
  tarvik::DiskFileSystem fs;
  tarvik::demo::WriteDemoGame(fs, g.dir, kCars);

  // Tick every car once; later applies take the ticks from TarvikMan.ini.
  tarvik::cli::ApplyRequest request{g.dir, true, {}};
  for (std::int32_t car = 1; car <= kCars; ++car) request.cars.push_back(tarvik::demo::DemoCarName(car));
  std::ostringstream out, err;
  if (tarvik::cli::ApplyGame(fs, request, out, err) != 0) {
    g.error = "first apply failed: " + err.str();
    return;
  }

  g.inputs.push_back(g.dir + "/FrontEnd2/FrontEnd.ds");
  g.inputs.push_back(g.dir + "/TarvikMan.ini");
  for (std::int32_t car = 1; car <= kCars; ++car) {
    g.inputs.push_back(g.dir + "/Autos/" + tarvik::demo::DemoCarName(car) + "/EditCar.car");
  }
  g.tool = (stdfs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tarvik-ds").string();
}

Game& TheGame() {
  static Game game;
  static const bool prepared = (Prepare(game), true);
  (void)prepared;
  return game;
}

// Runs argv with stdout and stderr to /dev/null; returns its exit status, -1 if it could
// not start.
int RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double applySeconds, double baselineSeconds, const char* baselineName) {
  const double n = static_cast<double>(state.iterations());
  state.counters["apply_ms"] = applySeconds / n * 1e3;
  state.counters[std::string(baselineName) + "_ms"] = baselineSeconds / n * 1e3;
  state.counters["ratio"] = applySeconds / baselineSeconds;
}

void BM_ApplyVsCat(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
  if (!stdfs::exists(game.tool)) return state.SkipWithError(("no " + game.tool + "; build tarvik-ds first").c_str());
  std::vector<std::string> cat{"cat"};
  cat.insert(cat.end(), game.inputs.begin(), game.inputs.end());
  const std::string copy = game.root + "/FrontEnd.copy";
  const std::vector<std::string> cp{"cp", game.inputs.front(), copy};
  const std::vector<std::string> sync{"sync", copy};
  const std::vector<std::string> apply{game.tool, "apply", game.dir};

  const char* earlierTool = std::getenv("TARVIK_EARLIER_TARVIK_DS");
  const std::vector<std::string> earlier{earlierTool != nullptr ? earlierTool : "", "apply", game.dir};

  double applySeconds = 0, catSeconds = 0, earlierSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (RunQuietly(cat) != 0 || RunQuietly(cp) != 0 || RunQuietly(sync) != 0) {
      return state.SkipWithError("cat, cp or sync failed");
    }
    catSeconds += Seconds(Clock::now() - t0);
    // The earlier build goes first in every other turn, so neither gains from following.
    const bool earlierFirst = earlierTool != nullptr && state.iterations() % 2 == 1;
    if (earlierFirst) {
      const auto e0 = Clock::now();
      if (RunQuietly(earlier) != 0) return state.SkipWithError("the earlier tarvik-ds apply failed");
      earlierSeconds += Seconds(Clock::now() - e0);
    }
    auto t1 = Clock::now();
    if (RunQuietly(apply) != 0) return state.SkipWithError("tarvik-ds apply failed");
    auto t2 = Clock::now();
    if (earlierTool != nullptr && !earlierFirst) {
      if (RunQuietly(earlier) != 0) return state.SkipWithError("the earlier tarvik-ds apply failed");
      earlierSeconds += Seconds(Clock::now() - t2);
    }
    applySeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  Report(state, applySeconds, catSeconds, "cat_cp_sync");
  if (earlierTool != nullptr) {
    state.counters["earlier_ms"] = earlierSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["earlier_ratio"] = earlierSeconds / catSeconds;
  }
}
BENCHMARK(BM_ApplyVsCat)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ApplyVsReadInProcess(benchmark::State& state) {
  Game& game = TheGame();
  if (!game.error.empty()) return state.SkipWithError(game.error.c_str());
  tarvik::DiskFileSystem fs;
  const tarvik::cli::ApplyRequest request{game.dir, false, {}};

  double applySeconds = 0, readSeconds = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    bytes = 0;
    for (const std::string& file : game.inputs) bytes += fs.ReadWholeFile(file).size();
    auto t1 = Clock::now();
    std::ostringstream out, err;
    if (tarvik::cli::ApplyGame(fs, request, out, err) != 0) return state.SkipWithError(err.str().c_str());
    auto t2 = Clock::now();
    readSeconds += Seconds(t1 - t0);
    applySeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  Report(state, applySeconds, readSeconds, "read");
  state.counters["input_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ApplyVsReadInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
