// The time from starting build/tarvikman in a demo game folder with 256 cars to its main
// window on screen, beside the same time for a bare FLTK window program (and for the same
// window showing one line of text), in the same run and on the same private X server. "On
// screen" is the moment the X server maps the window. With --openbox the server has a window
// manager, as a player's desktop has. --cars N,M,... [--rounds R] times the program against
// its floor (bench/floor_window.cpp) at those collection sizes instead, R rounds (10), each
// with the time to the splash and the peak memory up to the main window (and an earlier
// build, see EarlierTool). --phases N [--rounds R] splits the start-up at N cars by phase,
// for the program and the floor (SplitByPhase).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "private_x_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string BinaryDir() {
  return fs::canonical("/proc/self/exe").parent_path().string();  // build/bench
}

using XServer = tarvik::bench::PrivateXServer;

XServer& Server() {
  static XServer server;
  return server;
}

std::string DemoFolder(const std::string& name, int cars) {
  fs::path p = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid())) / name;
  fs::remove_all(p);
  tarvik::DiskFileSystem layer;
  tarvik::demo::WriteDemoGame(layer, p.string(), cars);
  return p.string();
}

std::string GameFolder() {
  static std::string dir = DemoFolder("cars256", 256);
  return dir;
}

// The game folders of the sizes given with --cars.
std::vector<int>& Sizes() {
  static std::vector<int> sizes;
  return sizes;
}
std::string GameFolderOf(int cars) {
  return cars == 256 ? GameFolder() : DemoFolder("cars" + std::to_string(cars), cars);
}

// The same game without add-on cars: what the windows cost without the car scan.
std::string EmptyGameFolder() {
  static std::string dir = DemoFolder("cars0", 0);
  return dir;
}

// Whether the run has a window manager (--openbox), as a player's desktop has.
bool& WindowManager() {
  static bool openbox = false;
  return openbox;
}

// With a file named, the programs run under strace, which writes their opens there, and the
// time they were started goes to TraceStart (seconds since the epoch, as strace writes).
std::string& TraceFile() {
  static std::string file;
  return file;
}
double& TraceStart() {
  static double epoch = 0;
  return epoch;
}

// Starts program (with one argument, if given) in folder on the private server and returns
// the seconds until a window named `name` of 544 x 443 is mapped; then ends the program. Its
// peak resident memory until then goes to *peakKb when asked for.
// With splashName, the seconds until a window of that name and 512 pixels wide (the splash) is
// mapped go to *splashSeconds (-1 when none is).
double TimeToWindow(const std::string& program, const std::string& argument, const std::string& folder,
                    const std::string& name, long* peakKb = nullptr, const std::string& splashName = "",
                    double* splashSeconds = nullptr) {
  XServer& x = Server();
  while (XPending(x.d)) {
    XEvent e;
    XNextEvent(x.d, &e);
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + x.display);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program, arg = argument;
  std::vector<std::string> traced;
  if (!TraceFile().empty()) {  // under strace, watching the opens alone (--phases)
    traced = {"strace", "--seccomp-bpf", "-f", "-ttt", "-e", "trace=openat", "-o", TraceFile(), path};
    if (!arg.empty()) traced.push_back(arg);
  } else {
    traced = {path};
    if (!arg.empty()) traced.push_back(arg);
  }
  std::vector<char*> argv;
  for (auto& a : traced) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // ended with all it started
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  auto start = Clock::now();
  TraceStart() = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (splashSeconds) *splashSeconds = -1;
  double seconds = -1;
  auto deadline = start + std::chrono::seconds(30);
  while (seconds < 0 && Clock::now() < deadline) {
    // Waits for the next event a while at a time, so that a program that never shows its
    // main window (an error box instead) ends the wait at the deadline.
    if (XPending(x.d) == 0) {
      pollfd server{ConnectionNumber(x.d), POLLIN, 0};
      ::poll(&server, 1, 100);
      continue;
    }
    XEvent e;
    XNextEvent(x.d, &e);  // the X server maps windows of the started program only
    if (e.type != MapNotify) continue;
    auto mapped = Clock::now();
    // Without a window manager the program's window itself is mapped on the root; with one,
    // the frame holding it, once the window is mapped in it (and taller by the caption bar's
    // difference from the default).
    const bool framed = WindowManager();
    if (splashSeconds && *splashSeconds < 0 && tarvik::bench::HasWindowNamed(x.d, e.xmap.window, splashName, 2, 512)) {
      *splashSeconds = std::chrono::duration<double>(mapped - start).count();
    }
    if (tarvik::bench::HasWindowNamed(x.d, e.xmap.window, name, framed ? 2 : 0, 544, framed ? 0 : 443)) {
      seconds = std::chrono::duration<double>(mapped - start).count();
    }
  }
  ::kill(-pid, SIGKILL);
  rusage usage{};
  ::wait4(pid, nullptr, 0, &usage);
  if (peakKb) *peakKb = usage.ru_maxrss;
  if (seconds < 0) throw std::runtime_error(program + ": no main window within 30 seconds");
  return seconds;
}

