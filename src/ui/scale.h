#pragma once
// How many times larger than their layouts the windows are drawn: 1, 2 or 3. A HiDPI desktop
// asks for it (GDK_SCALE, or Xft.dpi in the X resources); --scale N or TARVIK_SCALE say it
// outright and win over both. The layouts stay in the pixels they were designed in; the
// widget layer multiplies every position, size and font by the scale on the way to the
// toolkit. Windows is left to the system, which scales a window as a whole.

#include <string>

namespace tarvik::ui {

inline constexpr int kMaxScale = 3;

// What the scale is chosen from; an empty text or 0 is a setting that is not there.
struct ScaleSettings {
  std::string option;       // --scale N
  std::string tarvikScale;  // $TARVIK_SCALE
  std::string gdkScale;     // $GDK_SCALE
  int xftDpi = 0;           // Xft.dpi in the X resources
};

// The scale the settings ask for: the first of --scale, TARVIK_SCALE, GDK_SCALE and Xft.dpi
// that is there. --scale and TARVIK_SCALE are ours and must be 1, 2 or 3: anything else throws
// std::runtime_error naming the setting and the value. The desktop's own settings are taken
// as far as they make sense: GDK_SCALE above 3 is 3, Xft.dpi is rounded to a whole multiple of
// 96 (144 and above is 2, 240 and above 3), and what can't be read is as if it were not there.
int ChooseScale(const ScaleSettings& settings);

// Xft.dpi in the text of the X resource database (XResourceManagerString); 0 when it is not
// there or is not a number.
int XftDpiOf(const std::string& resources);

// --scale N as the command line gave it, for the toolkit's connection to choose the scale
// with (Application::Initialize); empty when not given.
void SetScaleOption(const std::string& option);
const std::string& ScaleOption();

// The scale the windows are drawn at, 1 until set. Set once, before the first window.
int Scale();
void SetScale(int scale);
// A length of a layout, in the pixels it is drawn with.
inline int Scaled(int length) { return length * Scale(); }

}  // namespace tarvik::ui
