#pragma once
// Measures of the desktop that window layouts depend on.

namespace tarvik {

// The height of a window's caption bar when nothing says otherwise.
inline constexpr int kDefaultCaptionHeight = 18;

class SystemMetrics {
 public:
  virtual ~SystemMetrics() = default;
  // The height of the caption bar that the desktop puts above a window, in pixels.
  virtual int CaptionHeight() = 0;
};

// On X11: the title bar height of the running window manager, from the frame it says it
// would give a window; kDefaultCaptionHeight when there is no window manager or it doesn't
// say. Measured once per process.
class X11SystemMetrics : public SystemMetrics {
 public:
  int CaptionHeight() override;
};

// What a window manager tells about frames, measured on the given X display name (empty:
// $DISPLAY). Waits at most timeoutSeconds for its answer.
int MeasureCaptionHeight(const char* displayName, double timeoutSeconds);

}  // namespace tarvik
