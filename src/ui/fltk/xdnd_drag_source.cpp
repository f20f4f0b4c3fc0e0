// For tests: drags files onto a window and drops them there, as a file manager does, by the
// X drag-and-drop protocol (XDND, version 5). The source offers one type, "text/uri-list",
// and hands the files' URIs over when the target asks for them.
//
//   xdnd_drag_source WINDOW X Y FILE...
//
// WINDOW is the target's top-level window (decimal or 0x hex), X and Y a point in it. Ends
// with status 0 once the target has taken the drop and said it is finished; 1 when the
// target refuses the files, 2 on a usage error, 3 when the target does not answer in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Atoms {
  Atom aware, enter, position, status, drop, finished, leave, selection, actionCopy, uriList;
  explicit Atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        leave(XInternAtom(d, "XdndLeave", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        actionCopy(XInternAtom(d, "XdndActionCopy", False)),
        uriList(XInternAtom(d, "text/uri-list", False)) {}
};

// "file:///tmp/Sprint%20Pack.zip": bytes other than unreserved ones and "/" escaped.
std::string FileUri(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

void Send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(d, target, False, NoEventMask, &e);
  XFlush(d);
}

// The next event, waiting up to seconds; false when none came.
bool NextEvent(Display* d, XEvent* e, double seconds) {
  for (int waited = 0; waited < seconds * 1000; waited += 10) {
    if (XPending(d)) {
      XNextEvent(d, e);
      return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 10);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: xdnd_drag_source WINDOW X Y FILE...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xdnd_drag_source: can't open the display\n");
    return 2;
  }
  const Atoms atoms(d);
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  std::string uris;
  for (int i = 4; i < argc; ++i) uris += FileUri(argv[i]) + "\r\n";

  // The target says which protocol version it speaks.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
      count == 0) {
    std::fprintf(stderr, "xdnd_drag_source: window 0x%lx takes no drops (no XdndAware)\n", target);
    return 1;
  }
  const long version = std::min<long>(5, static_cast<long>(*reinterpret_cast<Atom*>(data)));
  XFree(data);

  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
  int rootX = 0, rootY = 0;
  Window child = None;
  XTranslateCoordinates(d, target, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);

  Send(d, target, atoms.enter, static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0);
  Send(d, target, atoms.position, static_cast<long>(source), 0, (rootX << 16) | rootY, CurrentTime,
       static_cast<long>(atoms.actionCopy));

  bool dropped = false;
  XEvent e;
  while (NextEvent(d, &e, 10)) {
    if (e.type == ClientMessage && e.xclient.message_type == atoms.status && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) {
        Send(d, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
        std::fprintf(stderr, "xdnd_drag_source: the window refuses the files\n");
        return 1;
      }
      Send(d, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (e.type == SelectionRequest) {
      // The target asks for the files: the URIs go into the property it names.
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      if (r.target == atoms.uriList) {
        const Atom property = r.property != None ? r.property : r.target;
        XChangeProperty(d, r.requestor, property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
        reply.xselection.property = property;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (e.type == ClientMessage && e.xclient.message_type == atoms.finished) {
      XCloseDisplay(d);
      return 0;
    }
  }
  std::fprintf(stderr, "xdnd_drag_source: the window did not %s in time\n", dropped ? "finish the drop" : "answer");
  return 3;
}
