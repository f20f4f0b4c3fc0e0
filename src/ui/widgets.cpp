/*
 * Builds the basic widgets on top of Control, each constructor passing its parent, its name and a
 * peer made by the current driver to the base class. Setters store the new value first and only
 * then measure or invalidate, because both steps read the stored fields. Labels and auto-sized
 * images derive their bounds from their content, while a button's content is placed inside bounds
 * the caller gives. Bounds are kept in unscaled units; text is measured in drawn pixels, so sizes
 * are converted between the two.
 */
#include "ui/widgets.h"

#include <algorithm>

#include "ui/driver.h"
#include "ui/layout.h"
#include "ui/scale.h"

namespace tarvik::ui {

// Centres glyph and text as one block, in drawn pixels. With scale 1, w 100, a 16-wide glyph and
// 40-wide text, the block is 16 + 4 + 40 = 60, so the glyph starts at x + 20 and the text at x +
// 40. A pressed button moves both right and down by one scaled pixel.
ButtonFace LayOutButton(const Button& button, int x, int y, int w, int h, bool down) {
  ButtonFace face;
  face.text = ShownText(button.Caption());
  Driver& driver = CurrentDriver();
  driver.UseFont(false);
  int textW = driver.TextWidth(face.text);
  const Picture& glyph = button.Glyph();
  int glyphW = glyph.Empty() ? 0 : Scaled(glyph.Width());
  int glyphH = glyph.Empty() ? 0 : Scaled(glyph.Height());
  int shift = down ? Scaled(1) : 0;
  // The gap exists only between two things: a lone glyph or lone text is centred without it.
  int spacing = glyphW > 0 && !face.text.empty() ? Scaled(4) : 0;
  int blockW = glyphW + spacing + textW;
  int left = x + (w - blockW) / 2 + shift;
  int top = y + shift;
  face.glyphLeft = left;
  face.glyphTop = top + (h - glyphH) / 2;
  face.textLeft = left + glyphW + spacing;
  face.textTop = top + (h - Scaled(kLineHeight)) / 2;
  return face;
}

// ---- Label ----

Label::Label(Control& parent, std::string name) : Control(&parent, std::move(name), CurrentDriver().MakeLabelPeer(this)) {
  Resize();
}

void Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  Resize();
  Invalidate();
}

void Label::SetShowAccelChar(bool on) {
  showAccelChar_ = on;
  Resize();
  Invalidate();
}

std::string Label::ShownCaption() const { return showAccelChar_ ? ShownText(caption_) : caption_; }

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  Resize();
}

void Label::SetWordWrap(bool on) {
  wordWrap_ = on;
  Resize();
}

void Label::SetTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

void Label::SetBold(bool on) {
  bold_ = on;
  Resize();
}

void Label::SetFontColor(Color color) {
  fontColor_ = color;
  Invalidate();
}

void Label::SetColor(Color color) {
  color_ = color;
  CurrentDriver().SetPeerColor(GetPeer(), color);
  Invalidate();
}

void Label::SetLinkStyle() {
  link_ = true;
  fontColor_ = clNavy;
  Invalidate();
}

void Label::BoundsChanged() {
  // A wrapped label that was made wider or narrower wraps anew and takes the new height.
  if (wordWrap_ && autoSize_ && !resizing_) Resize();
}

void Label::Resize() {
  if (!autoSize_ || resizing_) return;
  // Blocks re-entry: a BoundsChanged caused by SetBounds below must not start another measurement.
  // Done clears the flag on every way out, exceptions included.
  resizing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{resizing_};
  Driver& driver = CurrentDriver();
  // The font must be chosen before any measuring, since bold text has other widths.
  driver.UseFont(bold_);
  std::string shown = ShownCaption();
  if (wordWrap_) {
    auto lines = TextLines(shown, Scaled(Width()));
    SetBounds(Left(), Top(), Width(), static_cast<int>(lines.size()) * kLineHeight);
  } else {
    auto lines = TextLines(shown, 0);
    int w = 0;
    for (const auto& l : lines) w = std::max(w, driver.TextWidth(l));
    // Rounds up so that the last pixels are not cut off: 101 drawn pixels at scale 2 give 51, not
    // 50.
    w = (w + Scale() - 1) / Scale();  // the text is measured in the font as drawn
    SetBounds(Left(), Top(), w, static_cast<int>(lines.size()) * kLineHeight);
  }
}

// ---- Button ----

Button::Button(Control& parent, std::string name) : Control(&parent, std::move(name), CurrentDriver().MakeButtonPeer(this)) {}

void Button::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

void Button::SetGlyph(const Picture& glyph) {
  glyph_ = glyph;
  Invalidate();
}

void Button::Click() { Control::Click(); }

// ---- Panel ----

Panel::Panel(Control& parent, std::string name) : Control(&parent, std::move(name), CurrentDriver().MakePanelPeer(this)) {}

void Panel::SetBevels(Bevel3D outer, Bevel3D inner) {
  outer_ = outer;
  inner_ = inner;
  Invalidate();
}

// ---- Image ----

Image::Image(Control& parent, std::string name) : Control(&parent, std::move(name), CurrentDriver().MakeImagePeer(this)) {}

void Image::SetPicture(const Picture& picture) {
  picture_ = picture;
  // An empty picture leaves the bounds as they were instead of collapsing them to zero.
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void Image::SetAutoSize(bool on) {
  autoSize_ = on;
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

// ---- Bevel ----

Bevel::Bevel(Control& parent, std::string name) : Control(&parent, std::move(name), CurrentDriver().MakeBevelPeer()) {}

}  // namespace tarvik::ui
