// The FLTK driver's application part: the display connection, the events and timers, the
// message box, and the driver itself.

#include <FL/Fl_Window.H>

#include <cstdlib>
#include <memory>

#include "ui/application.h"
#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/x11.h"
#include "ui/scale.h"

namespace tarvik::ui {

Driver& CurrentDriver() {
  static FltkDriver driver;
  return driver;
}

void FltkDriver::Connect() {
  StartLoadingFonts();
  x11::OpenDisplay();
  // What the desktop (or the user) asks: every window is drawn that many times larger.
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  SetScale(ChooseScale({ScaleOption(), env("TARVIK_SCALE"), env("GDK_SCALE"), XftDpiOf(x11::ResourceText())}));
  RegisterFonts();
  Fl::background(clBtnFace.r, clBtnFace.g, clBtnFace.b);
  Fl::visible_focus(1);
  Fl_Window::default_xclass("TarvikMan");
}

void FltkDriver::HandlePendingEvents() { Fl::check(); }

bool FltkDriver::HandleEvents(double seconds) {
  Fl::wait(seconds);
  return true;
}

void FltkDriver::After(double seconds, std::function<void()> action) {
  auto* held = new std::function<void()>(std::move(action));
  Fl::add_timeout(seconds, [](void* p) {
    std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
    Guarded(*f);
  }, held);
}

// The toolkit's own message box can't show the error icon the program's boxes have, nor be
// found and driven by tests as a form: the layer's dialog is this backend's message box.
DialogAnswer FltkDriver::AskQuestionBox(Form* owner, const std::string& title, const std::string& text) {
  return Application::YesNoCancelDialog(owner, title, text);
}

void FltkDriver::ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  Application::MessageDialog(owner, title, text, icon);
}

bool FltkDriver::ShowQuestionBox(Form* owner, const std::string& title, const std::string& text) {
  return Application::QuestionDialog(owner, title, text);
}

FolderChooser& FltkDriver::Folders() { return NativeFolderChooser(); }

}  // namespace tarvik::ui
