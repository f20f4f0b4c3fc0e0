#include "ui/form.h"

// The window's "waiting for its first expose" state is among the toolkit's internals.
#define FL_INTERNALS
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>

#include "ui/application.h"
#include "ui/peer.h"
#include "ui/picture_data.h"

namespace tarvik::ui {

namespace {

std::vector<Form*>& LiveForms() {
  static std::vector<Form*> forms;
  return forms;
}

// The virtual key code of a toolkit key, as the handlers know keys.
int KeyCode(int flKey) {
  switch (flKey) {
    case FL_Escape: return kKeyEscape;
    case FL_Enter:
    case FL_KP_Enter: return kKeyReturn;
    case FL_BackSpace: return 8;
    case FL_Tab: return 9;
    case ' ': return 32;
    case FL_Left: return 37;
    case FL_Up: return 38;
    case FL_Right: return 39;
    case FL_Down: return 40;
    default: break;
  }
  if (flKey >= 'a' && flKey <= 'z') return flKey - 'a' + 'A';
  if (flKey >= '0' && flKey <= '9') return flKey;
  if (flKey >= FL_F + 1 && flKey <= FL_F + 12) return 112 + (flKey - FL_F - 1);
  return flKey & 0xFF;
}

class FormWindow : public Fl_Double_Window {
 public:
  explicit FormWindow(Form* owner) : Fl_Double_Window(0, 0, 1, 1), owner_(owner) {
    end();
    resizable(nullptr);
    color(ToFl(clBtnFace));
    callback([](Fl_Widget*, void* self) { static_cast<FormWindow*>(self)->CloseRequested(); }, this);
  }
  bool dialogKeys = false;  // Esc and Enter dismiss the window (message dialogs)

  // Also how the toolkit reports a window the window manager has moved.
  void resize(int x, int y, int w, int h) override {
    Fl_Double_Window::resize(x, y, w, h);
    if (shown()) owner_->WindowMoved(x, y);
  }

  int handle(int event) override {
    if (event == FL_KEYUP && owner_->OnKeyUp) {
      int key = KeyCode(Fl::event_key());
      unsigned shift = static_cast<unsigned>(Fl::event_state()) & (FL_SHIFT | FL_CTRL | FL_ALT);
      Guarded([&] { owner_->OnKeyUp(owner_, key, shift); });
      return 1;
    }
    if (event == FL_KEYBOARD && dialogKeys &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      owner_->Close();
      return 1;
    }
    return Fl_Double_Window::handle(event);
  }

 private:
  void CloseRequested() {
    // The toolkit closes windows on Esc; our windows close on Esc only where they say so.
    if (Fl::event() == FL_KEYBOARD || Fl::event() == FL_SHORTCUT) {
      if (Fl::event_key() == FL_Escape && !dialogKeys) return;
    }
    Guarded([this] { owner_->Close(); });
  }

  Form* owner_;
};

std::unique_ptr<Peer> MakeFormPeer(Form* owner) {
  NoCurrentGroup none;
  auto* window = new FormWindow(owner);
  auto peer = std::make_unique<Peer>(window);
  peer->group = window;
  return peer;
}

Fl_Window* WindowOf(const Control& c) { return static_cast<Fl_Window*>(c.GetPeer().widget); }

Atom AtomNamed(const char* name) { return XInternAtom(fl_display, name, False); }

bool WindowManagerRunning() {
  Atom check = AtomNamed("_NET_SUPPORTING_WM_CHECK");
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool running = XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 data && count == 1;
  if (data) XFree(data);
  return running;
}

}  // namespace

Form::Form(std::string name) : Control(nullptr, std::move(name), MakeFormPeer(this)) {
  LiveForms().push_back(this);
}

Form::~Form() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  WindowOf(*this)->hide();
}

std::vector<Form*> Form::AllForms() { return LiveForms(); }

Form* Form::FindByCaption(const std::string& caption) {
  for (Form* f : LiveForms()) {
    if (f->Caption() == caption) return f;
  }
  return nullptr;
}

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  WindowOf(*this)->copy_label(caption_.c_str());
}

void Form::SetBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  WindowOf(*this)->border(style == BorderStyle::bsNone ? 0 : 1);
  ApplyBorderHints();
}

void Form::SetFormStyle(FormStyle style) {
  formStyle_ = style;
  ApplyFormStyle();
}

void Form::SetColor(Color color) {
  WindowOf(*this)->color(ToFl(color));
  Invalidate();
}

void Form::SetIcon(const Picture& icon) {
  icon_ = icon;
  if (icon_.Empty()) return;
  PictureData* d = icon_.Data();
  if (!d->asIcon) {
    if (auto* pixmap = dynamic_cast<Fl_Pixmap*>(d->image.get())) {
      d->asIcon = std::make_unique<Fl_RGB_Image>(pixmap, ToFl(clBtnFace));
    } else if (auto* rgb = dynamic_cast<Fl_RGB_Image*>(d->image.get())) {
      d->asIcon.reset(static_cast<Fl_RGB_Image*>(rgb->copy()));
    }
  }
  if (d->asIcon) WindowOf(*this)->icon(d->asIcon.get());
}

void Form::SetWindowClass(const std::string& name) { WindowOf(*this)->xclass(name.c_str()); }

