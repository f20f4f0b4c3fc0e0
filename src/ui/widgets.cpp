#include "ui/widgets.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

#include <algorithm>

#include "ui/peer.h"
#include "ui/picture_data.h"

namespace tarvik::ui {

namespace {

// ---- Label ----

class LabelWidget : public Fl_Widget {
 public:
  explicit LabelWidget(Label* owner) : Fl_Widget(0, 0, 0, 0), owner_(owner) {
    box(FL_NO_BOX);
    clear_visible_focus();
  }
  bool transparent = false;
  bool bold = false;
  bool wrap = false;

  void draw() override {
    if (!transparent) {
      fl_color(color());
      fl_rectf(x(), y(), w(), h());
    }
    fl_push_clip(x(), y(), w(), h());
    UseFont(bold);
    fl_color(ToFl(owner_->FontColor()));
    DrawLines(TextLines(owner_->ShownCaption(), wrap ? w() : 0), x(), y(), owner_->IsLinkStyle());
    fl_pop_clip();
  }

  int handle(int event) override {
    switch (event) {
      case FL_ENTER:
        if (owner_->IsLinkStyle() && window()) window()->cursor(FL_CURSOR_HAND);
        return 1;
      case FL_LEAVE:
        if (owner_->IsLinkStyle() && window()) window()->cursor(FL_CURSOR_DEFAULT);
        return 1;
      case FL_PUSH:
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(this)) Guarded([this] { owner_->Click(); });
        return 1;
      default:
        return 0;
    }
  }

 private:
  Label* owner_;
};

std::unique_ptr<Peer> MakeLabelPeer(Label* owner) {
  NoCurrentGroup none;
  auto peer = std::make_unique<Peer>(new LabelWidget(owner));
  peer->widget->color(ToFl(clBtnFace));
  return peer;
}

LabelWidget& LabelOf(Control& c) { return static_cast<LabelWidget&>(*c.GetPeer().widget); }

// ---- Button ----

class ButtonWidget : public Fl_Button {
 public:
  explicit ButtonWidget(Button* owner) : Fl_Button(0, 0, 0, 0), owner_(owner) {
    callback([](Fl_Widget*, void* self) {
      auto* b = static_cast<ButtonWidget*>(self);
      Guarded([b] { b->owner_->Click(); });
    }, this);
  }

  void draw() override {
    bool down = value() != 0;
    bool focused = Fl::focus() == this;
    int X = x(), Y = y(), W = w(), H = h();
    fl_color(ToFl(clBtnFace));
    fl_rectf(X, Y, W, H);
    if (focused) {  // the button with the keyboard has a black outline, as the default button
      fl_color(FL_BLACK);
      fl_rect(X, Y, W, H);
      ++X, ++Y, W -= 2, H -= 2;
    }
    if (down) {
      fl_color(ToFl(clBtnShadow));
      fl_rect(X, Y, W, H);
    } else {
      DrawFrame(X, Y, W, H, clBtnHighlight, cl3DDkShadow);
      DrawFrame(X + 1, Y + 1, W - 2, H - 2, clBtnFace, clBtnShadow);
    }
    int shift = down ? 1 : 0;

    // Picture and caption side by side, 4 pixels apart, centred as one block.
    std::string text = ShownText(owner_->Caption());
    UseFont(false);
    int textW = TextWidth(text);
    const Picture& glyph = owner_->Glyph();
    int glyphW = glyph.Empty() ? 0 : glyph.Width();
    int glyphH = glyph.Empty() ? 0 : glyph.Height();
    int spacing = glyphW > 0 && !text.empty() ? 4 : 0;
    int blockW = glyphW + spacing + textW;
    int left = x() + (w() - blockW) / 2 + shift;
    int top = y() + shift;
    if (glyphW > 0) glyph.Data()->image->draw(left, top + (h() - glyphH) / 2);
    int textLeft = left + glyphW + spacing;
    int textTop = top + (h() - kLineHeight) / 2;
    fl_color(active_r() ? FL_BLACK : ToFl(clBtnShadow));
    DrawLines({text}, textLeft, textTop, false);
    if (focused) {
      fl_color(FL_BLACK);
      fl_line_style(FL_DOT);
      fl_rect(x() + 4, y() + 4, w() - 8, h() - 8);
      fl_line_style(0);
    }
  }

 private:
  Button* owner_;
};

std::unique_ptr<Peer> MakeButtonPeer(Button* owner) {
  NoCurrentGroup none;
  return std::make_unique<Peer>(new ButtonWidget(owner));
}

// ---- Panel ----

class PanelWidget : public Fl_Group {
 public:
  explicit PanelWidget(Panel* owner) : Fl_Group(0, 0, 0, 0), owner_(owner) {
    end();
    resizable(nullptr);
    box(FL_NO_BOX);
    clear_visible_focus();
  }

