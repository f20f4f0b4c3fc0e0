#pragma once
// The toolkit side of the widget layer. Only the layer's own .cpp files include this.

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace tarvik::ui {

struct Peer {
  explicit Peer(Fl_Widget* w) : widget(w) {}
  virtual ~Peer() = default;
  Fl_Widget* widget;        // deleted by the control, after the controls on it
  Fl_Group* group = nullptr;  // where the widgets of child controls go; null if none
  bool transparent = false;   // draws no background of its own
};

inline Fl_Color ToFl(Color c) { return fl_rgb_color(c.r, c.g, c.b); }

// Registers the layout's font with the toolkit; Application::Initialize calls it.
void RegisterFonts();
// The layout's font, plain or bold, for drawing and measuring.
void UseFont(bool bold);
// A caption as shown: "&&" becomes "&", a lone "&" (an accelerator mark) is dropped.
std::string ShownText(const std::string& caption);
// The width of text in the font last chosen with UseFont.
int TextWidth(const std::string& text);
// The text's lines, wrapped at spaces to width when width > 0, split at line feeds always.
std::vector<std::string> TextLines(const std::string& text, int width);
// Draws lines of text from the top-left corner x, y, one per kLineHeight.
void DrawLines(const std::vector<std::string>& lines, int x, int y, bool underline);

// Runs a handler that the toolkit called; an error leaving it goes to the error box.
void Guarded(const std::function<void()>& handler);

// Widgets are created outside any group and added where they belong.
struct NoCurrentGroup {
  NoCurrentGroup() { Fl_Group::current(nullptr); }
};

// The classic three-dimensional frame lines.
void DrawFrame(int x, int y, int w, int h, Color topLeft, Color bottomRight);

}  // namespace tarvik::ui