void Form::SetDialogKeys(bool on) { static_cast<FormWindow*>(WindowOf(*this))->dialogKeys = on; }

int Form::Width() const { return ClientWidth(); }
int Form::Height() const { return ClientHeight(); }

void Form::SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
void Form::SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
void Form::SetClientSize(int w, int h) { SetBounds(Left(), Top(), w, h); }

void Form::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  Fl_Window* win = WindowOf(*this);
  win->resize(left, top, width, height);
  // Fixed-size windows, whatever their border: the user can't resize them.
  win->size_range(width, height, width, height);
  ApplyBorderHints();
  win->redraw();
}

void Form::WindowMoved(int left, int top) { NotePlace(left, top); }

void Form::Show() {
  closed_ = false;
  Fl_Window* win = WindowOf(*this);
  if (!placed_) {
    placed_ = true;
    if (position_ == FormPosition::poScreenCenter) {
      int sx, sy, sw, sh;
      Fl::screen_xywh(sx, sy, sw, sh, 0);
      SetBounds(sx + (sw - Width()) / 2, sy + (sh - Height()) / 2, ClientWidth(), ClientHeight());
    }
  }
  bool wasShown = win->shown();
  win->show();
  ApplyFormStyle();
  ApplyBorderHints();
  if (!wasShown) {
    // Wait (a bounded time) until the display server has the window on screen and has
    // asked for it to be drawn: the toolkit paints no window before that, so a repaint
    // before the message loop runs would be lost.
    Application::WaitUntil(
        [win]() -> bool {
          Fl_X* x = Fl_X::i(win);
          return x && !x->wait_for_expose;
        },
        2.0);
  }
  Fl::flush();
}

void Form::Hide() { WindowOf(*this)->hide(); }

void Form::Close() {
  closed_ = true;
  Hide();
}

bool Form::Showing() const { return WindowOf(*this)->shown() && WindowOf(*this)->visible(); }

void Form::ShowModal() {
  auto* win = static_cast<FormWindow*>(WindowOf(*this));
  win->set_modal();
  Show();
  // Only closing ends it: a minimised box is not shown, but still waits for its answer.
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
  while (!closed_) Fl::wait(0.1);
  win->clear_modal_states();
}

bool Form::SendKeyUp(int key) {
  Fl_Window* win = WindowOf(*this);
  int flKey = key == kKeyEscape ? FL_Escape : key == kKeyReturn ? FL_Enter : (key >= 'A' && key <= 'Z') ? key - 'A' + 'a' : key;
  int savedKey = Fl::e_keysym;
  Fl::e_keysym = flKey;
  int taken = win->handle(FL_KEYUP);
  Fl::e_keysym = savedKey;
  return taken != 0;
}

unsigned long Form::NativeWindowId() const {
  Fl_Window* win = WindowOf(*this);
  return win->shown() ? fl_xid(win) : 0;
}

bool Form::IsOnScreen() const {
  Window xid = NativeWindowId();
  if (!xid) return false;
  XWindowAttributes attrs;
  return XGetWindowAttributes(fl_display, xid, &attrs) && attrs.map_state == IsViewable;
}

bool Form::IsStayOnTopOnScreen() const {
  Window xid = NativeWindowId();
  if (!xid) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool above = false;
  if (XGetWindowProperty(fl_display, xid, AtomNamed("_NET_WM_STATE"), 0, 32, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success && data) {
    Atom want = AtomNamed("_NET_WM_STATE_ABOVE");
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) above = above || atoms[i] == want;
  }
  if (data) XFree(data);
  return above;
}

void Form::ApplyFormStyle() {
  Window xid = NativeWindowId();
  if (!xid) return;  // applied when the window is shown
  Atom state = AtomNamed("_NET_WM_STATE");
  Atom above = AtomNamed("_NET_WM_STATE_ABOVE");
  bool on = formStyle_ == FormStyle::fsStayOnTop;
  if (WindowManagerRunning()) {
    // A mapped window asks the window manager, which keeps the state property itself.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    ev.xclient.data.l[1] = static_cast<long>(above);
    ev.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else if (on) {
    XChangeProperty(fl_display, xid, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
  } else {
    XDeleteProperty(fl_display, xid, state);
  }
  if (on) XRaiseWindow(fl_display, xid);
  XFlush(fl_display);
}

void Form::ApplyBorderHints() {
  Window xid = NativeWindowId();
  if (!xid || borderStyle_ == BorderStyle::bsNone) return;
  // The toolkit names some other window of ours as the one this one belongs to; the
  // owner is the right one, and a window without an owner belongs to none.
  if (owner_ && owner_->NativeWindowId()) {
    XSetTransientForHint(fl_display, xid, owner_->NativeWindowId());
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
  if (borderStyle_ == BorderStyle::bsSingle) {
    hints.functions |= kFuncMinimize;
    hints.decorations |= kDecorMinimize;
  }
  Atom motif = AtomNamed("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
  Atom type = AtomNamed("_NET_WM_WINDOW_TYPE");
  Atom kind = AtomNamed(borderStyle_ == BorderStyle::bsDialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&kind), 1);
  XFlush(fl_display);
}

}  // namespace tarvik::ui
