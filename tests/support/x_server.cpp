/*
 * Forks a script that starts the X server, hands it the write end of a pipe and reads the display
 * number back through it; the destructor ends and reaps that child.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tarvik::testing {

XServer::XServer() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("no pipe for the X server's display number");
  // Both strings are built before the fork, so the child need not allocate: another thread might
  // hold the heap lock at that moment.
  const std::string script = std::string(TARVIK_SOURCE_DIR) + "/scripts/x-server.sh";
  const std::string fd = std::to_string(fds[1]);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("fork failed starting the X server");
  }
  if (pid == 0) {
    // The server goes with the process that started it, however that one ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::close(fds[0]);
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execl(script.c_str(), script.c_str(), "--fd", fd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pollfd p{fds[0], POLLIN, 0};
  while (std::chrono::steady_clock::now() < end) {
    // Waiting in 50 ms slices lets the loop recheck the ten-second limit.
    if (::poll(&p, 1, 50) <= 0) continue;
    char c;
    // A newline ends the number, so "12\n" gives display ":12"; read returns 0 once no write end
    // is left open.
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (" + script + "; is the package xvfb installed?)");
  }
  pid_ = pid;
  display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace tarvik::testing
