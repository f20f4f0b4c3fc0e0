// Every call the program makes to Xlib: the display connection, the window manager's hints
// for our windows, the caption bar height, and reading back pixels for the window tests.

#include "ui/fltk/x11.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "ui/scale.h"

namespace tarvik::ui::x11 {

namespace {

Atom AtomNamed(Display* d, const char* name) { return XInternAtom(d, name, False); }

bool WindowManagerRunning(Display* d, Window root) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool running = XGetWindowProperty(d, root, AtomNamed(d, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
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
  bool ok = XGetWindowProperty(d, w, AtomNamed(d, "_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 4 && format == 32;
  if (ok) {
    auto* v = reinterpret_cast<long*>(data);
    for (int i = 0; i < 4; ++i) out[i] = v[i];
  }
  if (data) XFree(data);
  return ok;
}

}  // namespace

void OpenDisplay() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    const char* name = XDisplayName(nullptr);
    throw std::runtime_error(std::string("cannot open display \"") + (name ? name : "") + "\"");
  }
  fl_open_display(d);
}

std::string ResourceText() {
  const char* text = XResourceManagerString(fl_display);
  return text ? text : "";
}

bool IsMapped(std::uintptr_t window) {
  XWindowAttributes attrs;
  return XGetWindowAttributes(fl_display, static_cast<Window>(window), &attrs) && attrs.map_state == IsViewable;
}

bool IsStayOnTop(std::uintptr_t window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool above = false;
  if (XGetWindowProperty(fl_display, static_cast<Window>(window), AtomNamed(fl_display, "_NET_WM_STATE"), 0, 32,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data) {
    Atom want = AtomNamed(fl_display, "_NET_WM_STATE_ABOVE");
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) above = above || atoms[i] == want;
  }
  if (data) XFree(data);
  return above;
}

void SetStayOnTop(std::uintptr_t window, bool on) {
  auto xid = static_cast<Window>(window);
  Atom state = AtomNamed(fl_display, "_NET_WM_STATE");
  Atom above = AtomNamed(fl_display, "_NET_WM_STATE_ABOVE");
  Window root = RootWindow(fl_display, fl_screen);
  if (WindowManagerRunning(fl_display, root)) {
    // A mapped window asks the window manager, which keeps the state property itself.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    ev.xclient.data.l[1] = static_cast<long>(above);
    ev.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(fl_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else if (on) {
    XChangeProperty(fl_display, xid, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
  } else {
    XDeleteProperty(fl_display, xid, state);
  }
  if (on) XRaiseWindow(fl_display, xid);
  XFlush(fl_display);
}

void RequestClose(std::uintptr_t window) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = static_cast<Window>(window);
  ev.xclient.message_type = AtomNamed(fl_display, "WM_PROTOCOLS");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(AtomNamed(fl_display, "WM_DELETE_WINDOW"));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(fl_display, static_cast<Window>(window), False, NoEventMask, &ev);
  XFlush(fl_display);
}

void SetFrameHints(std::uintptr_t window, bool canMinimize, bool dialog, std::uintptr_t owner) {
  auto xid = static_cast<Window>(window);
  // The toolkit names some other window of ours as the one this one belongs to; the
  // owner is the right one, and a window without an owner belongs to none.
  if (owner) {
    XSetTransientForHint(fl_display, xid, static_cast<Window>(owner));
  } else {
    XDeleteProperty(fl_display, xid, XA_WM_TRANSIENT_FOR);
  }
  // Motif hints, which window managers read for the buttons of the caption bar.
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } hints{};
  constexpr unsigned long kFunctions = 1, kDecorations = 2;
  constexpr unsigned long kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32;
  constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32;
  hints.flags = kFunctions | kDecorations;
  hints.functions = kFuncMove | kFuncClose;
  hints.decorations = kDecorBorder | kDecorTitle | kDecorMenu;
  if (canMinimize) {
    hints.functions |= kFuncMinimize;
    hints.decorations |= kDecorMinimize;
  }
  Atom motif = AtomNamed(fl_display, "_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
  Atom type = AtomNamed(fl_display, "_NET_WM_WINDOW_TYPE");
  Atom kind = AtomNamed(fl_display, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&kind), 1);
  XFlush(fl_display);
}

bool WindowManagerRunning() {
  XSync(fl_display, False);
  return WindowManagerRunning(fl_display, RootWindow(fl_display, fl_screen));
}

std::vector<std::uint32_t> Capture(std::uintptr_t window, int x, int y, int w, int h) {
  XSync(fl_display, False);
  XImage* img = XGetImage(fl_display, static_cast<Window>(window), x, y, static_cast<unsigned>(w),
                          static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img) return {};
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w) * h);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      unsigned long px = XGetPixel(img, i, j);
      std::uint32_t r = (px & img->red_mask) >> __builtin_ctzl(img->red_mask);
      std::uint32_t g = (px & img->green_mask) >> __builtin_ctzl(img->green_mask);
      std::uint32_t b = (px & img->blue_mask) >> __builtin_ctzl(img->blue_mask);
      rgb[static_cast<std::size_t>(j) * w + i] = (r << 16) | (g << 8) | b;
    }
  }
  XDestroyImage(img);
  return rgb;
}

namespace {

// The window manager's caption height in the screen's pixels; 0 when there is none or it
// doesn't say.
int AskCaptionHeight(const char* displayName, double timeoutSeconds) {
  Display* d = XOpenDisplay(displayName && *displayName ? displayName : nullptr);
  if (!d) return 0;
  int height = 0;
  if (WindowManagerRunning(d, DefaultRootWindow(d))) {
    // Ask the window manager which frame it would give a new window, without showing one.
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWEventMask, &attrs);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = AtomNamed(d, "_NET_REQUEST_FRAME_EXTENTS");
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

}  // namespace

int MeasureCaptionHeight(const char* displayName, double timeoutSeconds) {
  int height = AskCaptionHeight(displayName, timeoutSeconds);
  return height > 0 ? height : kDefaultCaptionHeight;
}

}  // namespace tarvik::ui::x11

namespace tarvik::ui {

int X11SystemMetrics::CaptionHeight() {
  // The frame is in the screen's pixels, the windows are laid out in the layout's.
  static const int asked = x11::AskCaptionHeight(nullptr, 0.3);
  return asked > 0 ? (asked + Scale() - 1) / Scale() : kDefaultCaptionHeight;
}

}  // namespace tarvik::ui
