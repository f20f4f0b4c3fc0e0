// wine_startup WINDOWS_BUILD [RUNS] [--openbox] [--cars N,M,...]: the time from starting tarvikman.exe under Wine to its
// main window on screen, beside the same time for a bare Win32 window program of the same
// size built the same way (WINDOWS_BUILD/bench/bare_window.exe), in the same run, on a
// private X server, in the Windows build's Wine prefix. "On screen" is the moment the X
// server maps the window. The prefix's server is started first and kept up for the whole
// run (scripts/wine-prefix.sh), so no program pays for starting Wine's own services; the programs take turns, one run
// each, so a change in the machine's load falls on all alike.
// With --openbox the X server has a window manager, as a player's desktop has: Wine then
// hides a window at once, where without one it waits two seconds for a window manager to
// confirm it (the splash pays it).
//   build/bench/wine_startup build-windows-x64 30 --openbox
// TARVIK_EARLIER_TARVIKMAN_EXE=PATH also times another build of tarvikman.exe in the same
// turns, to hold a change against the program before it.
// With --cars, the program is timed against its floor (WINDOWS_BUILD/bench/floor_window.exe,
// bench/floor_window_win32.cpp: splash, car files, list and main window with the system
// alone) at each of those collection sizes, the two taking turns at going first, with the
// time to each one's splash on screen beside.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

using XServer = tarvik::bench::PrivateXServer;

struct Wine {
  std::string prefix, display;

  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s(*e);
      if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("WINE", 0) != 0) env.push_back(s);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("WINEPREFIX=" + prefix);
    env.push_back("WINEDEBUG=-all");
    env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
    return env;
  }

  pid_t Spawn(std::vector<std::string> args, const std::string& folder) const {
    std::vector<std::string> env = Environment();
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + args[0]);
    return pid;
  }

  int Run(std::vector<std::string> args) const {
    pid_t pid = Spawn(std::move(args), fs::current_path().string());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
};

// The Wine prefix made if need be and its server kept up while the object lives
// (scripts/wine-prefix.sh).
struct PrefixUp {
  const Wine& wine;
  const std::string script = std::string(TARVIK_SOURCE_DIR) + "/scripts/wine-prefix.sh";
  explicit PrefixUp(const Wine& w) : wine(w) {
    if (wine.Run({script, "up", wine.prefix}) != 0) throw std::runtime_error("cannot make the Wine prefix " + wine.prefix);
  }
  ~PrefixUp() { wine.Run({script, "down", wine.prefix}); }
  PrefixUp(const PrefixUp&) = delete;
  PrefixUp& operator=(const PrefixUp&) = delete;
};