  void draw() override {
    if (damage() & ~FL_DAMAGE_CHILD) {
      fl_color(ToFl(clBtnFace));
      fl_rectf(x(), y(), w(), h());
      int X = x(), Y = y(), W = w(), H = h();
      for (Bevel3D b : {owner_->Outer(), owner_->Inner()}) {
        if (b == Bevel3D::bvNone) continue;
        if (b == Bevel3D::bvLowered) {
          DrawFrame(X, Y, W, H, clBtnShadow, clBtnHighlight);
        } else {
          DrawFrame(X, Y, W, H, clBtnHighlight, clBtnShadow);
        }
        ++X, ++Y, W -= 2, H -= 2;
      }
    }
    draw_children();
  }

 private:
  Panel* owner_;
};

std::unique_ptr<Peer> MakePanelPeer(Panel* owner) {
  NoCurrentGroup none;
  auto* group = new PanelWidget(owner);
  auto peer = std::make_unique<Peer>(group);
  peer->group = group;
  return peer;
}

// ---- Image ----

class ImageWidget : public Fl_Widget {
 public:
  explicit ImageWidget(Image* owner) : Fl_Widget(0, 0, 0, 0), owner_(owner) {
    box(FL_NO_BOX);
    clear_visible_focus();
  }
  void draw() override {
    const Picture& p = owner_->GetPicture();
    if (p.Empty()) return;
    fl_push_clip(x(), y(), w(), h());
    p.Data()->image->draw(x(), y());
    fl_pop_clip();
  }
  int handle(int event) override {
    if (event == FL_PUSH) return 1;
    if (event == FL_RELEASE && Fl::event_inside(this)) {
      Guarded([this] { owner_->Click(); });
      return 1;
    }
    return 0;
  }

 private:
  Image* owner_;
};

std::unique_ptr<Peer> MakeImagePeer(Image* owner) {
  NoCurrentGroup none;
  return std::make_unique<Peer>(new ImageWidget(owner));
}

// ---- Bevel ----

class BevelWidget : public Fl_Widget {
 public:
  BevelWidget() : Fl_Widget(0, 0, 0, 0) {
    box(FL_NO_BOX);
    clear_visible_focus();
  }
  void draw() override {
    if (w() <= 0 || h() <= 0) return;
    fl_color(ToFl(clBtnShadow));
    fl_xyline(x(), y(), x() + w() - 1);
    if (h() > 1) {
      fl_color(ToFl(clBtnHighlight));
      fl_xyline(x(), y() + 1, x() + w() - 1);
    }
  }
};

std::unique_ptr<Peer> MakeBevelPeer() {
  NoCurrentGroup none;
  return std::make_unique<Peer>(new BevelWidget());
}

}  // namespace

// ---- Label ----

Label::Label(Control& parent, std::string name) : Control(&parent, std::move(name), MakeLabelPeer(this)) {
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
  LabelOf(*this).wrap = on;
  Resize();
}

void Label::SetTransparent(bool on) {
  LabelOf(*this).transparent = on;
  GetPeer().transparent = on;
  Invalidate();
}

void Label::SetBold(bool on) {
  LabelOf(*this).bold = on;
  Resize();
}

void Label::SetFontColor(Color color) {
  fontColor_ = color;
  Invalidate();
}

void Label::SetColor(Color color) {
  GetPeer().widget->color(ToFl(color));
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
  resizing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{resizing_};
  UseFont(LabelOf(*this).bold);
  std::string shown = ShownCaption();
  if (wordWrap_) {
    auto lines = TextLines(shown, Width());
    SetBounds(Left(), Top(), Width(), static_cast<int>(lines.size()) * kLineHeight);
  } else {
    auto lines = TextLines(shown, 0);
    int w = 0;
    for (const auto& l : lines) w = std::max(w, TextWidth(l));
    SetBounds(Left(), Top(), w, static_cast<int>(lines.size()) * kLineHeight);
  }
}

// ---- Button ----

Button::Button(Control& parent, std::string name) : Control(&parent, std::move(name), MakeButtonPeer(this)) {}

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

Panel::Panel(Control& parent, std::string name) : Control(&parent, std::move(name), MakePanelPeer(this)) {}

void Panel::SetBevels(Bevel3D outer, Bevel3D inner) {
  outer_ = outer;
  inner_ = inner;
  Invalidate();
}

// ---- Image ----

Image::Image(Control& parent, std::string name) : Control(&parent, std::move(name), MakeImagePeer(this)) {}

void Image::SetPicture(const Picture& picture) {
  picture_ = picture;
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void Image::SetAutoSize(bool on) {
  autoSize_ = on;
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

// ---- Bevel ----

Bevel::Bevel(Control& parent, std::string name) : Control(&parent, std::move(name), MakeBevelPeer()) {}

}  // namespace tarvik::ui
