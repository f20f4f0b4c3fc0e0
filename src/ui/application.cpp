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

// The layer's dialog: the text (with the error icon, for diError) above a row of buttons,
// centred; the first button has the keyboard. Returns the index of the button pressed, or
// cancel when the box was closed otherwise (Esc, the close button).
int ButtonDialog(Form* owner, const std::string& title, const std::string& text, DialogIcon icon,
                 const std::vector<std::string>& buttons, int focused, int cancel) {
  Form box("MessageBox");
  box.SetCaption(title);
  box.SetBorderStyle(BorderStyle::bsDialog);
  box.SetOwner(owner);
  box.SetWindowClass("TarvikMessage");
  box.SetDialogKeys(true);
  constexpr int kMargin = 12;
  constexpr int kButtonWidth = 75;
  constexpr int kButtonGap = 6;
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
  int pressed = cancel;
  const int count = static_cast<int>(buttons.size());
  const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  int contentBottom = std::max(iconBottom, textTop + label->Height());
  int width = std::max({textLeft + label->Width() + kMargin, rowWidth + 2 * kMargin, 160});
  int height = contentBottom + kMargin + 23 + kMargin;
  std::vector<Button*> made;
  for (int i = 0; i < count; ++i) {
    auto* button = new Button(box, buttons[static_cast<std::size_t>(i)]);
    button->SetCaption(buttons[static_cast<std::size_t>(i)]);
    button->SetTabOrder(i);
    button->OnClick = [&box, &pressed, i](Control*) {
      pressed = i;
      box.Close();
    };
    button->SetBounds((width - rowWidth) / 2 + i * (kButtonWidth + kButtonGap), contentBottom + kMargin,
                      kButtonWidth, 23);
    made.push_back(button);
  }

  // Over the owner when it is on screen, else in the screen's centre, by the forms' one rule.
  if (owner && owner->Showing()) {
    box.SetBounds(owner->Left() + (owner->Width() - width) / 2, owner->Top() + (owner->Height() - height) / 2,
                  width, height);
  } else {
    box.SetPosition(FormPosition::poScreenCenter);
    box.SetBounds(0, 0, width, height);
  }
  CurrentDriver().FocusPeer(made[static_cast<std::size_t>(focused)]->GetPeer());
  box.ShowModal();
  return pressed;
}

}  // namespace

void Application::MessageDialog(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  ButtonDialog(owner, title, text, icon, {"OK"}, 0, 0);
}

bool Application::QuestionDialog(Form* owner, const std::string& title, const std::string& text) {
  return ButtonDialog(owner, title, text, DialogIcon::diNone, {"Yes", "No"}, 1, 1) == 0;
}

bool Application::AskQuestion(Form* owner, const std::string& title, const std::string& text) {
  std::cerr << "[" << title << "] " << text << std::endl;
  const bool yes = CurrentDriver().ShowQuestionBox(owner, title, text);
  std::cerr << "[" << title << "] " << (yes ? "Yes" : "No") << std::endl;
  return yes;
}

DialogAnswer Application::YesNoCancelDialog(Form* owner, const std::string& title, const std::string& text) {
  switch (ButtonDialog(owner, title, text, DialogIcon::diNone, {"Yes", "No", "Cancel"}, 0, 2)) {
    case 0: return DialogAnswer::daYes;
    case 1: return DialogAnswer::daNo;
    default: return DialogAnswer::daCancel;
  }
}

DialogAnswer Application::AskYesNoCancel(Form* owner, const std::string& title, const std::string& text) {
  std::cerr << "[" << title << "] " << text << std::endl;
  const DialogAnswer answer = CurrentDriver().AskQuestionBox(owner, title, text);
  std::cerr << "[" << title << "] "
            << (answer == DialogAnswer::daYes ? "Yes" : answer == DialogAnswer::daNo ? "No" : "Cancel") << std::endl;
  return answer;
}

}  // namespace tarvik::ui
