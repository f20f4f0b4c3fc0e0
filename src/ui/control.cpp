/*
 * Keeps the tree of controls and passes its changes on to the toolkit's peers through the current
 * driver. Bounds are stored in layout units relative to the parent and are summed and scaled only
 * when a peer is placed. A resize runs down the tree: SetBounds places the widgets, then
 * ApplyAnchors calls SetBounds on each child.
 */
#include "ui/control.h"

#include <algorithm>

#include "ui/driver.h"
#include "ui/form.h"
#include "ui/scale.h"

namespace tarvik::ui {

void PeerDeleter::operator()(Peer* peer) const { CurrentDriver().DestroyPeer(peer); }

Control::Control(Control* parent, std::string name, PeerPtr peer)
    : parent_(parent), name_(std::move(name)), peer_(std::move(peer)) {
  if (parent_) {
    CurrentDriver().AdoptPeer(*parent_->peer_, *peer_);
    // Taken before the child is appended, so the first child gets 0.
    tabOrder_ = static_cast<int>(parent_->children_.size());
    parent_->children_.push_back(this);
  }
}

// Each child removes itself from children_ as it is destroyed, which ends the loop. The children's
// peers therefore go before this control's own.
Control::~Control() {
  while (!children_.empty()) delete children_.back();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(c);
}

// The root counts as 0, whatever its own position: a button at 10 on a panel at 20 lies at 30.
int Control::FormLeft() const { return parent_ ? parent_->FormLeft() + left_ : 0; }
int Control::FormTop() const { return parent_ ? parent_->FormTop() + top_ : 0; }

void Control::SetBounds(int left, int top, int width, int height) {
  int dw = width - width_;
  int dh = height - height_;
  // The old place needs painting too when the control moves or shrinks.
  CurrentDriver().DamagePeerArea(*peer_);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  PlaceWidgets();
  // A pure move skips the anchors; PlaceWidgets has already carried the children along.
  if (dw != 0 || dh != 0) ApplyAnchors(dw, dh);
  CurrentDriver().DamagePeerArea(*peer_);
  CurrentDriver().RedrawPeer(*peer_);
}

void Control::ApplyAnchors(int dw, int dh) {
  // A copy: a handler could add controls, but the walk covers the children of now.
  std::vector<Control*> children = children_;
  for (Control* c : children) {
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    Anchors a = c->anchors_;
    // When the parent grows from 100 to 140, dw is 40: anchored on both sides the width gains 40,
    // on the right alone the left edge moves 40, on neither it moves 20.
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
  if (parent_) CurrentDriver().PlacePeer(*peer_, Scaled(FormLeft()), Scaled(FormTop()), Scaled(width_), Scaled(height_));
  for (Control* c : children_) c->PlaceWidgets();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  CurrentDriver().ShowPeer(*peer_, visible);
  CurrentDriver().DamagePeerArea(*peer_);
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  CurrentDriver().EnablePeer(*peer_, enabled);
  CurrentDriver().InvalidatePeer(*peer_);
}

void Control::SetTabOrder(int order) {
  if (!parent_) return;
  tabOrder_ = order;
  // The keyboard walks the children by tab order, keeping creation order among equals.
  std::vector<Control*> sorted = parent_->children_;
  // Siblings keep their own numbers, so two may share one.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
  std::vector<Peer*> peers;
  for (Control* c : sorted) peers.push_back(c->peer_.get());
  CurrentDriver().OrderChildPeers(*parent_->peer_, peers);
}

void Control::Invalidate() { CurrentDriver().InvalidatePeer(*peer_); }

void Control::Repaint() {
  Invalidate();
  CurrentDriver().FlushPainting();
}

void Control::Click() {
  if (OnClick) OnClick(this);
}

}  // namespace tarvik::ui