std::vector<double> bareTimes, textTimes, emptyTimes, toolTimes, earlierEmptyTimes, earlierTimes;

// Another build of tarvikman to time in the same turns (TARVIK_EARLIER_TARVIKMAN=path), so
// that a change is measured against the program before it on the same machine load.
std::string EarlierTool() {
  const char* p = std::getenv("TARVIK_EARLIER_TARVIKMAN");
  return p ? p : "";
}

// The programs take turns, one run each per iteration, so that a change in the machine's
// load falls on all of them alike.
void BM_StartToMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    double bare = TimeToWindow(BinaryDir() + "/bare_window", "", GameFolder(), "Bare FLTK window");
    double text = TimeToWindow(BinaryDir() + "/bare_window", "text", GameFolder(), "Bare FLTK window");
    double empty = TimeToWindow(BinaryDir() + "/../tarvikman", "", EmptyGameFolder(), "Tarvik Manager");
    double tool = TimeToWindow(BinaryDir() + "/../tarvikman", "", GameFolder(), "Tarvik Manager");
    bareTimes.push_back(bare);
    textTimes.push_back(text);
    emptyTimes.push_back(empty);
    toolTimes.push_back(tool);
    if (!EarlierTool().empty()) {
      earlierEmptyTimes.push_back(TimeToWindow(EarlierTool(), "", EmptyGameFolder(), "Tarvik Manager"));
      earlierTimes.push_back(TimeToWindow(EarlierTool(), "", GameFolder(), "Tarvik Manager"));
    }
    state.SetIterationTime(tool);
  }
}

BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The bytes the program reads at start-up: every car file and the front end.
double ReadBytes(const std::string& folder) {
  std::uintmax_t bytes = 0;
  std::error_code ec;
  for (const auto& car : fs::directory_iterator(fs::path(folder) / "Autos")) bytes += fs::file_size(car.path() / "EditCar.car", ec);
  bytes += fs::file_size(fs::path(folder) / "FrontEnd2" / "FrontEnd.ds", ec);
  return static_cast<double>(bytes);
}

