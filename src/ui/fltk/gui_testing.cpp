/*
 * Gives GUI tests a private X server and lets them drive and inspect real windows from outside.
 * RequireDisplay comes first, since the input helpers and Grab need the connected layer;
 * WindowManager calls it itself. Child processes all start through Spawn and are reaped by whoever
 * started them. Xdotool keeps the layer's events running while it waits, whereas RunProgram blocks
 * without handling them.
 */
#include "ui/fltk/gui_testing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "support/x_server.h"
#include "ui/application.h"
#include "ui/driver.h"
#include "ui/fltk/x11.h"
#include "ui/form.h"

extern char** environ;

namespace tarvik::ui::guitest {

namespace {

// The child's stdout becomes outFd, or stays inherited when that is negative. The caller must reap
// the returned pid; -1 means nothing was started.
pid_t Spawn(const std::vector<std::string>& argv, int outFd, bool quiet = false) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error code directly, so rc decides and not errno.
  return rc == 0 ? pid : -1;
}

}  // namespace

namespace {

// The process's own X server, ended with it. Window tests click with the pointer and look
// at pixels, so they must not share a screen with tests that run beside them.
std::unique_ptr<tarvik::testing::XServer> xServer;

}  // namespace

void RequireDisplay() {
  if (Application::Initialized()) return;
  try {
    xServer = std::make_unique<tarvik::testing::XServer>();
  } catch (const std::exception& e) {
    // FAIL returns from this function, so DISPLAY stays untouched when no server came up.
    FAIL() << "GUI tests need an X server of their own: " << e.what();
  }
  ::setenv("DISPLAY", xServer->Display().c_str(), 1);
  try {
    Application::Initialize();
  } catch (const std::exception& e) {
    FAIL() << "GUI tests need an X display: " << e.what();
  }
}

WindowManager::WindowManager() {
  RequireDisplay();
  pid_t pid = Spawn({"openbox", "--sm-disable"}, -1, /*quiet=*/true);
  if (pid <= 0) {
    ADD_FAILURE() << "openbox did not start (is it installed?)";
    // pid_ is still -1 here, so Running() is false and the destructor has nothing to stop.
    return;
  }
  pid_ = pid;
  // Ready once it has announced itself on the root window.
  bool ready = Application::WaitUntil([] { return x11::WindowManagerRunning(); }, 10);
  // pid_ is already set, so the destructor still ends a process that was too slow.
  if (!ready) ADD_FAILURE() << "openbox did not take the screen";
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  // Its announcement may outlive it for a moment; the next window manager replaces it.
}

int RunProgram(const std::vector<std::string>& argv, double timeoutSeconds, std::string* out, bool quiet) {
  int fds[2] = {-1, -1};
  if (out && ::pipe(fds) != 0) return -1;
  pid_t pid = Spawn(argv, out ? fds[1] : -1, quiet);
  // Only the child may hold the write end; with this copy open, read would never report the end of
  // the output.
  if (out) ::close(fds[1]);
  if (pid < 0) {
    if (out) ::close(fds[0]);
    return -1;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  bool open = out != nullptr;
  // Output is drained to its end before the exit status is collected, so a program's last lines
  // are not lost and a full pipe can't stall it. Each turn waits at most about 5 ms, which keeps
  // the deadline check regular.
  for (;;) {
    if (open) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 5) > 0) {
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) {
          out->append(buf, static_cast<std::size_t>(n));
        } else {
          open = false;
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!open && ::waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      if (out) ::close(fds[0]);
      // On a timeout *out keeps whatever was read so far.
      return -1;
    }
  }
  if (out) ::close(fds[0]);
  // An exit status of 3 gives 3; death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Xdotool(const std::vector<std::string>& args, double timeoutSeconds) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = Spawn(argv, -1);
  if (pid < 0) return false;
  int status = 0;
  // The successful waitpid also reaps the child, so only the timeout path below has to wait for it
  // again.
  bool ended = Application::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutSeconds);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
  }
  // Let the window answer the events xdotool sent before the test looks.
  Application::WaitUntil([] { return false; }, 0.15);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ClickInForm(Form& form, int x, int y) {
  std::string id = std::to_string(form.NativeWindowId());
  // x and y go to xdotool unscaled, as pixels of the window.
  return Xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "sleep", "0.05", "click", "1"});
}

bool KeyInForm(Form& form, const std::string& key) {
  std::string id = std::to_string(form.NativeWindowId());
  return Xdotool({"mousemove", "--window", id, "2", "2", "windowfocus", id, "sleep", "0.05", "key", key});
}

int Pixels::Count(std::uint32_t colour) const {
  return static_cast<int>(std::count(rgb.begin(), rgb.end(), colour));
}

Pixels Grab(Form& form, int x, int y, int w, int h) {
  CurrentDriver().FlushPainting();
  Pixels p;
  p.rgb = x11::Capture(form.NativeWindowId(), x, y, w, h);
  // A failed capture leaves width and height at 0, which callers can check before using At.
  if (p.rgb.empty()) return p;
  p.width = w;
  p.height = h;
  return p;
}

}  // namespace tarvik::ui::guitest
