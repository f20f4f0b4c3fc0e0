// `tarvik-ds rewrite` of a front end of about 60 MB, beside the floor of the same I/O in
// the same run: `cat` of the file, `cp` of it and `sync` of the copy, as whole processes,
// taking turns in every iteration. The counters give both times and their ratio, and the
// rewrite's peak memory (maximum resident set) divided by the file's size.
//
// The file is made here, byte by byte: 16 tables, 224,000 rows of 4 to 40 values of every
// kind (integers, floats, short and long texts, opaque values), labels and row texts on
// some rows, "Cond" blocks in front of some tables.
//
// tarvik-ds is looked for beside this program's folder (build/tarvik-ds for
// build/bench/rewrite_bench); build it first.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 16;
constexpr int kRows = 224000;

// The container's bytes, written out by hand so that the file does not depend on the
// model under test.
class Out {
 public:
  std::vector<std::uint8_t> bytes;
  void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
  void Byte(std::uint8_t b) { bytes.push_back(b); }
  void N4(std::uint32_t x) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  }
  void Text(const std::string& s) {
    N4(static_cast<std::uint32_t>(s.size()));
    if (s.empty()) return;
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
};

std::vector<std::uint8_t> LargeFrontEnd() {
  std::uint32_t seed = 20261217;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  Out out;
  for (int i = 0; i < 33; ++i) out.Byte(i == 8 ? kTables : 0);
  for (int t = 1; t <= kTables; ++t) {
    const int rows = kRows / kTables;
    out.Tag("NDTB");
    out.Tag("VAEn");
    out.N4(rows);
    out.Tag("VAId");
    out.N4(t);
    out.Tag("VAiC");
    out.Byte(static_cast<std::uint8_t>(t));
    out.Tag("VALb");
    out.Text("Table " + std::to_string(t));
    for (int r = 1; r <= rows; ++r) {
      if (r == 1 && t % 3 == 0) {
        out.Tag("Cond");
        out.N4(2);
        out.N4(12);
        out.bytes.insert(out.bytes.end(), {'M', 'o', 'd', 'e', ' ', '=', '=', ' ', 'R', 'a', 'c', 'e', 0});
        out.N4(0);
        out.Byte(0);
      }
      const int values = 4 + static_cast<int>(next() % 37);
      out.Tag("NDCO");
      out.Tag("VAEn");
      out.N4(values);
      out.Tag("VAId");
      out.N4(r & 0xFFFF);
      out.Tag("VALb");
      out.Text(r % 4 == 0 ? "Row " + std::to_string(r) : "");
      out.Tag("VAiU");
      out.Byte(static_cast<std::uint8_t>(r));
      out.Tag("VASM");
      out.Text(r % 8 == 0 ? "sm" : "");
      out.Tag("VAST");
      out.Text(r % 16 == 0 ? "Static text" : "");
      out.Tag("VAIC");
      out.Text("");
      out.Tag("VASC");
      out.Text("");
      for (int v = 1; v <= values; ++v) {
        std::uint32_t x = next();
        switch (x % 8) {
          case 0:
          case 1:
          case 2:
            out.Byte(1);
            out.N4(x >> 3);
            break;
          case 3:
          case 4: {
            out.Byte(2);
            float f = static_cast<float>(x % 100000) / 7.0f;
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            out.N4(bits);
            break;
          }
          case 5:
            out.Byte(4);
            out.N4(0);
            break;
          case 6:
            out.Byte(16);
            out.Text("Car " + std::to_string(x % 1000));
            break;
          default:
            out.Byte(16);
            out.Text(x % 64 == 7 ? "" : "models\\cars\\addon_" + std::to_string(x % 100000) + "\\body.mesh");
            break;
        }
      }
    }
  }
  return out.bytes;
}

bool WriteFile(const std::string& path) {
  std::vector<std::uint8_t> bytes = LargeFrontEnd();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0;
}

struct Fixture {
  std::string dir, in, out, copy, tool, error;
  std::size_t size = 0;
  Fixture() {
    char pattern[] = "/tmp/rewrite-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      error = "cannot make a temporary folder";
      return;
    }
    dir = pattern;
    in = dir + "/FrontEnd.ds";
    out = dir + "/Rewritten.ds";
    copy = dir + "/Copy.ds";
    // The file is made in a child process. A program started from this one reports as its
    // peak memory at least this one's peak when it started (the kernel carries it over
    // the exec), so this process must never hold the file.
    pid_t maker = ::fork();
    if (maker == 0) ::_exit(WriteFile(in) ? 0 : 1);
    int status = 0;
    ::waitpid(maker, &status, 0);
    if (maker < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) error = "cannot write " + in;
    size = stdfs::exists(in) ? static_cast<std::size_t>(stdfs::file_size(in)) : 0;
    tool = (stdfs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tarvik-ds").string();
  }
  ~Fixture() {
    if (!dir.empty()) stdfs::remove_all(dir);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

struct Run {
  bool ok = false;
  double seconds = 0;
  long maxRssKb = 0;
};

// Runs argv with stdout and stderr to /dev/null and times it to its end.
Run RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  auto start = Clock::now();
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.maxRssKb = usage.ru_maxrss;
  return run;
}

void BM_RewriteVsCatCpSync(benchmark::State& state) {
  Fixture& f = Data();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  if (!stdfs::exists(f.tool)) return state.SkipWithError(("no " + f.tool + "; build tarvik-ds first").c_str());
  double floorSeconds = 0, rewriteSeconds = 0;
  long peakKb = 0;
  for (auto _ : state) {
    Run cat = RunQuietly({"cat", f.in});
    Run cp = RunQuietly({"cp", f.in, f.copy});
    Run sync = RunQuietly({"sync", f.copy});
    Run rewrite = RunQuietly({f.tool, "rewrite", f.in, f.out});
    if (!cat.ok || !cp.ok || !sync.ok) return state.SkipWithError("cat, cp or sync failed");
    if (!rewrite.ok) return state.SkipWithError("tarvik-ds rewrite failed");
    floorSeconds += cat.seconds + cp.seconds + sync.seconds;
    rewriteSeconds += rewrite.seconds;
    peakKb = std::max(peakKb, rewrite.maxRssKb);
    state.SetIterationTime(rewrite.seconds);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rewrite_ms"] = rewriteSeconds / n * 1e3;
  state.counters["floor_ms"] = floorSeconds / n * 1e3;
  state.counters["ratio"] = rewriteSeconds / floorSeconds;
  state.counters["file_mb"] = static_cast<double>(f.size) / (1 << 20);
  state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024;
  state.counters["rss_over_file"] = static_cast<double>(peakKb) * 1024 / static_cast<double>(f.size);
}
BENCHMARK(BM_RewriteVsCatCpSync)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  // `rewrite_bench --write-file PATH` only writes the file, for a profiler to read.
  if (argc == 3 && std::string(argv[1]) == "--write-file") return WriteFile(argv[2]) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  Data();  // the file is made before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
