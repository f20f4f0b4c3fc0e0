// The FLTK window behind a form: the keys its handler sees, closing, showing and modality.
// The display server's side of it (window manager hints, stay-on-top) is in x11.cpp.

// The window's "waiting for its first expose" state is among the toolkit's internals.
#define FL_INTERNALS
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

#include "ui/application.h"
#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/picture_data.h"
#include "ui/fltk/x11.h"
#include "ui/form.h"
#include "ui/scale.h"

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
    if (shown()) owner_->WindowMoved(x / Scale(), y / Scale());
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
      // Enter presses the button that has the keyboard (a question's Yes, No or Cancel), as
      // in the system's boxes; with none, it dismisses the box.
      Fl_Widget* focus = Fl::focus();
      if (focus != nullptr && focus->window() == this && dynamic_cast<Fl_Button*>(focus) != nullptr) {
        focus->do_callback();
      } else {
        owner_->Close();
      }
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

PeerPtr FltkDriver::MakeFormPeer(Form* owner) {
  NoCurrentGroup none;
  auto* window = new FormWindow(owner);
  PeerPtr peer(new Peer(window));
  peer->group = window;
  return peer;
}

void FltkDriver::ApplyCaption(Form& form) { WindowOf(form)->copy_label(form.Caption().c_str()); }

void FltkDriver::ApplyBorderStyle(Form& form) { WindowOf(form)->border(form.GetBorderStyle() == BorderStyle::bsNone ? 0 : 1); }

void FltkDriver::SetIcon(Form& form, const Picture& icon) {
  PictureData* d = icon.Data();
  if (!d->asIcon) {
    if (auto* pixmap = dynamic_cast<Fl_Pixmap*>(d->image.get())) {
      d->asIcon = std::make_unique<Fl_RGB_Image>(pixmap, ToFl(clBtnFace));
    } else if (auto* rgb = dynamic_cast<Fl_RGB_Image*>(d->image.get())) {
      d->asIcon.reset(static_cast<Fl_RGB_Image*>(rgb->copy()));
    }
  }
  if (d->asIcon) WindowOf(form)->icon(d->asIcon.get());
}

void FltkDriver::SetWindowClass(Form& form, const std::string& name) { WindowOf(form)->xclass(name.c_str()); }

void FltkDriver::SetDialogKeys(Form& form, bool on) { static_cast<FormWindow*>(WindowOf(form))->dialogKeys = on; }

void FltkDriver::PlaceFormWindow(Form& form) {
  Fl_Window* win = WindowOf(form);
  const int w = Scaled(form.ClientWidth()), h = Scaled(form.ClientHeight());
  win->resize(Scaled(form.Left()), Scaled(form.Top()), w, h);
  // Fixed-size windows, whatever their border: the user can't resize them.
  win->size_range(w, h, w, h);
  ApplyFrameHints(form);
  win->redraw();
}

// The window manager draws the frame outside the window.
void FltkDriver::OuterSize(const Form& form, int* w, int* h) {
  *w = Scaled(form.ClientWidth());
  *h = Scaled(form.ClientHeight());
}

void FltkDriver::ShowFormWindow(Form& form) {
  Fl_Window* win = WindowOf(form);
  bool wasShown = win->shown();
  win->show();
  ApplyStayOnTop(form);
  ApplyFrameHints(form);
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

void FltkDriver::HideFormWindow(Form& form) { WindowOf(form)->hide(); }

bool FltkDriver::FormWindowShowing(const Form& form) { return WindowOf(form)->shown() && WindowOf(form)->visible(); }

namespace {

// The message boxes waiting for their answer, the newest last.
std::vector<Fl_Window*> modalBoxes;

// A close of another window while a message box is up would leave the box waiting over a
// window that is gone (or, where the toolkit has made the box modal by then, be dropped, so
// that the window manager's close button seems dead). A player who closes the main window
// means both: the box closes first (as its own close button would), and then the window.
int CloseBoxFirst(int event, Fl_Window* window) {
  if (event != FL_CLOSE || modalBoxes.empty() || window == nullptr ||
      std::find(modalBoxes.begin(), modalBoxes.end(), window) != modalBoxes.end()) {
    return Fl::handle_(event, window);
  }
  for (auto box = modalBoxes.rbegin(); box != modalBoxes.rend(); ++box) (*box)->do_callback();
  auto* later = new Fl_Widget_Tracker(window);
  Fl::add_timeout(0.0, [](void* data) {
    auto* tracked = static_cast<Fl_Widget_Tracker*>(data);
    if (Fl_Widget* w = tracked->widget(); w != nullptr && !tracked->deleted()) w->do_callback();
    delete tracked;
  }, later);
  return 1;
}

}  // namespace

void FltkDriver::BeginModal(Form& form) {
  Fl::event_dispatch(CloseBoxFirst);
  modalBoxes.push_back(WindowOf(form));
  WindowOf(form)->set_modal();
}

void FltkDriver::EndModal(Form& form) {
  std::erase(modalBoxes, WindowOf(form));
  WindowOf(form)->clear_modal_states();
}


std::uintptr_t FltkDriver::NativeWindowId(const Form& form) {
  Fl_Window* win = WindowOf(form);
  return win->shown() ? static_cast<std::uintptr_t>(fl_xid(win)) : 0;
}

bool FltkDriver::IsOnScreen(const Form& form) {
  std::uintptr_t window = NativeWindowId(form);
  return window != 0 && x11::IsMapped(window);
}

bool FltkDriver::IsStayOnTopOnScreen(const Form& form) {
  std::uintptr_t window = NativeWindowId(form);
  return window != 0 && x11::IsStayOnTop(window);
}

void FltkDriver::ApplyStayOnTop(Form& form) {
  std::uintptr_t window = NativeWindowId(form);
  if (!window) return;  // applied when the window is shown
  x11::SetStayOnTop(window, form.GetFormStyle() == FormStyle::fsStayOnTop);
}

void FltkDriver::ApplyFrameHints(Form& form) {
  std::uintptr_t window = NativeWindowId(form);
  BorderStyle style = form.GetBorderStyle();
  if (!window || style == BorderStyle::bsNone) return;
  x11::SetFrameHints(window, style == BorderStyle::bsSingle, style == BorderStyle::bsDialog,
                     form.Owner() ? NativeWindowId(*form.Owner()) : 0);
}

}  // namespace tarvik::ui
