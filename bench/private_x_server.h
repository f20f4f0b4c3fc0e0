#pragma once
// A private X server for a whole timing run (the tests' own, support/x_server.h), and a
// connection to it that hears every window mapped on its root. For the start-up timings.

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

#include "support/x_server.h"

namespace tarvik::bench {

struct PrivateXServer {
  tarvik::testing::XServer server;
  std::string display = server.Display();
  Display* d = nullptr;

  PrivateXServer() {
    d = XOpenDisplay(display.c_str());
    if (!d) throw std::runtime_error("cannot open " + display);
    // A window may be gone by the time its name is asked for; that is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  }
  ~PrivateXServer() {
    if (d) XCloseDisplay(d);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
};

}  // namespace tarvik::bench
