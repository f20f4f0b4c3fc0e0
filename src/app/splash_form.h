#pragma once
// TForm2, the splash window shown during the start-up: the picture and what is being done.

#include <chrono>

#include "app/app_state.h"
#include "catalogue/car_scan.h"
#include "ui/form.h"
#include "ui/widgets.h"

namespace tarvik::app {

class TForm2 : public ui::Form, public ScanObserver {
 public:
  // Lays the window out and shows it at once, on top of other windows.
  explicit TForm2(AppState& state);

  ui::Image* Image1;
  ui::Label* Label1;  // "Image by Morvane"
  ui::Label* Label2;  // "Scanning:", then "Scanning: Cars ..."
  ui::Label* Label3;  // the car scan's progress, hidden when there is none

  // Out of the stay-on-top order while a message is up, so that it can't hide it.
  void ShowMessageOverSplash(ui::Form* owner, const std::string& text, const std::string& title);
  // A "Warning" box over the splash window, which goes back on top once it is dismissed.
  void ShowWarning(const std::string& message);

  // What the car scan shows.
  void AutosMissing(const std::string& message) override;
  void ShowProgress(bool visible) override;
  void Progress(const std::string& caption) override;

 private:
  AppState& state_;
  std::chrono::steady_clock::time_point lastProgressPaint_{};
};

}  // namespace tarvik::app
