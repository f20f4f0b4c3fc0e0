#pragma once
// The driver's drawing interface: the few primitives a control is painted with. Each
// backend draws them with its toolkit (fltk/, win32/); what a button, a panel or a check
// list item looks like is composed from them once, in paint.cpp, so both builds paint a
// control by the same rules and those rules can be checked against a recording canvas
// without a display. Positions and sizes are in the pixels drawn.

#include <string>

#include "ui/control.h"

namespace tarvik::ui {

class Picture;

// The layout's face a text is drawn in.
struct TextFont {
  bool bold = false;
  bool underline = false;  // a link's
  bool operator==(const TextFont&) const = default;
};

// Where a line of text stands in the height of its box.
enum class TextPlace {
  kTop,     // its line's top at the box's top
  kMiddle,  // centred by the font's own height, as a list item's text
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // How many pixels one line of the layout is drawn with.
  virtual int Line() const = 0;
  virtual void Fill(int x, int y, int w, int h, Color color) = 0;
  // A frame one line of the layout wide: topLeft along the top and left edges, bottomRight
  // along the bottom and right ones. Two of them nested make a three-dimensional edge.
  virtual void Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) = 0;
  // The dotted rectangle round what has the keyboard, drawn as the platform draws it; ink is
  // the dots' colour and paper what they are drawn over.
  virtual void FocusRect(int x, int y, int w, int h, Color ink, Color paper) = 0;
  // One line of text in the layout's font from the box's left edge, placed in its height;
  // with clip it is cut at the box's right edge, else it runs on past it.
  virtual void Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
                    TextFont font) = 0;
  // The picture at its own size, its top-left corner at x, y.
  virtual void DrawPicture(const Picture& picture, int x, int y) = 0;
};

}  // namespace tarvik::ui
