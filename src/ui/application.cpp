// The application: the title, the message loop over the driver's events, the standard error
// box, the one path every message box takes, and the layer's own message dialog.

#include "ui/application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "ui/driver.h"
#include "ui/guarded.h"
#include "ui/form.h"
#include "ui/widgets.h"
#include "util/errors.h"

namespace tarvik::ui {

namespace {

bool initialized = false;

std::string& TitleText() {
  static std::string title;
  return title;
}

std::function<void(const std::exception&)>& ExceptionHandler() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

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
  CurrentDriver().Connect();
  initialized = true;
}

bool Application::Initialized() { return initialized; }

void Application::Run(Form& mainForm) {
  if (mainForm.Closed()) return;
  mainForm.Show();
  // Bounded waits: a close from a timer callback does not wake a wait for the next event.
  // Only closing ends the loop (or the program being told to quit): a minimised window is
  // not shown, but still open.
  Driver& driver = CurrentDriver();
  while (!mainForm.Closed() && driver.HandleEvents(0.5)) {
  }
}

void Application::ProcessMessages() { CurrentDriver().HandlePendingEvents(); }

bool Application::WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Driver& driver = CurrentDriver();
  while (!done()) {
    double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return done();
    driver.HandleEvents(std::min(left, 0.01));
  }
  return true;
}

void Application::After(double seconds, std::function<void()> action) {
  CurrentDriver().After(seconds, std::move(action));
}

void Application::SetTitle(const std::string& title) { TitleText() = title; }
const std::string& Application::Title() { return TitleText(); }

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

std::string Application::ErrorBoxText(const std::string& message) { return WithFullStop(message); }

void Application::ShowException(const std::exception& e) {
  ShowMessage(nullptr, Title(), ErrorBoxText(e.what()), DialogIcon::diError);
}

void Application::ShowMessage(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  std::cerr << "[" << title << "] " << text << std::endl;
  CurrentDriver().ShowMessageBox(owner, title, text, icon);
}

namespace {

// The layer's own box: the text (with the error icon when asked), then a row of buttons
// centred below it, each 75 x 23; the first has the keyboard. Returns the index of the
// button pressed, -1 when the box was closed otherwise (Esc, the close button).
int ShowDialog(Form* owner, const std::string& title, const std::string& text, DialogIcon icon,
               const std::vector<std::string>& captions) {
  Form box("MessageBox");
  box.SetCaption(title);
  box.SetBorderStyle(BorderStyle::bsDialog);
  box.SetOwner(owner);
  box.SetWindowClass("TarvikMessage");
  box.SetDialogKeys(true);
  constexpr int kMargin = 12;
  constexpr int kButtonWidth = 75;
  constexpr int kGap = 6;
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
  int pressed = -1;
  std::vector<Button*> buttons;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* b = new Button(box, captions[i]);
    b->SetCaption(captions[i]);
    b->SetTabOrder(static_cast<int>(i));
    b->OnClick = [&box, &pressed, i](Control*) {
      pressed = static_cast<int>(i);
      box.Close();
    };
    buttons.push_back(b);
  }
  const int count = static_cast<int>(captions.size());
  const int row = count * kButtonWidth + (count - 1) * kGap;
  int contentBottom = std::max(iconBottom, textTop + label->Height());
  int width = std::max({textLeft + label->Width() + kMargin, row + 2 * kMargin, 160});
  int height = contentBottom + kMargin + 23 + kMargin;
  for (int i = 0; i < count; ++i) {
    buttons[static_cast<std::size_t>(i)]->SetBounds((width - row) / 2 + i * (kButtonWidth + kGap),
                                                    contentBottom + kMargin, kButtonWidth, 23);
  }

  // Over the owner when it is on screen, else in the screen's centre.
  int left, top;
  if (owner && owner->Showing()) {
    left = owner->Left() + (owner->Width() - width) / 2;
    top = owner->Top() + (owner->Height() - height) / 2;
  } else {
    int sx, sy, sw, sh;
    CurrentDriver().ScreenArea(&sx, &sy, &sw, &sh);
    left = sx + (sw - width) / 2;
    top = sy + (sh - height) / 2;
  }
  box.SetBounds(left, top, width, height);
  CurrentDriver().FocusPeer(buttons.front()->GetPeer());
  box.ShowModal();
  return pressed;
}

}  // namespace

void Application::MessageDialog(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  ShowDialog(owner, title, text, icon, {"OK"});
}

DialogAnswer Application::QuestionDialog(Form* owner, const std::string& title, const std::string& text) {
  switch (ShowDialog(owner, title, text, DialogIcon::diNone, {"Yes", "No", "Cancel"})) {
    case 0: return DialogAnswer::daYes;
    case 1: return DialogAnswer::daNo;
    default: return DialogAnswer::daCancel;
  }
}

DialogAnswer Application::AskQuestion(Form* owner, const std::string& title, const std::string& text) {
  std::cerr << "[" << title << "] " << text << std::endl;
  const DialogAnswer answer = CurrentDriver().AskQuestionBox(owner, title, text);
  std::cerr << "[" << title << "] "
            << (answer == DialogAnswer::daYes ? "Yes" : answer == DialogAnswer::daNo ? "No" : "Cancel") << std::endl;
  return answer;
}

}  // namespace tarvik::ui
