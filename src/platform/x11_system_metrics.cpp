#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "platform/system_metrics.h"

namespace tarvik {

namespace {

bool WindowManagerRunning(Display* d) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool running = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                    False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 data && count == 1;
  if (data) XFree(data);
  return running;
}

// left, right, top, bottom; false when the window has no such property.
bool FrameExtents(Display* d, Window w, long out[4]) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data && count == 4 && format == 32;
  if (ok) {
    auto* v = reinterpret_cast<long*>(data);
    for (int i = 0; i < 4; ++i) out[i] = v[i];
  }
  if (data) XFree(data);
  return ok;
}

}  // namespace

int MeasureCaptionHeight(const char* displayName, double timeoutSeconds) {
  Display* d = XOpenDisplay(displayName && *displayName ? displayName : nullptr);
  if (!d) return kDefaultCaptionHeight;
  int height = kDefaultCaptionHeight;
  if (WindowManagerRunning(d)) {
    // Ask the window manager which frame it would give a new window, without showing one.
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWEventMask, &attrs);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
    long extents[4];
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool got = false;
    while (!got && std::chrono::steady_clock::now() < end) {
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
      }
      got = FrameExtents(d, w, extents);
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The top of the frame is the caption bar and the border below it; the border is as
    // thick as the frame's bottom.
    if (got && extents[2] - extents[3] > 0) height = static_cast<int>(extents[2] - extents[3]);
    XDestroyWindow(d, w);
  }
  XCloseDisplay(d);
  return height;
}

int X11SystemMetrics::CaptionHeight() {
  static const int measured = MeasureCaptionHeight(nullptr, 0.3);
  return measured;
}

}  // namespace tarvik