// --cars: the program against the floor (bench/floor_window.cpp: splash, car files, check
// list and main window with FLTK alone) at each size, and the earlier build where given, rounds
// times; the two take turns at going first. The earlier build is timed only where it starts
// (it may stop at a smaller limit). Besides the time to the main window, the time to the
// splash on screen, and the peak memory up to the main window.
struct SizeFigures {
  std::vector<double> floor, tool, earlier, floorSplash, toolSplash;
  std::vector<long> floorKb, toolKb, earlierKb;
};
// The median time to the splash of the runs that saw it ("-" for none): with a window
// manager, a splash shown for a moment may be gone before its frame is looked into.
std::string SplashText(std::vector<double> seen) {
  std::erase_if(seen, [](double s) { return s < 0; });
  return seen.empty() ? "-" : std::to_string(static_cast<int>(Median(seen) * 1000 + 0.5));
}
int& PhaseCars() {
  static int cars = 0;
  return cars;
}
int& Rounds() {
  static int rounds = 10;
  return rounds;
}
void TimeSizes(int rounds) {
  std::vector<SizeFigures> figures(Sizes().size());
  std::vector<std::string> folders;
  for (int cars : Sizes()) folders.push_back(GameFolderOf(cars));
  std::vector<bool> earlierStarts(Sizes().size(), !EarlierTool().empty());
  const std::string floorWindow = BinaryDir() + "/floor_window", tool = BinaryDir() + "/../tarvikman";
  for (std::size_t i = 0; i < Sizes().size(); ++i) {  // one run of each first: their files into the cache
    TimeToWindow(floorWindow, "", folders[i], "Floor FLTK window");
    TimeToWindow(tool, "", folders[i], "Tarvik Manager");
  }
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < Sizes().size(); ++i) {
      SizeFigures& f = figures[i];
      long kb = 0;
      double splash = -1;
      auto timeFloor = [&] {
        f.floor.push_back(TimeToWindow(floorWindow, "", folders[i], "Floor FLTK window", &kb, "Floor FLTK splash", &splash));
        f.floorKb.push_back(kb);
        f.floorSplash.push_back(splash);
      };
      auto timeTool = [&] {
        f.tool.push_back(TimeToWindow(tool, "", folders[i], "Tarvik Manager", &kb, "Tarvik Manager", &splash));
        f.toolKb.push_back(kb);
        f.toolSplash.push_back(splash);
      };
      if (r % 2 == 0) {
        timeFloor();
        timeTool();
      } else {
        timeTool();
        timeFloor();
      }
      if (earlierStarts[i]) {
        try {
          f.earlier.push_back(TimeToWindow(EarlierTool(), "", folders[i], "Tarvik Manager", &kb));
          f.earlierKb.push_back(kb);
        } catch (const std::exception&) {
          earlierStarts[i] = false;  // no main window at this size
        }
      }
    }
  }
  std::printf("median start to main window (and to the splash), peak memory to the main window, %s, %d runs each:\n",
              WindowManager() ? "openbox" : "no window manager", rounds);
  std::printf("  %6s %9s %9s %6s %7s | %9s %9s %7s %7s %9s | %10s\n", "cars", "floor ms", "tool ms", "ratio", "<=1.10",
              "floor MB", "tool MB", "read MB", "limit", "splash", "earlier ms");
  for (std::size_t i = 0; i < Sizes().size(); ++i) {
    const SizeFigures& f = figures[i];
    auto maxMb = [](const std::vector<long>& v) {
      return v.empty() ? 0.0 : static_cast<double>(*std::max_element(v.begin(), v.end())) / 1024;
    };
    const double floorMs = Median(f.floor) * 1000, toolMs = Median(f.tool) * 1000, ratio = toolMs / floorMs;
    const double readMb = ReadBytes(folders[i]) / (1024 * 1024), limit = maxMb(f.floorKb) + 1.5 * readMb;
    char splash[32];
    std::snprintf(splash, sizeof splash, "%s/%s", SplashText(f.floorSplash).c_str(), SplashText(f.toolSplash).c_str());
    std::printf("  %6d %9.1f %9.1f %6.2f %7s | %9.1f %9.1f %7.1f %7.1f %9s |", Sizes()[i], floorMs, toolMs, ratio,
                ratio <= 1.10 ? "met" : "over", maxMb(f.floorKb), maxMb(f.toolKb), readMb, limit, splash);
    if (f.earlier.size() == f.tool.size()) {
      std::printf(" %10.1f\n", Median(f.earlier) * 1000);
    } else {
      std::printf(" %10s\n", EarlierTool().empty() ? "-" : "no window");
    }
  }
  std::printf("  (splash: ms to the floor's / the program's splash on screen; limit: floor MB + 1.5 x read MB)\n");
}

