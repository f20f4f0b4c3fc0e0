#pragma once
// Help for tests that run real windows. Each test process runs them on an X server (Xvfb)
// of its own, so tests that click and look at pixels never share a screen. Tests only.

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::ui {
class Form;
}

namespace tarvik::ui::guitest {

// Starts the process's own X server (once), points DISPLAY at it and connects the layer;
// fails the calling test loudly when that can't be done. Programs the test starts inherit
// DISPLAY and so use the same server.
void RequireDisplay();

// openbox on the test's X server, for the window tests whose outcome a window manager
// changes (minimising, frames, dialogs): started here, ready once it manages windows, and
// stopped when the object goes. Fails the calling test when it cannot start.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

// Runs a program to its end, bounded by timeoutSeconds (then it is killed). Returns the exit
// status, or -1 when it could not run or was killed. stdout is captured into *out if given;
// stderr is dropped when quiet.
int RunProgram(const std::vector<std::string>& argv, double timeoutSeconds, std::string* out = nullptr,
               bool quiet = false);

// Starts xdotool with args in the background, handling the layer's events until it ends, so
// the window it drives can answer. Returns whether it ended with status 0 in time.
bool Xdotool(const std::vector<std::string>& args, double timeoutSeconds = 10);

// Clicks with the real pointer at x, y of the form's client area.
bool ClickInForm(Form& form, int x, int y);

// Gives the form the keyboard and presses and releases a key (an X key name: "Escape", "a").
bool KeyInForm(Form& form, const std::string& key);

// The colour of each pixel of a rectangle of the form's client area, as the display has it.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  int Count(std::uint32_t colour) const;
};
Pixels Grab(Form& form, int x, int y, int w, int h);

}  // namespace tarvik::ui::guitest
