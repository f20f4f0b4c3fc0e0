// The FLTK side of controls in general: their widgets in the tree and on screen, text and
// frame drawing.

#include <FL/Fl_Window.H>

#include "ui/fltk/fltk_peer.h"

namespace tarvik::ui {

namespace {
// Set up by Application::Initialize: the layout's sans-serif face, plain and bold.
constexpr Fl_Font kPlainFont = FL_FREE_FONT;
constexpr Fl_Font kBoldFont = FL_FREE_FONT + 1;
}  // namespace

void PeerDeleter::operator()(Peer* peer) const {
  if (Fl_Group* holder = peer->widget->parent()) holder->remove(peer->widget);
  delete peer->widget;
  delete peer;
}

void AdoptPeer(Peer& parent, Peer& child) {
  if (parent.group) parent.group->add(child.widget);
}

void PlacePeer(Peer& peer, int x, int y, int w, int h) { peer.widget->resize(x, y, w, h); }

void DamagePeerArea(Peer& peer) {
  Fl_Widget* w = peer.widget;
  if (Fl_Window* win = w->window()) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
}

void InvalidatePeer(Peer& peer) {
  Fl_Widget* w = peer.widget;
  if (Fl_Window* win = w->window()) {
    // A transparent control shows what lies below it: paint that part of the window.
    win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
  } else {
    w->redraw();
  }
}

void RedrawPeer(Peer& peer) { peer.widget->redraw(); }

void ShowPeer(Peer& peer, bool visible) {
  if (visible) {
    peer.widget->show();
  } else {
    peer.widget->hide();
  }
}

void OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder) {
  // The toolkit walks the keyboard focus in the group's child order.
  if (!parent.group) return;
  for (std::size_t i = 0; i < inTabOrder.size(); ++i) parent.group->insert(*inTabOrder[i]->widget, static_cast<int>(i));
}

void SetPeerColor(Peer& peer, Color color) { peer.widget->color(ToFl(color)); }

void FocusPeer(Peer& peer) { peer.widget->take_focus(); }

void FlushPainting() { Fl::flush(); }

void ScreenArea(int* x, int* y, int* w, int* h) { Fl::screen_xywh(*x, *y, *w, *h, 0); }

void UseFont(bool bold) { fl_font(bold ? kBoldFont : kPlainFont, kFontPixels); }

void RegisterFonts() {
  // "Arial" resolves to the metric twin the system has (Liberation Sans, Nimbus Sans),
  // the closest to the layout's 8-point face; a system without one falls back to its sans.
  Fl::set_font(kPlainFont, " Arial");
  Fl::set_font(kBoldFont, "BArial");
}

int TextWidth(const std::string& text) {
  return static_cast<int>(fl_width(text.c_str(), static_cast<int>(text.size())) + 0.5);
}

void DrawLines(const std::vector<std::string>& lines, int x, int y, bool underline) {
  int baseline = y + fl_height() - fl_descent();
  for (const std::string& line : lines) {
    fl_draw(line.c_str(), static_cast<int>(line.size()), x, baseline);
    if (underline && !line.empty()) fl_xyline(x, baseline + 1, x + TextWidth(line) - 1);
    baseline += kLineHeight;
  }
}

void DrawFrame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  if (w <= 0 || h <= 0) return;
  fl_color(ToFl(topLeft));
  fl_xyline(x, y, x + w - 1);
  fl_yxline(x, y, y + h - 1);
  fl_color(ToFl(bottomRight));
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, y, y + h - 1);
}

}  // namespace tarvik::ui
