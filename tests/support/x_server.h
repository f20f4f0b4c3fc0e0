#pragma once
// A private X server for the window tests and the start-up timings (POSIX): the one the
// scripts start too (scripts/x-server.sh), kept as a child of this process.

#include <string>

namespace tarvik::testing {

class XServer {
 public:
  // Starts the server and waits until it takes connections; throws std::runtime_error
  // saying why when it cannot. The server ends when the object goes, or with this process.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY or XOpenDisplay.
  const std::string& Display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
};

}  // namespace tarvik::testing
