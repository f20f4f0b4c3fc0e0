#pragma once
// The desktop's services on Windows; Desktop::Default() hands out these.

#include "ui/system_metrics.h"
#include "ui/message_box.h"

namespace tarvik::ui {

// MessageBoxW, owned by the form's window; the error icon for errors.
class Win32MessageBoxes : public MessageBoxes {
 public:
  void Show(ui::Form* owner, const std::string& text, const std::string& title) override;
  void ShowError(ui::Form* owner, const std::string& text, const std::string& title) override;
};

// The caption bar's height, SM_CYCAPTION, as at 96 DPI.
class Win32SystemMetrics : public SystemMetrics {
 public:
  int CaptionHeight() override;
};

}  // namespace tarvik::ui
