#pragma once
// The desktop's measures on Windows, which the driver hands out.

#include <string>

#include "ui/system_metrics.h"

namespace tarvik::ui {

// The caption bar's height, SM_CYCAPTION, as at 96 DPI.
class Win32SystemMetrics : public SystemMetrics {
 public:
  int CaptionHeight() override;
};

// The text of a message box with every word wider than widest pixels (a long path) broken
// into lines at its separators ("\\", "/"), measured in the message box's font; the system's
// box itself breaks lines at spaces only.
std::wstring WrappedForMessageBox(const std::wstring& text, int widest);

}  // namespace tarvik::ui
