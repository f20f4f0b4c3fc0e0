/*
 * Composes each control's look from a few canvas primitives: fills, frames, text, pictures and
 * focus rectangles. Later calls paint over earlier ones, so backgrounds go first and focus
 * rectangles last. Edges and insets are multiples of canvas.Line(), one layout pixel in drawn
 * pixels, so the shapes scale with the layout. TextLines measures in the font the driver was last
 * given, so UseFont has to come before it.
 */
#include "ui/paint.h"

#include <algorithm>

#include "ui/driver.h"
#include "ui/layout.h"
#include "ui/scale.h"
#include "ui/widgets.h"

namespace tarvik::ui {

void PaintButton(Canvas& canvas, const Button& button, int x, int y, int w, int h, ButtonState state) {
  const int one = canvas.Line();
  canvas.Fill(x, y, w, h, clBtnFace);
  int X = x, Y = y, W = w, H = h;
  if (state.focused) {  // the button with the keyboard has a black outline, as the default button
    canvas.Frame(X, Y, W, H, clWindowText, clWindowText);
    X += one, Y += one, W -= 2 * one, H -= 2 * one;
  }
  if (state.down) {
    canvas.Frame(X, Y, W, H, clBtnShadow, clBtnShadow);
  } else {
    canvas.Frame(X, Y, W, H, clBtnHighlight, cl3DDkShadow);
    canvas.Frame(X + one, Y + one, W - 2 * one, H - 2 * one, clBtnFace, clBtnShadow);
  }
  // The layout gets the button's full place, not the X, Y, W, H shrunk for the outline, so picture
  // and caption stay put when the focus comes or goes.
  const ButtonFace face = LayOutButton(button, x, y, w, h, state.down);
  if (!button.Glyph().Empty()) canvas.DrawPicture(button.Glyph(), face.glyphLeft, face.glyphTop);
  canvas.Text(face.textLeft, face.textTop, x + w - face.textLeft, Scaled(kLineHeight), face.text,
              state.enabled ? clWindowText : clBtnShadow, TextPlace::kTop, false, {});
  if (state.focused) {
    const int inset = 4 * one;
    canvas.FocusRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, clWindowText, clBtnFace);
  }
}

void PaintLabel(Canvas& canvas, const Label& label, int x, int y, int w, int h) {
  if (!label.Transparent()) canvas.Fill(x, y, w, h, label.Background());
  CurrentDriver().UseFont(label.Bold());
  const int line = Scaled(kLineHeight);
  int top = y;
  // Lines run on past h when there are more than fit: h bounds only the background. Width 0 splits
  // at line feeds alone.
  for (const std::string& text : TextLines(label.ShownCaption(), label.WordWrap() ? w : 0)) {
    canvas.Text(x, top, w, line, text, label.FontColor(), TextPlace::kTop, false, {label.Bold(), label.IsLinkStyle()});
    top += line;
  }
}

void PaintImage(Canvas& canvas, const Image& image, int x, int y) {
  if (!image.GetPicture().Empty()) canvas.DrawPicture(image.GetPicture(), x, y);
}

void PaintPanel(Canvas& canvas, const Panel& panel, int x, int y, int w, int h) {
  const int one = canvas.Line();
  canvas.Fill(x, y, w, h, clBtnFace);
  for (Bevel3D b : {panel.Outer(), panel.Inner()}) {
    // A missing bevel takes no room, so an inner bevel alone is drawn at the edge. With both, a
    // 100 x 40 panel and one = 1 get an inner frame of 98 x 38.
    if (b == Bevel3D::bvNone) continue;
    if (b == Bevel3D::bvLowered) {
      canvas.Frame(x, y, w, h, clBtnShadow, clBtnHighlight);
    } else {
      canvas.Frame(x, y, w, h, clBtnHighlight, clBtnShadow);
    }
    x += one, y += one, w -= 2 * one, h -= 2 * one;
  }
}

void PaintBevel(Canvas& canvas, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const int one = canvas.Line();
  canvas.Fill(x, y, w, std::min(one, h), clBtnShadow);
  if (h > one) canvas.Fill(x, y + one, w, std::min(one, h - one), clBtnHighlight);
}

void PaintSunkenEdge(Canvas& canvas, int x, int y, int w, int h) {
  const int one = canvas.Line();
  canvas.Frame(x, y, w, h, clBtnShadow, clBtnHighlight);
  canvas.Frame(x + one, y + one, w - 2 * one, h - 2 * one, cl3DDkShadow, clBtnFace);
}

void PaintTickBox(Canvas& canvas, int x, int y, bool checked, bool enabled) {
  // Sunken, white inside (the face colour when it can't be ticked).
  const int one = canvas.Line(), box = CheckListBox::kTickBox * one;
  PaintSunkenEdge(canvas, x, y, box, box);
  canvas.Fill(x + 2 * one, y + 2 * one, box - 4 * one, box - 4 * one, enabled ? clWindow : clBtnFace);
  if (!checked) return;
  // A tick 7 pixels of the layout wide and 3 thick: from (3,5) down to (5,7), up to (9,3).
  const Color ink = enabled ? clWindowText : clBtnShadow;
  // Each pass lays the same stroke one layout pixel lower, the last one reaching (5,9). The
  // upstroke starts at k = 1 because the downstroke has already drawn the corner.
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k <= 2; ++k) canvas.Fill(x + (3 + k) * one, y + (5 + i + k) * one, one, one, ink);
    for (int k = 1; k <= 4; ++k) canvas.Fill(x + (5 + k) * one, y + (7 + i - k) * one, one, one, ink);
  }
}

void PaintCheckListItem(Canvas& canvas, const CheckListBox& list, int index, int x, int y, int w, int h,
                        bool listFocused) {
  const int one = canvas.Line();
  canvas.Fill(x, y, w, h, clWindow);
  // Sets the tick box's colours as well as the text's. Greyed counts only for an enabled item that
  // isn't current: on the highlight it looks like any other enabled one.
  const bool enabled = list.ItemEnabled(index);
  const int box = CheckListBox::kTickBox * one;
  PaintTickBox(canvas, x + one, y + (h - box) / 2, list.Checked(index), enabled);
  const int textX = x + CheckListBox::kCheckWidth * one + one;
  const int textW = x + w - textX;
  const bool current = index == list.ItemIndex();
  if (current) canvas.Fill(textX, y, textW, h, clHighlight);
  // An item that can't be ticked is greyed, and so is one greyed for what it is.
  const Color color = current ? (enabled ? clHighlightText : clBtnFace)
                              : (!enabled ? clBtnShadow : list.Greyed(index) ? clGrayText : clWindowText);
  CurrentDriver().UseFont(false);
  const int left = textX + 2 * one, width = textW - 4 * one;
  const ItemText laid = LayOutItemText(list.DisplayText(index), width);
  if (laid.headWidth < 0) {
    canvas.Text(left, y, width, h, laid.head, color, TextPlace::kMiddle, false, {});
  } else {
    canvas.Text(left, y, laid.headWidth, h, laid.head, color, TextPlace::kMiddle, true, {});
    // The tail gets what is left of the text area: with width 100 and tailLeft 70, that is 30
    // pixels.
    if (!laid.tail.empty()) canvas.Text(left + laid.tailLeft, y, width - laid.tailLeft, h, laid.tail, color, TextPlace::kMiddle, false, {});
  }
  if (current && listFocused) canvas.FocusRect(textX, y, textW, h, clHighlightText, clHighlight);
}

}  // namespace tarvik::ui
