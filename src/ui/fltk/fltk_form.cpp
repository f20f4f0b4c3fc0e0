// The FLTK window behind a form. The display server's side of it (window manager hints,
// stay-on-top) is in x11.cpp.

// The window's "waiting for its first expose" state is among the toolkit's internals.
#define FL_INTERNALS
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include "ui/application.h"
#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/picture_data.h"
#include "ui/fltk/x11.h"
#include "ui/form.h"

namespace tarvik::ui {

namespace {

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

Fl_Window* WindowOf(const Control& c) { return static_cast<Fl_Window*>(c.GetPeer().widget); }

}  // namespace

PeerPtr MakeFormPeer(Form* owner) {
  NoCurrentGroup none;
  auto* window = new FormWindow(owner);
  PeerPtr peer(new Peer(window));
  peer->group = window;
  return peer;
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

void Form::WindowMoved(int left, int top) { NotePlace(left, top); }

void Form::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  Fl_Window* win = WindowOf(*this);
  win->resize(left, top, width, height);
  // Fixed-size windows, whatever their border: the user can't resize them.
  win->size_range(width, height, width, height);
  ApplyBorderHints();
  win->redraw();
}

void Form::Show() {
  closed_ = false;
  Fl_Window* win = WindowOf(*this);
  if (!placed_) {
    placed_ = true;
    if (position_ == FormPosition::poScreenCenter) {
      int sx, sy, sw, sh;
      ScreenArea(&sx, &sy, &sw, &sh);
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

bool Form::Showing() const { return WindowOf(*this)->shown() && WindowOf(*this)->visible(); }

void Form::ShowModal() {
  auto* win = static_cast<FormWindow*>(WindowOf(*this));
  win->set_modal();
  Show();
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
  // Only closing ends it: a minimised box is not shown, but still waits for its answer.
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

std::uintptr_t Form::NativeWindowId() const {
  Fl_Window* win = WindowOf(*this);
  return win->shown() ? static_cast<std::uintptr_t>(fl_xid(win)) : 0;
}

bool Form::IsOnScreen() const {
  std::uintptr_t window = NativeWindowId();
  return window != 0 && x11::IsMapped(window);
}

bool Form::IsStayOnTopOnScreen() const {
  std::uintptr_t window = NativeWindowId();
  return window != 0 && x11::IsStayOnTop(window);
}

void Form::ApplyFormStyle() {
  std::uintptr_t window = NativeWindowId();
  if (!window) return;  // applied when the window is shown
  x11::SetStayOnTop(window, formStyle_ == FormStyle::fsStayOnTop);
}

void Form::ApplyBorderHints() {
  std::uintptr_t window = NativeWindowId();
  if (!window || borderStyle_ == BorderStyle::bsNone) return;
  x11::SetFrameHints(window, borderStyle_ == BorderStyle::bsSingle, borderStyle_ == BorderStyle::bsDialog,
                     owner_ ? owner_->NativeWindowId() : 0);
}

}  // namespace tarvik::ui
