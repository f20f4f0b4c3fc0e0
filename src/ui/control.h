#pragma once
// The widget layer the windows are built from. Controls form a tree: a form holds
// controls, a panel holds controls. Positions are relative to the parent's client area,
// as the window layouts give them. Nothing of the toolkit behind the layer shows here,
// so the windows can be built on another backend too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvik::ui {

// The edges of its parent a control keeps its distance to when the parent changes size.
// Anchored left and right it stretches; anchored right alone it moves; the same up and down.
enum Anchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using Anchors = unsigned;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color clBtnFace{212, 208, 200};
inline constexpr Color clBtnShadow{128, 128, 128};
inline constexpr Color clBtnHighlight{255, 255, 255};
inline constexpr Color cl3DDkShadow{64, 64, 64};
inline constexpr Color clWindow{255, 255, 255};
inline constexpr Color clWindowText{0, 0, 0};
inline constexpr Color clGrayText{128, 128, 128};
inline constexpr Color clHighlight{10, 36, 106};
inline constexpr Color clHighlightText{255, 255, 255};
inline constexpr Color clWhite{255, 255, 255};
inline constexpr Color clNavy{0, 0, 128};

// The layout's font: "MS Sans Serif" at 8 points is 11 pixels high; a line of it is 13.
inline constexpr int kFontPixels = 11;
inline constexpr int kLineHeight = 13;

class Control;
class Form;
struct Peer;  // the toolkit's widget behind a control, defined by the backend
struct PeerDeleter {
  void operator()(Peer* peer) const;  // takes the widget off its parent and deletes both
};
using PeerPtr = std::unique_ptr<Peer, PeerDeleter>;

using NotifyEvent = std::function<void(Control* sender)>;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  // The direct children in the order they were created: the window's child list.
  const std::vector<Control*>& Children() const { return children_; }
  // The form this control lies on (a form is its own).
  Form* OwnerForm();

  int Left() const { return left_; }
  int Top() const { return top_; }
  virtual int Width() const { return width_; }
  virtual int Height() const { return height_; }
  // Moves and sizes the control; its children follow their anchors.
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  Anchors GetAnchors() const { return anchors_; }
  void SetAnchors(Anchors a) { anchors_ = a; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // A disabled control is drawn greyed and takes no input; Click() still runs its handler.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The place in the keyboard's Tab walk among the parent's children, counted from 0.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  // Marks the control for painting; the message loop paints it.
  void Invalidate();
  // Marks the control for painting and paints it at once, also before the message loop.
  void Repaint();

  // Runs when the user clicks the control; Click() does the same from the program.
  NotifyEvent OnClick;
  virtual void Click();

  // Where the control's top-left corner lies in its form's client area.
  int FormLeft() const;
  int FormTop() const;

  // The toolkit's side of the control; only the widget layer itself can use it.
  Peer& GetPeer() { return *peer_; }
  const Peer& GetPeer() const { return *peer_; }

 protected:
  // A control on parent; parent owns it and deletes it with itself. A form has no parent.
  Control(Control* parent, std::string name, PeerPtr peer);
  // Moves the toolkit widget of this control and of everything on it to their places.
  void PlaceWidgets();
  // Called once the bounds have changed, before the children follow their anchors.
  virtual void BoundsChanged() {}
  // Notes a new place that the widget already has (a window the user moved): nothing is
  // moved or repainted.
  void NotePlace(int left, int top) {
    left_ = left;
    top_ = top;
  }
 private:
  void ApplyAnchors(int dw, int dh);

  Control* parent_;
  std::string name_;
  PeerPtr peer_;
  std::vector<Control*> children_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Anchors anchors_ = akLeft | akTop;
  bool visible_ = true;
  bool enabled_ = true;
  int tabOrder_ = -1;
};

}  // namespace tarvik::ui
