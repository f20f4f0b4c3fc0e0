// `tarvik-ds rewrite` of front ends of about 60 MB, beside the floor of the same I/O in
// the same run: `cat` of the file, `cp` of it and `sync` of the copy, as whole processes,
// taking turns in every iteration. The counters give both times and their ratio, and the
// rewrite's peak memory (maximum resident set) divided by the file's size.
//
// Five files are timed and weighed, one benchmark each, as the model's cost per value
// depends on the mix (see Mix below). Each is made here, byte by byte: 16 tables, labels and
// row texts on some rows, "Cond" blocks in front of some tables.
//
// tarvik-ds is looked for beside this program's folder (build/tarvik-ds for
// build/bench/rewrite_bench); build it first. TARVIK_EARLIER_TARVIK_DS=PATH also times
// another build of tarvik-ds in the same turns (earlier_* counters), for a before and after
// from one run.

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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 16;
constexpr int kRows = 224000;                           // the present mix's row count
constexpr std::size_t kMixBytes = std::size_t{60} << 20;  // the other mixes' size

// The kinds of front end timed, each of about 60 MB. The model's cost per value differs
// from the file's, so each weighs memory differently.
enum class Mix {
  kPresent,    // 224,000 rows of 4 to 40 values of every kind
  kNumbers,    // rows of 4 to 40 integers and floats, no texts at all
  kTexts,      // rows of 4 to 40 texts of 9 to 40 bytes
  kSmallRows,  // many rows of one or two values
  kGrown,      // 64 MB as a front end grows: a label on every third row, row texts on 30 % of
               // rows, 4 to 40 values of every kind per row
};

struct MixInfo {
  Mix mix;
  const char* name;
};
constexpr MixInfo kMixes[] = {
    {Mix::kPresent, "present"},
    {Mix::kNumbers, "numbers"},
    {Mix::kTexts, "texts"},
    {Mix::kSmallRows, "small_rows"},
    {Mix::kGrown, "grown"},
};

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
  void N4At(std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
  }
  void Text(const std::string& s) {
    N4(static_cast<std::uint32_t>(s.size()));
    if (s.empty()) return;
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
};

class Maker {
 public:
  explicit Maker(Mix mix) : mix_(mix) {}

  std::vector<std::uint8_t> Make() {
    for (int i = 0; i < 33; ++i) out_.Byte(i == 8 ? kTables : 0);
    for (int t = 1; t <= kTables; ++t) Table(t);
    return std::move(out_.bytes);
  }

 private:
  std::uint32_t Next() { return seed_ = seed_ * 1664525u + 1013904223u; }

  void Table(int t) {
    const std::size_t size = mix_ == Mix::kGrown ? std::size_t{64} << 20 : kMixBytes;
    const std::size_t end = size / kTables * static_cast<std::size_t>(t);
    out_.Tag("NDTB");
    out_.Tag("VAEn");
    const std::size_t rowCountAt = out_.bytes.size();
    out_.N4(0);
    out_.Tag("VAId");
    out_.N4(t);
    out_.Tag("VAiC");
    out_.Byte(static_cast<std::uint8_t>(t));
    out_.Tag("VALb");
    out_.Text("Table " + std::to_string(t));
    int r = 0;
    // The present mix has a fixed number of rows; the others fill their share of the size.
    while (mix_ == Mix::kPresent ? r < kRows / kTables : out_.bytes.size() < end) {
      ++r;
      if (r == 1 && t % 3 == 0) Cond();
      Row(r);
    }
    out_.N4At(rowCountAt, static_cast<std::uint32_t>(r));
  }

  void Cond() {
    out_.Tag("Cond");
    out_.N4(2);
    out_.N4(12);
    out_.bytes.insert(out_.bytes.end(), {'M', 'o', 'd', 'e', ' ', '=', '=', ' ', 'R', 'a', 'c', 'e', 0});
    out_.N4(0);
    out_.Byte(0);
  }

  void Row(int r) {
    const int values = mix_ == Mix::kSmallRows ? 1 + static_cast<int>(Next() % 2) : 4 + static_cast<int>(Next() % 37);
    const bool texts = mix_ != Mix::kNumbers;
    out_.Tag("NDCO");
    out_.Tag("VAEn");
    out_.N4(values);
    out_.Tag("VAId");
    out_.N4(r & 0xFFFF);
    out_.Tag("VALb");
    const bool grown = mix_ == Mix::kGrown;
    out_.Text(texts && (grown ? r % 3 == 0 : r % 4 == 0) ? "Row " + std::to_string(r) : "");
    const bool rowTexts = grown && Next() % 10 < 3;
    out_.Tag("VAiU");
    out_.Byte(static_cast<std::uint8_t>(r));
    out_.Tag("VASM");
    out_.Text(rowTexts || (!grown && texts && r % 8 == 0) ? "sm" : "");
    out_.Tag("VAST");
    out_.Text(rowTexts || (!grown && texts && r % 16 == 0) ? "Static text" : "");
    out_.Tag("VAIC");
    out_.Text("");
    out_.Tag("VASC");
    out_.Text("");
    for (int v = 1; v <= values; ++v) Value();
  }

