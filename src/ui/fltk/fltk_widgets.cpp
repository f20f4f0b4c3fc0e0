// The FLTK widgets behind the controls.

#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/picture_data.h"
#include "ui/widgets.h"

namespace tarvik::ui {

namespace {

// ---- Label ----

class LabelWidget : public Fl_Widget {
 public:
  explicit LabelWidget(Label* owner) : Fl_Widget(0, 0, 0, 0), owner_(owner) {
    box(FL_NO_BOX);
    clear_visible_focus();
  }

  void draw() override {
    if (!owner_->Transparent()) {
      fl_color(color());
      fl_rectf(x(), y(), w(), h());
    }
    fl_push_clip(x(), y(), w(), h());
    CurrentDriver().UseFont(owner_->Bold());
    fl_color(ToFl(owner_->FontColor()));
    DrawLines(TextLines(owner_->ShownCaption(), owner_->WordWrap() ? w() : 0), x(), y(), owner_->IsLinkStyle());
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

}  // namespace

PeerPtr FltkDriver::MakeLabelPeer(Label* owner) {
  NoCurrentGroup none;
  PeerPtr peer(new Peer(new LabelWidget(owner)));
  peer->widget->color(ToFl(clBtnFace));
  return peer;
}

namespace {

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

    ButtonFace face = LayOutButton(*owner_, x(), y(), w(), h(), down);
    const Picture& glyph = owner_->Glyph();
    if (!glyph.Empty()) glyph.Data()->image->draw(face.glyphLeft, face.glyphTop);
    fl_color(active_r() ? FL_BLACK : ToFl(clBtnShadow));
    DrawLines({face.text}, face.textLeft, face.textTop, false);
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

}  // namespace

PeerPtr FltkDriver::MakeButtonPeer(Button* owner) {
  NoCurrentGroup none;
  return PeerPtr(new Peer(new ButtonWidget(owner)));
}

namespace {

// ---- Panel ----

class PanelWidget : public Fl_Group {
 public:
  explicit PanelWidget(Panel* owner) : Fl_Group(0, 0, 0, 0), owner_(owner) {
    end();
    resizable(nullptr);
    box(FL_NO_BOX);
    // Not focused itself, but the keyboard passes through it to its controls: a window gives
    // its first control in Tab order the keyboard, as the Windows dialog manager does.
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

}  // namespace

PeerPtr FltkDriver::MakePanelPeer(Panel* owner) {
  NoCurrentGroup none;
  auto* group = new PanelWidget(owner);
  PeerPtr peer(new Peer(group));
  peer->group = group;
  return peer;
}

namespace {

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

}  // namespace

PeerPtr FltkDriver::MakeImagePeer(Image* owner) {
  NoCurrentGroup none;
  return PeerPtr(new Peer(new ImageWidget(owner)));
}

namespace {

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

}  // namespace

PeerPtr FltkDriver::MakeBevelPeer() {
  NoCurrentGroup none;
  return PeerPtr(new Peer(new BevelWidget()));
}

// The toolkit's text is UTF-8.
std::string Ellipsis() { return "\u2026"; }

}  // namespace tarvik::ui