// Starts program under Wine in folder and returns the seconds until a window named `name`
// and 544 pixels wide is mapped (the main window's client area is 544 x 443 and grows with
// the caption's height; the splash shares its name and is 512 wide); then ends the program.
// With splashName, the seconds until a window of that name 512 pixels wide is mapped go to
// *splashSeconds (-1 when none is).
double TimeToWindow(XServer& x, const Wine& wine, const std::string& program, const std::string& folder,
                    const std::string& name, const std::string& splashName = "", double* splashSeconds = nullptr) {
  while (XPending(x.d)) {
    XEvent e;
    XNextEvent(x.d, &e);
  }
  auto start = Clock::now();
  pid_t pid = wine.Spawn({"wine", program}, folder);
  if (splashSeconds) *splashSeconds = -1;
  double seconds = -1;
  auto deadline = start + std::chrono::seconds(60);
  while (seconds < 0 && Clock::now() < deadline) {
    pollfd p{ConnectionNumber(x.d), POLLIN, 0};
    if (!XPending(x.d) && ::poll(&p, 1, 1000) <= 0) continue;
    XEvent e;
    XNextEvent(x.d, &e);
    if (e.type != MapNotify) continue;
    auto mapped = Clock::now();
    if (splashSeconds && *splashSeconds < 0 && tarvik::bench::HasWindowNamed(x.d, e.xmap.window, splashName, 2, 512)) {
      *splashSeconds = std::chrono::duration<double>(mapped - start).count();
    }
    // Without a window manager the program's window itself is mapped on the root; with one,
    // the frame holding it, once the window is mapped in it.
    if (tarvik::bench::HasWindowNamed(x.d, e.xmap.window, name, 2, 544)) seconds = std::chrono::duration<double>(mapped - start).count();
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (seconds < 0) throw std::runtime_error(program + ": no window \"" + name + "\" within 60 seconds");
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string DemoFolder(const fs::path& under, const std::string& name, int cars) {
  fs::path p = under / name;
  fs::remove_all(p);
  tarvik::DiskFileSystem layer;
  tarvik::demo::WriteDemoGame(layer, p.string(), cars);
  return p.string();
}

// --cars: the program against the floor at each size, runs rounds, the two taking turns at
// going first; the medians of the time to the main window and to the splash.
void TimeSizes(XServer& x, const Wine& wine, const std::string& tool, const std::string& floor, const fs::path& games,
               const std::vector<int>& sizes, int runs) {
  struct Figures {
    std::vector<double> floor, tool, floorSplash, toolSplash;
  };
  std::vector<Figures> figures(sizes.size());
  std::vector<std::string> folders;
  for (int cars : sizes) folders.push_back(DemoFolder(games, "cars" + std::to_string(cars), cars));
  for (const std::string& folder : folders) {  // each once first: Wine's and the game's files into the cache
    TimeToWindow(x, wine, floor, folder, "Floor Win32 window");
    TimeToWindow(x, wine, tool, folder, "Tarvik Manager");
  }
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      Figures& f = figures[i];
      double splash = -1;
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (r % 2 == 0)) {
          f.floor.push_back(TimeToWindow(x, wine, floor, folders[i], "Floor Win32 window", "Floor Win32 splash", &splash));
          f.floorSplash.push_back(splash);
        } else {
          f.tool.push_back(TimeToWindow(x, wine, tool, folders[i], "Tarvik Manager", "Tarvik Manager", &splash));
          f.toolSplash.push_back(splash);
        }
      }
    }
  }
  std::printf("median start to main window under Wine (and to the splash), %d runs each:\n", runs);
  std::printf("  %6s %9s %9s %6s %7s %14s\n", "cars", "floor ms", "tool ms", "ratio", "<=1.25", "splash ms f/t");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const Figures& f = figures[i];
    const double a = Median(f.floor) * 1000, b = Median(f.tool) * 1000;
    char splash[32];
    auto seen = [](std::vector<double> v) {  // the runs that saw a splash
      std::erase_if(v, [](double s) { return s < 0; });
      return v.empty() ? std::string("-") : std::to_string(static_cast<int>(Median(v) * 1000 + 0.5));
    };
    std::snprintf(splash, sizeof splash, "%s/%s", seen(f.floorSplash).c_str(), seen(f.toolSplash).c_str());
    std::printf("  %6d %9.1f %9.1f %6.2f %7s %14s\n", sizes[i], a, b, b / a, b / a <= 1.25 ? "met" : "over", splash);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool openbox = std::erase(args, "--openbox") > 0;
  std::vector<int> sizes;
  if (auto c = std::find(args.begin(), args.end(), "--cars"); c != args.end() && c + 1 != args.end()) {
    for (std::string list = *(c + 1); !list.empty();) {
      sizes.push_back(std::stoi(list));
      const std::size_t comma = list.find(',');
      list = comma == std::string::npos ? "" : list.substr(comma + 1);
    }
    args.erase(c, c + 2);
  }
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: wine_startup WINDOWS_BUILD [RUNS] [--openbox] [--cars N,M,...]\n");
    return 2;
  }
  const fs::path build = fs::absolute(args[0]);
  const int runs = args.size() == 2 ? std::atoi(args[1].c_str()) : 30;
  const std::string tool = (build / "tarvikman.exe").string(), bare = (build / "bench/bare_window.exe").string();
  const std::string floor = sizes.empty() ? "" : (build / "bench/floor_window.exe").string();
  const char* earlierVar = std::getenv("TARVIK_EARLIER_TARVIKMAN_EXE");
  const std::string earlier = earlierVar && *earlierVar ? fs::absolute(earlierVar).string() : "";
  for (const std::string& p : {tool, bare, earlier, floor}) {
    if (p.empty()) continue;
    if (!fs::exists(p)) {
      std::fprintf(stderr, "wine_startup: %s is not built\n", p.c_str());
      return 1;
    }
  }
  try {
    XServer x;
    Wine wine{(build / "wineprefix").string(), x.display};
    pid_t wm = openbox ? wine.Spawn({"openbox"}, fs::current_path().string()) : -1;
    if (openbox) ::usleep(500000);  // up before the first window
    fs::path games = fs::temp_directory_path() / ("wine_startup_" + std::to_string(::getpid()));
    std::string full = DemoFolder(games, "cars256", 256), empty = DemoFolder(games, "cars0", 0);

    // The prefix is made if need be, its server kept up while the programs start, and each
    // program runs once before the timing (Wine's own files then come from the page cache).
    PrefixUp up(wine);
    if (!sizes.empty()) {
      std::printf("%s, %s\n", build.c_str(), openbox ? "openbox" : "no window manager");
      TimeSizes(x, wine, tool, floor, games, sizes, runs);
      fs::remove_all(games);
      if (wm > 0) {
        ::kill(wm, SIGTERM);
        ::waitpid(wm, nullptr, 0);
      }
      return 0;
    }
    TimeToWindow(x, wine, bare, empty, "Bare Win32 window");
    TimeToWindow(x, wine, tool, full, "Tarvik Manager");
    if (!earlier.empty()) TimeToWindow(x, wine, earlier, full, "Tarvik Manager");

    std::vector<double> bareTimes, emptyTimes, toolTimes, earlierEmptyTimes, earlierTimes;
    for (int i = 0; i < runs; ++i) {
      bareTimes.push_back(TimeToWindow(x, wine, bare, empty, "Bare Win32 window"));
      emptyTimes.push_back(TimeToWindow(x, wine, tool, empty, "Tarvik Manager"));
      toolTimes.push_back(TimeToWindow(x, wine, tool, full, "Tarvik Manager"));
      if (earlier.empty()) continue;
      earlierEmptyTimes.push_back(TimeToWindow(x, wine, earlier, empty, "Tarvik Manager"));
      earlierTimes.push_back(TimeToWindow(x, wine, earlier, full, "Tarvik Manager"));
    }
    fs::remove_all(games);
    if (wm > 0) {
      ::kill(wm, SIGTERM);
      ::waitpid(wm, nullptr, 0);
    }
    const double b = Median(bareTimes), e = Median(emptyTimes), t = Median(toolTimes);
    std::printf("median start to main window under Wine over %d runs each (%s, %s):\n", runs, build.c_str(),
                openbox ? "openbox" : "no window manager");
    std::printf("  bare Win32 window (bare_window.exe)   %7.1f ms\n", b * 1000);
    std::printf("  tarvikman.exe, no add-on cars         %7.1f ms  (%.2f x bare)\n", e * 1000, e / b);
    std::printf("  tarvikman.exe, 256 cars               %7.1f ms  (%.2f x bare)\n", t * 1000, t / b);
    if (!earlier.empty()) {
      const double ee = Median(earlierEmptyTimes), et = Median(earlierTimes);
      std::printf("  earlier build (%s):\n", earlier.c_str());
      std::printf("  tarvikman.exe, no add-on cars         %7.1f ms  (%.2f x bare)\n", ee * 1000, ee / b);
      std::printf("  tarvikman.exe, 256 cars               %7.1f ms  (%.2f x bare)\n", et * 1000, et / b);
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "wine_startup: %s\n", ex.what());
    return 1;
  }
  return 0;
}