  void Int(std::uint32_t x) {
    out_.Byte(1);
    out_.N4(x >> 3);
  }
  void Float(std::uint32_t x) {
    out_.Byte(2);
    float f = static_cast<float>(x % 100000) / 7.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    out_.N4(bits);
  }
  // A text of 9 to 40 bytes.
  void MidText(std::uint32_t x) {
    std::string s = "cars\\addon_" + std::to_string(x % 100000) + "\\parts\\body_lod.mesh";
    s.resize(9 + (x >> 8) % 32, 'x');
    out_.Byte(16);
    out_.Text(s);
  }

  void Value() {
    const std::uint32_t x = Next();
    switch (mix_) {
      case Mix::kNumbers:
        return x % 2 == 0 ? Int(x) : Float(x);
      case Mix::kTexts:
        return MidText(x);
      case Mix::kPresent:
      case Mix::kSmallRows:
      case Mix::kGrown:
        break;
    }
    switch (x % 8) {
      case 0:
      case 1:
      case 2:
        return Int(x);
      case 3:
      case 4:
        return Float(x);
      case 5:
        out_.Byte(4);
        out_.N4(0);
        return;
      case 6:
        out_.Byte(16);
        out_.Text("Car " + std::to_string(x % 1000));
        return;
      default:
        out_.Byte(16);
        out_.Text(x % 64 == 7 ? "" : "models\\cars\\addon_" + std::to_string(x % 100000) + "\\body.mesh");
        return;
    }
  }

  Mix mix_;
  std::uint32_t seed_ = 20261217;
  Out out_;
};

bool WriteFile(Mix mix, const std::string& path) {
  std::vector<std::uint8_t> bytes = Maker(mix).Make();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0;
}

struct Fixture {
  std::string dir, in, out, copy, tool, error;
  std::size_t size = 0;
  explicit Fixture(Mix mix) {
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
    if (maker == 0) ::_exit(WriteFile(mix, in) ? 0 : 1);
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

// Each mix's file, made once, when it is first asked for; all are removed at exit.
Fixture& Data(Mix mix) {
  static std::unique_ptr<Fixture> made[std::size(kMixes)];
  std::unique_ptr<Fixture>& f = made[static_cast<std::size_t>(mix)];
  if (!f) f = std::make_unique<Fixture>(mix);
  return *f;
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

void BM_RewriteVsCatCpSync(benchmark::State& state, Mix mix) {
  Fixture& f = Data(mix);
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  if (!stdfs::exists(f.tool)) return state.SkipWithError(("no " + f.tool + "; build tarvik-ds first").c_str());
  const char* earlierVar = std::getenv("TARVIK_EARLIER_TARVIK_DS");
  const std::string earlier = earlierVar ? earlierVar : "";
  double floorSeconds = 0, rewriteSeconds = 0, earlierSeconds = 0;
  long peakKb = 0, earlierPeakKb = 0;
  for (auto _ : state) {
    Run cat = RunQuietly({"cat", f.in});
    Run cp = RunQuietly({"cp", f.in, f.copy});
    Run sync = RunQuietly({"sync", f.copy});
    Run rewrite = RunQuietly({f.tool, "rewrite", f.in, f.out});
    if (!cat.ok || !cp.ok || !sync.ok) return state.SkipWithError("cat, cp or sync failed");
    if (!rewrite.ok) return state.SkipWithError("tarvik-ds rewrite failed");
    if (!earlier.empty()) {
      Run before = RunQuietly({earlier, "rewrite", f.in, f.out});
      if (!before.ok) return state.SkipWithError("the earlier tarvik-ds rewrite failed");
      earlierSeconds += before.seconds;
      earlierPeakKb = std::max(earlierPeakKb, before.maxRssKb);
    }
    floorSeconds += cat.seconds + cp.seconds + sync.seconds;
    rewriteSeconds += rewrite.seconds;
    peakKb = std::max(peakKb, rewrite.maxRssKb);
    state.SetIterationTime(rewrite.seconds);
  }
  const double n = static_cast<double>(state.iterations());
  if (!earlier.empty()) {
    state.counters["earlier_ms"] = earlierSeconds / n * 1e3;
    state.counters["earlier_ratio"] = earlierSeconds / floorSeconds;
    state.counters["earlier_rss_over_file"] = static_cast<double>(earlierPeakKb) * 1024 / static_cast<double>(f.size);
  }
  state.counters["rewrite_ms"] = rewriteSeconds / n * 1e3;
  state.counters["floor_ms"] = floorSeconds / n * 1e3;
  state.counters["ratio"] = rewriteSeconds / floorSeconds;
  state.counters["file_mb"] = static_cast<double>(f.size) / (1 << 20);
  state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024;
  state.counters["rss_over_file"] = static_cast<double>(peakKb) * 1024 / static_cast<double>(f.size);
}
}  // namespace

int main(int argc, char** argv) {
  // `rewrite_bench --write-file PATH [MIX]` only writes the file of one mix (the present
  // one unless named), for a profiler to read.
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--write-file") {
    const std::string name = argc == 4 ? argv[3] : "present";
    for (const MixInfo& m : kMixes) {
      if (name == m.name) return WriteFile(m.mix, argv[2]) ? 0 : 1;
    }
    std::fprintf(stderr, "rewrite_bench: no mix named \"%s\"\n", name.c_str());
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  for (const MixInfo& m : kMixes) {
    benchmark::RegisterBenchmark((std::string("BM_RewriteVsCatCpSync/") + m.name).c_str(), BM_RewriteVsCatCpSync, m.mix)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(5.0);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
