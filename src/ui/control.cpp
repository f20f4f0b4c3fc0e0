#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/peer.h"

namespace tarvik::ui {

Control::Control(Control* parent, std::string name, std::unique_ptr<Peer> peer)
    : parent_(parent), name_(std::move(name)), peer_(std::move(peer)) {
  if (parent_) {
    Fl_Group* group = parent_->peer_->group;
    if (group) group->add(peer_->widget);
    tabOrder_ = static_cast<int>(parent_->children_.size());
    parent_->children_.push_back(this);
  }
}

Control::~Control() {
  while (!children_.empty()) delete children_.back();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (Fl_Group* holder = peer_->widget->parent()) holder->remove(peer_->widget);
  delete peer_->widget;
}

Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(c);
}

int Control::FormLeft() const { return parent_ ? parent_->FormLeft() + left_ : 0; }
int Control::FormTop() const { return parent_ ? parent_->FormTop() + top_ : 0; }

void Control::SetBounds(int left, int top, int width, int height) {
  int dw = width - width_;
  int dh = height - height_;
  Fl_Widget* w = peer_->widget;
  // The old place needs painting too when the control moves or shrinks.
  if (Fl_Window* win = w->window(); win && parent_) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  PlaceWidgets();
  if (dw != 0 || dh != 0) ApplyAnchors(dw, dh);
  if (Fl_Window* win = w->window(); win && parent_) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
  w->redraw();
}

void Control::ApplyAnchors(int dw, int dh) {
  // A copy: a handler could add controls, but the walk covers the children of now.
  std::vector<Control*> children = children_;
  for (Control* c : children) {
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    Anchors a = c->anchors_;
    if ((a & akLeft) && (a & akRight)) {
      w += dw;
    } else if (a & akRight) {
      l += dw;
    } else if (!(a & akLeft)) {
      l += dw / 2;  // anchored to neither side: keeps its place in proportion
    }
    if ((a & akTop) && (a & akBottom)) {
      h += dh;
    } else if (a & akBottom) {
      t += dh;
    } else if (!(a & akTop)) {
      t += dh / 2;
    }
    c->SetBounds(l, t, w, h);
  }
}

void Control::PlaceWidgets() {
  if (parent_) peer_->widget->resize(FormLeft(), FormTop(), width_, height_);
  for (Control* c : children_) c->PlaceWidgets();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  Fl_Widget* w = peer_->widget;
  if (visible) {
    w->show();
  } else {
    w->hide();
  }
  if (Fl_Window* win = w->window(); win && parent_) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
}

void Control::SetTabOrder(int order) {
  if (!parent_) return;
  tabOrder_ = order;
  Fl_Group* group = parent_->peer_->group;
  if (!group) return;
  // The toolkit walks the keyboard focus in the group's child order: sort the group's
  // widgets by tab order, keeping creation order among equals.
  std::vector<Control*> sorted = parent_->children_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
  for (std::size_t i = 0; i < sorted.size(); ++i) group->insert(*sorted[i]->peer_->widget, static_cast<int>(i));
}

void Control::Invalidate() {
  Fl_Widget* w = peer_->widget;
  if (Fl_Window* win = w->window(); win && parent_) {
    // A transparent control shows what lies below it: paint that part of the window.
    win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
  } else {
    w->redraw();
  }
}

void Control::Repaint() {
  Invalidate();
  Fl::flush();
}

void Control::Click() {
  if (OnClick) OnClick(this);
}

void Control::RunHandler(const std::function<void()>& handler) { Guarded(handler); }

}  // namespace tarvik::ui
