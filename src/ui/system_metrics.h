#pragma once
// Measures of the desktop that window layouts depend on. Only the toolkit that shows the
// windows can say them, so they are a service of the widget layer (ui::Desktop).

namespace tarvik {

// The height of a window's caption bar when nothing says otherwise.
inline constexpr int kDefaultCaptionHeight = 18;

class SystemMetrics {
 public:
  virtual ~SystemMetrics() = default;
  // The height of the caption bar that the desktop puts above a window, in pixels.
  virtual int CaptionHeight() = 0;
};

}  // namespace tarvik