// --phases N: where the start-up's time goes at N cars, for the floor and the program, each
// run `rounds` times in turns under strace (which stops them at every open, so the car
// scan's share is stretched alike in both): the medians, in ms from the start, of the
// splash on screen, the front end opened, the first and the last car file opened, and the
// main window on screen.
void SplitByPhase(int cars, int rounds) {
  const std::string folder = GameFolderOf(cars);
  TraceFile() = fs::path(folder).parent_path() / "trace.txt";
  struct Split {
    std::vector<double> splash, front, first, last, main;
  };
  Split floor, tool;
  auto run = [&](const std::string& program, const std::string& name, const std::string& splashName, Split& split) {
    double splash = -1;
    const double main = TimeToWindow(program, "", folder, name, nullptr, splashName, &splash);
    double front = -1, first = -1, last = -1;
    std::ifstream trace(TraceFile());
    for (std::string line; std::getline(trace, line);) {
      std::istringstream fields(line);
      std::string pid;
      double at = 0;
      if (!(fields >> pid >> at)) continue;
      at -= TraceStart();
      if (front < 0 && line.find("FrontEnd2/FrontEnd.ds") != std::string::npos) front = at;
      if (line.find("EditCar.car") != std::string::npos) {
        if (first < 0) first = at;
        last = at;
      }
    }
    split.splash.push_back(splash);
    split.front.push_back(front);
    split.first.push_back(first);
    split.last.push_back(last);
    split.main.push_back(main);
  };
  const std::string floorWindow = BinaryDir() + "/floor_window", program = BinaryDir() + "/../tarvikman";
  for (int r = 0; r < rounds; ++r) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (r % 2 == 0)) {
        run(floorWindow, "Floor FLTK window", "Floor FLTK splash", floor);
      } else {
        run(program, "Tarvik Manager", "Tarvik Manager", tool);
      }
    }
  }
  TraceFile().clear();
  std::printf("where the start-up's time goes at %d cars, %s, under strace, median of %d runs, ms from the start:\n",
              cars, WindowManager() ? "openbox" : "no window manager", rounds);
  std::printf("  %-10s %8s %8s %10s %9s %8s | %8s %10s\n", "", "splash", "front", "first car", "last car", "main",
              "scan", "after scan");
  auto ms = [](std::vector<double> v) {
    std::erase_if(v, [](double s) { return s < 0; });
    return v.empty() ? -1.0 : Median(v) * 1000;
  };
  for (auto [label, split] : {std::pair<const char*, Split*>{"floor", &floor}, {"tarvikman", &tool}}) {
    std::printf("  %-10s %8.1f %8.1f %10.1f %9.1f %8.1f | %8.1f %10.1f\n", label, ms(split->splash), ms(split->front),
                ms(split->first), ms(split->last), ms(split->main), ms(split->last) - ms(split->first),
                ms(split->main) - ms(split->last));
  }
  std::printf("  (-1: not seen; the floor reads no front end)\n");
}

}  // namespace

int main(int argc, char** argv) {
  // --openbox: a window manager on the server, as on a player's desktop.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--openbox") {
      WindowManager() = true;
    } else if (std::string(argv[i]) == "--phases" && i + 1 < argc) {
      PhaseCars() = std::stoi(argv[++i]);
    } else if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      Rounds() = std::stoi(argv[++i]);
    } else if (std::string(argv[i]) == "--cars" && i + 1 < argc) {
      for (std::string list = argv[++i]; !list.empty();) {
        Sizes().push_back(std::stoi(list));
        const std::size_t comma = list.find(',');
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
      }
    } else {
      args.push_back(argv[i]);
    }
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  GameFolder();
  pid_t wm = -1;
  if (WindowManager()) {
    std::string display = "DISPLAY=" + Server().display;
    char* wmArgv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    char* wmEnv[] = {display.data(), nullptr};
    if (posix_spawnp(&wm, "openbox", nullptr, nullptr, wmArgv, wmEnv) != 0) {
      std::fprintf(stderr, "startup_bench: cannot start openbox\n");
      return 1;
    }
    ::usleep(500000);  // up before the first window
  }
  if (PhaseCars() > 0) {
    SplitByPhase(PhaseCars(), Rounds());
  } else if (!Sizes().empty()) {
    TimeSizes(Rounds());
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  if (!toolTimes.empty()) {
    double bare = Median(bareTimes), text = Median(textTimes), empty = Median(emptyTimes), tool = Median(toolTimes);
    std::printf("median start to main window over %zu runs each:\n", toolTimes.size());
    std::printf("  bare FLTK window                    %7.1f ms\n", bare * 1000);
    std::printf("  FLTK window sizing a label first    %7.1f ms  (%.2f x bare)\n", text * 1000, text / bare);
    std::printf("  tarvikman, no add-on cars           %7.1f ms  (%.2f x bare)\n", empty * 1000, empty / bare);
    std::printf("  tarvikman, 256 cars                 %7.1f ms  (%.2f x bare)\n", tool * 1000, tool / bare);
    if (!earlierTimes.empty()) {
      const double earlierEmpty = Median(earlierEmptyTimes), earlier = Median(earlierTimes);
      std::printf("  earlier tarvikman, no add-on cars   %7.1f ms  (%.2f x bare)\n", earlierEmpty * 1000,
                  earlierEmpty / bare);
      std::printf("  earlier tarvikman, 256 cars         %7.1f ms  (%.2f x bare)\n", earlier * 1000, earlier / bare);
    }
  }
  fs::remove_all(fs::path(GameFolder()).parent_path());
  if (wm > 0) {
    ::kill(wm, SIGTERM);
    ::waitpid(wm, nullptr, 0);
  }
  return 0;
}
