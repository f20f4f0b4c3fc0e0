#pragma once
// The FLTK side of the widget layer. Only the files of this folder include it.

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"
#include "ui/fltk/fltk_driver.h"
#include "ui/guarded.h"
#include "ui/layout.h"

namespace tarvik::ui {

struct Peer {
  explicit Peer(Fl_Widget* w) : widget(w) {}
  virtual ~Peer() = default;
  Fl_Widget* widget;          // deleted with the peer, after the controls on it
  Fl_Group* group = nullptr;  // where the widgets of child controls go; null if none
};

inline Fl_Color ToFl(Color c) { return fl_rgb_color(c.r, c.g, c.b); }

// Registers the layout's font with the toolkit; the driver's Connect calls it.
void RegisterFonts();
// Starts reading the system's font configuration in the background; the first UseFont waits.
void StartLoadingFonts();

// Widgets are created outside any group and added where they belong.
struct NoCurrentGroup {
  NoCurrentGroup() { Fl_Group::current(nullptr); }
};

// The classic three-dimensional frame lines, one pixel of the layout thick.
void DrawFrame(int x, int y, int w, int h, Color topLeft, Color bottomRight);

// The canvas over the toolkit's current drawing, inside a widget's draw().
class FltkCanvas : public Canvas {
 public:
  int Line() const override;
  void Fill(int x, int y, int w, int h, Color color) override;
  void Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) override;
  void FocusRect(int x, int y, int w, int h, Color ink, Color paper) override;
  void Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
            TextFont font) override;
  void DrawPicture(const Picture& picture, int x, int y) override;
};

}  // namespace tarvik::ui
