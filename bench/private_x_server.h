#pragma once
// A private X server for a whole timing run (the tests' own, support/x_server.h), and a
// connection to it that hears every window mapped on its root. For the start-up timings.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Whether window w, or one in it down to depth levels (a window manager's frame), is named
// `name` and width wide, and height high unless height is 0.
inline bool HasWindowNamed(Display* d, Window w, const std::string& name, int depth, int width, int height = 0) {
  XTextProperty text;
  std::string title;
  if (XGetWMName(d, w, &text) && text.value) {
    title.assign(reinterpret_cast<char*>(text.value), text.nitems);
    XFree(text.value);
  }
  XWindowAttributes attrs;
  if (title == name && XGetWindowAttributes(d, w, &attrs) && attrs.width == width &&
      (height == 0 || attrs.height == height)) {
    return true;
  }
  if (depth == 0) return false;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
  bool found = false;
  for (unsigned i = 0; i < n && !found; ++i) found = HasWindowNamed(d, children[i], name, depth - 1, width, height);
  if (children) XFree(children);
  return found;
}

}  // namespace tarvik::bench
