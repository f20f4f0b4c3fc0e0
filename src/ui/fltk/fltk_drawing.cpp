// The FLTK side of controls in general: their widgets in the tree and on screen, text and
// frame drawing.

#include <FL/Fl_Window.H>
#include <fontconfig/fontconfig.h>

#include <future>

#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/picture_data.h"
#include "ui/picture.h"
#include "ui/scale.h"

namespace tarvik::ui {

namespace {
// Set up by the driver's Connect: the layout's sans-serif face, plain and bold.
constexpr Fl_Font kPlainFont = FL_FREE_FONT;
constexpr Fl_Font kBoldFont = FL_FREE_FONT + 1;

// Fontconfig reads its configuration and font caches on first use, some milliseconds of a
// start. That is done on a thread of its own while the display is being connected, and the
// first text measured waits for it. Fontconfig is safe to use from several threads.
std::future<void>& FontsLoading() {
  static std::future<void> loading;
  return loading;
}

void WaitForFonts() {
  std::future<void>& loading = FontsLoading();
  if (loading.valid()) loading.get();
}
}  // namespace

void StartLoadingFonts() {
  FontsLoading() = std::async(std::launch::async, [] {
    if (!FcInit()) return;
    // The faces RegisterFonts names, looked up once so their files are known.
    for (const char* name : {"Arial", "Arial:bold"}) {
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
      if (!pattern) continue;
      FcPatternAddDouble(pattern, FC_PIXEL_SIZE, kFontPixels);
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
      FcPatternDestroy(pattern);
    }
  });
}

void FltkDriver::DestroyPeer(Peer* peer) {
  if (Fl_Group* holder = peer->widget->parent()) holder->remove(peer->widget);
  delete peer->widget;
  delete peer;
}

void FltkDriver::AdoptPeer(Peer& parent, Peer& child) {
  if (parent.group) parent.group->add(child.widget);
}

void FltkDriver::PlacePeer(Peer& peer, int x, int y, int w, int h) { peer.widget->resize(x, y, w, h); }

void FltkDriver::DamagePeerArea(Peer& peer) {
  Fl_Widget* w = peer.widget;
  if (Fl_Window* win = w->window()) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
}

void FltkDriver::InvalidatePeer(Peer& peer) {
  Fl_Widget* w = peer.widget;
  if (Fl_Window* win = w->window()) {
    // A transparent control shows what lies below it: paint that part of the window.
    win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
  } else {
    w->redraw();
  }
}

void FltkDriver::RedrawPeer(Peer& peer) { peer.widget->redraw(); }

void FltkDriver::ShowPeer(Peer& peer, bool visible) {
  if (visible) {
    peer.widget->show();
  } else {
    peer.widget->hide();
  }
}

void FltkDriver::EnablePeer(Peer& peer, bool enabled) {
  if (enabled) {
    peer.widget->activate();
  } else {
    peer.widget->deactivate();
  }
}

void FltkDriver::OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder) {
  // The toolkit walks the keyboard focus in the group's child order.
  if (!parent.group) return;
  for (std::size_t i = 0; i < inTabOrder.size(); ++i) parent.group->insert(*inTabOrder[i]->widget, static_cast<int>(i));
}

void FltkDriver::SetPeerColor(Peer& peer, Color color) { peer.widget->color(ToFl(color)); }

void FltkDriver::FocusPeer(Peer& peer) { peer.widget->take_focus(); }

void FltkDriver::FlushPainting() { Fl::flush(); }

void FltkDriver::ScreenArea(int* x, int* y, int* w, int* h) { Fl::screen_xywh(*x, *y, *w, *h, 0); }

void FltkDriver::UseFont(bool bold) {
  WaitForFonts();
  fl_font(bold ? kBoldFont : kPlainFont, Scaled(kFontPixels));
}

void RegisterFonts() {
  // "Arial" resolves to the metric twin the system has (Liberation Sans, Nimbus Sans),
  // the closest to the layout's 8-point face; a system without one falls back to its sans.
  Fl::set_font(kPlainFont, " Arial");
  Fl::set_font(kBoldFont, "BArial");
}

int FltkDriver::TextWidth(const std::string& text) {
  return static_cast<int>(fl_width(text.c_str(), static_cast<int>(text.size())) + 0.5);
}

void DrawFrame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  // One line of the layout is Scale() lines of pixels, nested.
  for (int i = 0; i < Scale(); ++i, ++x, ++y, w -= 2, h -= 2) {
    if (w <= 0 || h <= 0) return;
    fl_color(ToFl(topLeft));
    fl_xyline(x, y, x + w - 1);
    fl_yxline(x, y, y + h - 1);
    fl_color(ToFl(bottomRight));
    fl_xyline(x, y + h - 1, x + w - 1);
    fl_yxline(x + w - 1, y, y + h - 1);
  }
}

int FltkCanvas::Line() const { return Scale(); }

void FltkCanvas::Fill(int x, int y, int w, int h, Color color) {
  fl_color(ToFl(color));
  fl_rectf(x, y, w, h);
}

void FltkCanvas::Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  DrawFrame(x, y, w, h, topLeft, bottomRight);
}

void FltkCanvas::FocusRect(int x, int y, int w, int h, Color ink, Color) {
  fl_color(ToFl(ink));
  fl_line_style(FL_DOT, Scale() == 1 ? 0 : Scale());  // the thin line's dots at scale 1
  fl_rect(x, y, w, h);
  fl_line_style(0);
}

void FltkCanvas::Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
                      TextFont font) {
  CurrentDriver().UseFont(font.bold);
  const int baseline =
      place == TextPlace::kTop ? y + fl_height() - fl_descent() : y + h - fl_descent() - (h - fl_height()) / 2;
  if (clip) fl_push_clip(x, baseline - fl_height(), w, 2 * fl_height());
  fl_color(ToFl(color));
  fl_draw(text.c_str(), static_cast<int>(text.size()), x, baseline);
  if (font.underline && !text.empty()) {
    if (Scale() == 1) {
      fl_xyline(x, baseline + 1, x + CurrentDriver().TextWidth(text) - 1);
    } else {
      fl_rectf(x, baseline + Scale(), CurrentDriver().TextWidth(text), Scale());
    }
  }
  if (clip) fl_pop_clip();
}

void FltkCanvas::DrawPicture(const Picture& picture, int x, int y) {
  if (!picture.Empty()) DrawnImage(*picture.Data()).draw(x, y);
}

}  // namespace tarvik::ui
