// The FLTK widgets behind the controls.

#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include "ui/fltk/fltk_peer.h"
#include "ui/paint.h"
#include "ui/scale.h"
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
    fl_push_clip(x(), y(), w(), h());
    FltkCanvas canvas;
    PaintLabel(canvas, *owner_, x(), y(), w(), h());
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

// ---- Popup menu ----

// The toolkit's own popup menu, in the layout's font: it takes the pointer and the keyboard
// until a command is chosen or the menu is dismissed.
int FltkDriver::ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) {
  Fl_Widget* w = over.widget;
  UseFont(false);
  std::vector<Fl_Menu_Item> items(captions.size() + 1);  // all zero: the last one ends the menu
  for (std::size_t i = 0; i < captions.size(); ++i) {
    items[i].text = captions[i].c_str();
    items[i].labelfont_ = fl_font();
    items[i].labelsize_ = fl_size();
    items[i].labelcolor_ = FL_BLACK;
  }
  // The toolkit places a menu with no button of its own from the window the last event came
  // to; x, y are the control's.
  int screenX = w->x() + Scaled(x), screenY = w->y() + Scaled(y);
  for (Fl_Window* win = w->window(); win; win = win->window()) {
    screenX += win->x();
    screenY += win->y();
  }
  const Fl_Menu_Item* chosen = items.front().popup(screenX - (Fl::event_x_root() - Fl::event_x()),
                                                   screenY - (Fl::event_y_root() - Fl::event_y()));
  return chosen ? static_cast<int>(chosen - items.data()) : -1;
}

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
    FltkCanvas canvas;
    PaintButton(canvas, *owner_, x(), y(), w(), h(), {value() != 0, Fl::focus() == this, active_r() != 0});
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
      FltkCanvas canvas;
      PaintPanel(canvas, *owner_, x(), y(), w(), h());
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
    fl_push_clip(x(), y(), w(), h());
    FltkCanvas canvas;
    PaintImage(canvas, *owner_, x(), y());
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
    FltkCanvas canvas;
    PaintBevel(canvas, x(), y(), w(), h());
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
