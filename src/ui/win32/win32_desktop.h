#pragma once
// The desktop's measures on Windows, which the driver hands out.

#include "ui/system_metrics.h"

namespace tarvik::ui {

// The caption bar's height, SM_CYCAPTION, as at 96 DPI.
class Win32SystemMetrics : public SystemMetrics {
 public:
  int CaptionHeight() override;
};

}  // namespace tarvik::ui
