#pragma once
// Where text and pictures go inside a control: the rules every backend draws by.

#include <string>
#include <vector>

namespace tarvik::ui {

class Button;

// Where a button's picture and caption go, for the button drawn at x, y of w x h (in the
// pixels drawn, as everything here): side by side, 4 pixels of the layout apart, centred as
// one block; pressed, both move one pixel of the layout down and right.
// The caption is measured in the layout's plain font, which stays chosen for drawing it.
struct ButtonFace {
  std::string text;  // the caption as shown
  int glyphLeft = 0, glyphTop = 0;
  int textLeft = 0, textTop = 0;
};
ButtonFace LayOutButton(const Button& button, int x, int y, int w, int h, bool down);

// A caption as shown: "&&" becomes "&", a lone "&" (an accelerator mark) is dropped.
std::string ShownText(const std::string& caption);
// The text's lines, wrapped at spaces to width when width > 0, split at line feeds always.
// Measured in the font last chosen with the driver's UseFont.
std::vector<std::string> TextLines(const std::string& text, int width);

// How a check list item's text is drawn in width pixels. A text too long for the list whose
// end is set off by a run of spaces (a name, padding, a number) keeps that end in view, flush
// right: the head is cut off 4 pixels of the layout before the tail. Otherwise the whole text is the head,
// drawn uncut.
struct ItemText {
  std::string head;
  int headWidth = -1;  // the width the head is cut to; -1: not cut
  std::string tail;    // empty when the text is drawn whole
  int tailLeft = 0;    // from the left of the item's text area
};
ItemText LayOutItemText(const std::string& text, int width);

}  // namespace tarvik::ui
