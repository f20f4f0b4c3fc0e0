#include "ui/application.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "ui/form.h"
#include "ui/peer.h"
#include "ui/widgets.h"

namespace tarvik::ui {

namespace {

std::string& TitleText() {
  static std::string title;
  return title;
}

std::function<void(const std::exception&)>& ExceptionHandler() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

bool initialized = false;

// The error icon: a red disc with a white cross, drawn once into XPM rows.
const char* const* ErrorIconXpm() {
  static std::vector<std::string> rows;
  static std::vector<const char*> pointers;
  if (pointers.empty()) {
    constexpr int n = 32;
    rows.push_back("32 32 4 1");
    rows.push_back("  c None");
    rows.push_back("r c #E02010");
    rows.push_back("d c #800000");
    rows.push_back("w c #FFFFFF");
    for (int y = 0; y < n; ++y) {
      std::string row(n, ' ');
      for (int x = 0; x < n; ++x) {
        double dx = x - 15.5, dy = y - 15.5;
        double d2 = dx * dx + dy * dy;
        if (d2 > 15.0 * 15.0) continue;
        row[x] = d2 > 13.6 * 13.6 ? 'd' : 'r';
        bool onCross = (std::abs(dx - dy) < 2.2 || std::abs(dx + dy) < 2.2) && std::abs(dx) < 7.5 && std::abs(dy) < 7.5;
        if (onCross) row[x] = 'w';
      }
      rows.push_back(row);
    }
    for (const auto& r : rows) pointers.push_back(r.c_str());
  }
  return pointers.data();
}

}  // namespace

void Application::Initialize() {
  if (initialized) return;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    const char* name = XDisplayName(nullptr);
    throw std::runtime_error(std::string("cannot open display \"") + (name ? name : "") + "\"");
  }
  fl_open_display(d);
  RegisterFonts();
  Fl::background(clBtnFace.r, clBtnFace.g, clBtnFace.b);
  Fl::visible_focus(1);
  Fl_Window::default_xclass("TarvikMan");
  initialized = true;
}

bool Application::Initialized() { return initialized; }

void Application::SetTitle(const std::string& title) { TitleText() = title; }
const std::string& Application::Title() { return TitleText(); }

void Application::Run(Form& mainForm) {
  if (mainForm.Closed()) return;
  mainForm.Show();
  // Only closing ends the loop: a minimised window is not shown, but still open.
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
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

void Application::HandleException(const std::exception& e) {
  if (ExceptionHandler()) {
    ExceptionHandler()(e);
  } else {
    ShowException(e);
  }
}

void Application::SetExceptionHandler(std::function<void(const std::exception&)> handler) {
  ExceptionHandler() = std::move(handler);
}

std::string Application::ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void Application::ShowException(const std::exception& e) {
  MessageDialog(nullptr, Title(), ErrorBoxText(e.what()), DialogIcon::diError);
}

void Application::MessageDialog(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  std::cerr << "[" << title << "] " << text << std::endl;

  Form box("MessageBox");
  box.SetCaption(title);
  box.SetBorderStyle(BorderStyle::bsDialog);
  box.SetOwner(owner);
  box.SetWindowClass("TarvikMessage");
  box.SetDialogKeys(true);
  constexpr int kMargin = 12;
  int textLeft = kMargin;
  int iconBottom = 0;
  if (icon == DialogIcon::diError) {
    auto* image = new Image(box, "Icon");
    image->SetBounds(kMargin, kMargin, 32, 32);
    image->SetPicture(Picture::FromXpm(ErrorIconXpm()));
    textLeft = kMargin + 32 + kMargin;
    iconBottom = kMargin + 32;
  }
  auto* label = new Label(box, "Text");
  label->SetShowAccelChar(false);  // a message shows "&" as written, as the system's box does
  label->SetCaption(text);
  int textTop = kMargin;
  if (iconBottom > 0 && label->Height() < 32) textTop = kMargin + (32 - label->Height()) / 2;
  label->SetLeft(textLeft);
  label->SetTop(textTop);
  auto* ok = new Button(box, "OK");
  ok->SetCaption("OK");
  ok->OnClick = [&box](Control*) { box.Close(); };
  int contentBottom = std::max(iconBottom, textTop + label->Height());
  int width = std::max({textLeft + label->Width() + kMargin, 75 + 2 * kMargin, 160});
  int height = contentBottom + kMargin + 23 + kMargin;
  ok->SetBounds((width - 75) / 2, contentBottom + kMargin, 75, 23);

  // Over the owner when it is on screen, else in the screen's centre.
  int left, top;
  if (owner && owner->Showing()) {
    left = owner->Left() + (owner->Width() - width) / 2;
    top = owner->Top() + (owner->Height() - height) / 2;
  } else {
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    left = sx + (sw - width) / 2;
    top = sy + (sh - height) / 2;
  }
  box.SetBounds(left, top, width, height);
  static_cast<Fl_Widget*>(ok->GetPeer().widget)->take_focus();
  box.ShowModal();
}

}  // namespace tarvik::ui
