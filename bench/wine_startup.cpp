// wine_startup WINDOWS_BUILD [RUNS] [--openbox]: the time from starting tarvikman.exe under Wine to its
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
double TimeToWindow(XServer& x, const Wine& wine, const std::string& program, const std::string& folder,
                    const std::string& name) {
  while (XPending(x.d)) {
    XEvent e;
    XNextEvent(x.d, &e);
  }
  auto start = Clock::now();
  pid_t pid = wine.Spawn({"wine", program}, folder);
  double seconds = -1;
  auto deadline = start + std::chrono::seconds(60);
  while (seconds < 0 && Clock::now() < deadline) {
    pollfd p{ConnectionNumber(x.d), POLLIN, 0};
    if (!XPending(x.d) && ::poll(&p, 1, 1000) <= 0) continue;
    XEvent e;
    XNextEvent(x.d, &e);
    if (e.type != MapNotify) continue;
    auto mapped = Clock::now();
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool openbox = std::erase(args, "--openbox") > 0;
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: wine_startup WINDOWS_BUILD [RUNS] [--openbox]\n");
    return 2;
  }
  const fs::path build = fs::absolute(args[0]);
  const int runs = args.size() == 2 ? std::atoi(args[1].c_str()) : 30;
  const std::string tool = (build / "tarvikman.exe").string(), bare = (build / "bench/bare_window.exe").string();
  const char* earlierVar = std::getenv("TARVIK_EARLIER_TARVIKMAN_EXE");
  const std::string earlier = earlierVar && *earlierVar ? fs::absolute(earlierVar).string() : "";
  for (const std::string& p : {tool, bare, earlier}) {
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
