#pragma once
// What a Picture holds on the Win32 side: a 32-bit DIB section, premultiplied, whose alpha
// is 0 where an XPM says "None". Private to the widget layer.

#include <windows.h>

#include <cstdint>

#include "ui/picture.h"

namespace tarvik::ui {

struct PictureData {
  ~PictureData();
  int width = 0, height = 0;
  HBITMAP bitmap = nullptr;            // top-down, 32 bits a pixel (blue, green, red, alpha)
  std::uint32_t* pixels = nullptr;     // the DIB section's own pixels
  bool transparent = false;            // some pixels are not drawn
};

// Draws the picture with its top-left corner at x, y.
void DrawPicture(HDC dc, const Picture& picture, int x, int y);
// A window icon of the picture; the caller destroys it.
HICON MakeIcon(const Picture& picture);

}  // namespace tarvik::ui
