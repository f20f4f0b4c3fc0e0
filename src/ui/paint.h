#pragma once
// How the controls the layer draws itself look: a button's face, a panel's bevels, a label,
// an image, a bevel line, a check list item. Each is composed from the canvas's primitives, for every backend alike; the
// backend hands over its canvas, the control's place in pixels and the state only it knows
// (pressed, focused).

#include "ui/canvas.h"

namespace tarvik::ui {

class Button;
class Label;
class CheckListBox;
class Image;
class Panel;

struct ButtonState {
  bool down = false;     // pressed
  bool focused = false;  // has the keyboard
  bool enabled = true;
};

// The classic button: raised twice, one shadow line when pressed, a black outline and a
// dotted rectangle 4 pixels of the layout inside while it has the keyboard; the picture and
// caption where LayOutButton puts them.
void PaintButton(Canvas& canvas, const Button& button, int x, int y, int w, int h, ButtonState state);

// The panel's face and its outer and inner bevels, the outer one at the edge.
void PaintPanel(Canvas& canvas, const Panel& panel, int x, int y, int w, int h);

// The label's background (unless it is transparent) and its text, wrapped when it wraps,
// one line per line of the layout; a link's underlined.
void PaintLabel(Canvas& canvas, const Label& label, int x, int y, int w, int h);

// The image's picture at its top-left corner; what it doesn't cover stays as painted below.
void PaintImage(Canvas& canvas, const Image& image, int x, int y);

// The bevel line: a shadow line over a light one, each a line of the layout high.
void PaintBevel(Canvas& canvas, int x, int y, int w, int h);

// The sunken edge, two lines of the layout wide, round a list's client area and a tick box.
void PaintSunkenEdge(Canvas& canvas, int x, int y, int w, int h);

// The three-dimensional tick box, CheckListBox::kTickBox pixels of the layout square.
void PaintTickBox(Canvas& canvas, int x, int y, bool checked, bool enabled);

// Item index of the list in the row at x, y of w x h: its tick box, its text cut as
// LayOutItemText says, and the highlight and the focus rectangle when it is the current one.
void PaintCheckListItem(Canvas& canvas, const CheckListBox& list, int index, int x, int y, int w, int h,
                        bool listFocused);

}  // namespace tarvik::ui
