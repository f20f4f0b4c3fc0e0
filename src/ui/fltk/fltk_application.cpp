// The application's FLTK part: the display connection and the message loop.

#include <FL/Fl_Window.H>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ui/application.h"
#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/x11.h"
#include "ui/form.h"

namespace tarvik::ui {

namespace {
bool initialized = false;
}  // namespace

void Application::Initialize() {
  if (initialized) return;
  StartLoadingFonts();
  x11::OpenDisplay();
  RegisterFonts();
  Fl::background(clBtnFace.r, clBtnFace.g, clBtnFace.b);
  Fl::visible_focus(1);
  Fl_Window::default_xclass("TarvikMan");
  initialized = true;
}

bool Application::Initialized() { return initialized; }

void Application::Run(Form& mainForm) {
  if (mainForm.Closed()) return;
  mainForm.Show();
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
  // Only closing ends the loop: a minimised window is not shown, but still open.
  while (!mainForm.Closed()) Fl::wait(0.5);
}

void Application::ProcessMessages() { Fl::check(); }

bool Application::WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return done();
    Fl::wait(std::min(left, 0.01));
  }
  return true;
}

void Application::After(double seconds, std::function<void()> action) {
  auto* held = new std::function<void()>(std::move(action));
  Fl::add_timeout(seconds, [](void* p) {
    std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
    Guarded(*f);
  }, held);
}

}  // namespace tarvik::ui
