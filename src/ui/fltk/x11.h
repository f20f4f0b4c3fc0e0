#pragma once
// What the FLTK backend asks of the X display server itself. Every Xlib call of the
// program is in x11.cpp; this header names no X type, so its callers need no X headers.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/system_metrics.h"

namespace tarvik::ui::x11 {

// Connects the toolkit to the display $DISPLAY names. Throws std::runtime_error naming
// the display when it can't be opened.
void OpenDisplay();

// The text of the display's X resource database (what xrdb loaded), empty without one.
std::string ResourceText();

// Windows by their X window id.
bool IsMapped(std::uintptr_t window);
// Whether the window's state asks the window manager to keep it above others.
bool IsStayOnTop(std::uintptr_t window);
// Asks the window manager (or, with none running, the window's own state) to keep the window
// above others or not, and raises it when on.
void SetStayOnTop(std::uintptr_t window, bool on);
// Whether a window manager has announced itself on the screen.
bool WindowManagerRunning();
// The caption bar's buttons: close always, minimise when canMinimize; a dialog's or a
// normal window's type; the window it belongs to (WM_TRANSIENT_FOR), none when owner is 0.
void SetFrameHints(std::uintptr_t window, bool canMinimize, bool dialog, std::uintptr_t owner);
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
void RequestClose(std::uintptr_t window);
// The colours (0xRRGGBB) of a rectangle of the window as the server has it; empty on failure.
std::vector<std::uint32_t> Capture(std::uintptr_t window, int x, int y, int w, int h);

// What a window manager tells about frames, measured on the given X display name (empty:
// $DISPLAY). Waits at most timeoutSeconds for its answer; kDefaultCaptionHeight when there
// is no window manager or it doesn't say.
int MeasureCaptionHeight(const char* displayName, double timeoutSeconds);

}  // namespace tarvik::ui::x11

namespace tarvik::ui {

// The title bar height of the running window manager, measured once per process.
class X11SystemMetrics : public SystemMetrics {
 public:
  int CaptionHeight() override;
};

}  // namespace tarvik::ui
