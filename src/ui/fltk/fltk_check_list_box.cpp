// The check list's FLTK widget: a sunken white area, the items, and a scroll bar when they
// don't fit.

#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Window.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/fltk/fltk_peer.h"
#include "ui/paint.h"
#include "ui/scale.h"
#include "ui/widgets.h"

namespace tarvik::ui {

namespace {
// The list's measures in the pixels drawn.
int Edge() { return Scaled(CheckListBox::kEdge); }  // the sunken client edge
int ScrollWidth() { return Scaled(16); }
}  // namespace

struct CheckListPeer : Peer {
  explicit CheckListPeer(CheckListBox* owner);
  CheckListBox* owner;
  Fl_Scrollbar* scroll = nullptr;
  int top = 0;  // the first item shown

  int InnerHeight() const { return widget->h() - 2 * Edge(); }
  int FullRows() const { return std::max(1, InnerHeight() / Scaled(owner->ItemHeight())); }
  bool NeedsScroll() const { return owner->Count() > FullRows(); }
  int MaxTop() const { return std::max(0, owner->Count() - FullRows()); }
  void Layout();
  void SetTop(int t) {
    top = std::clamp(t, 0, MaxTop());
    Layout();
    widget->redraw();
  }
  void Draw();
};

namespace {

class CheckListWidget : public Fl_Group {
 public:
  explicit CheckListWidget(CheckListPeer* peer) : Fl_Group(0, 0, 0, 0), peer_(peer) {
    end();
    resizable(nullptr);
    box(FL_NO_BOX);
  }
  void draw() override {
    peer_->Draw();
    if (peer_->scroll->visible()) draw_child(*peer_->scroll);
  }
  void resize(int X, int Y, int W, int H) override {
    Fl_Widget::resize(X, Y, W, H);
    peer_->Layout();
  }
  int handle(int event) override {
    CheckListBox* list = peer_->owner;
    switch (event) {
      case FL_PUSH:
        if (peer_->scroll->visible() && Fl::event_inside(peer_->scroll)) return Fl_Group::handle(event);
        take_focus();
        if (Fl::event_button() == FL_RIGHT_MOUSE) {
          list->ContextClickAt((Fl::event_x() - x()) / Scale(), (Fl::event_y() - y()) / Scale());
        } else {
          list->ClickAt((Fl::event_x() - x()) / Scale(), (Fl::event_y() - y()) / Scale());
        }
        return 1;
      case FL_DRAG:
      case FL_RELEASE:
        return Fl_Group::handle(event);
      case FL_MOUSEWHEEL:
        peer_->SetTop(peer_->top + 3 * Fl::event_dy());
        return 1;
      case FL_FOCUS:
      case FL_UNFOCUS:
        redraw();
        return 1;
      // Files dragged from the desktop: the list takes them while it has a drop handler; the
      // toolkit then pastes the dropped "text/uri-list".
      case FL_DND_ENTER:
      case FL_DND_DRAG:
      case FL_DND_LEAVE:
      case FL_DND_RELEASE:
        return list->OnDropFiles ? 1 : 0;
      case FL_PASTE:
        // The files are handed on from the message loop once the toolkit has told the source
        // the drop is done: an install that keeps the window painted handles events, which
        // must not happen in the middle of the toolkit's handling of this one.
        if (!list->OnDropFiles) return 0;
        dropped_ = FilesOfUriList(std::string(Fl::event_text(), static_cast<std::size_t>(Fl::event_length())));
        Fl::remove_timeout(DeliverDrop, this);
        Fl::add_timeout(0, DeliverDrop, this);
        return 1;
      case FL_KEYBOARD: {
        int key = 0;
        switch (Fl::event_key()) {
          case ' ': key = CheckListBox::kKeySpace; break;
          case FL_Up: key = CheckListBox::kKeyUp; break;
          case FL_Down: key = CheckListBox::kKeyDown; break;
          case FL_Page_Up: key = CheckListBox::kKeyPageUp; break;
          case FL_Page_Down: key = CheckListBox::kKeyPageDown; break;
          case FL_Home: key = CheckListBox::kKeyHome; break;
          case FL_End: key = CheckListBox::kKeyEnd; break;
          case FL_Delete: key = CheckListBox::kKeyDelete; break;
          case FL_Menu: key = CheckListBox::kKeyContextMenu; break;
          case FL_F + 10:
            if (!(Fl::event_state() & FL_SHIFT)) return 0;
            key = CheckListBox::kKeyContextMenu;
            break;
          default: return TypeCharacter(list);
        }
        list->PressKey(key);
        return 1;
      }
      default:
        return Fl_Group::handle(event);
    }
  }

 private:
  // A key that types a character finds the item beginning with it; with Ctrl or Alt held it
  // is a shortcut, and control characters (Tab, Enter, Esc) are the window's.
  static int TypeCharacter(CheckListBox* list) {
    if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
    const char* text = Fl::event_text();
    int length = Fl::event_length();
    if (length <= 0) return 0;
    int used = 0;
    char32_t ch = fl_utf8decode(text, text + length, &used);
    if (ch <= U' ' || ch == 0x7F) return 0;
    list->TypeCharacter(ch);
    return 1;
  }

  static void DeliverDrop(void* self) {
    auto* widget = static_cast<CheckListWidget*>(self);
    const std::vector<std::string> files = std::move(widget->dropped_);
    widget->dropped_.clear();
    widget->peer_->owner->DropFiles(files);
  }

  CheckListPeer* peer_;
  std::vector<std::string> dropped_;  // waiting for the message loop

 public:
  ~CheckListWidget() override { Fl::remove_timeout(DeliverDrop, this); }
};

}  // namespace

CheckListPeer::CheckListPeer(CheckListBox* o) : Peer(nullptr), owner(o) {
  NoCurrentGroup none;
  auto* group = new CheckListWidget(this);
  widget = group;
  scroll = new Fl_Scrollbar(0, 0, ScrollWidth(), 10);
  scroll->type(FL_VERTICAL);
  scroll->linesize(1);
  scroll->callback([](Fl_Widget* w, void* self) {
    auto* peer = static_cast<CheckListPeer*>(self);
    peer->SetTop(static_cast<Fl_Scrollbar*>(w)->value());
  }, this);
  scroll->hide();
  group->add(scroll);
}

void CheckListPeer::Layout() {
  if (!scroll) return;
  top = std::clamp(top, 0, MaxTop());
  Fl_Widget* w = widget;
  scroll->resize(w->x() + w->w() - Edge() - ScrollWidth(), w->y() + Edge(), ScrollWidth(),
                 std::max(0, w->h() - 2 * Edge()));
  if (NeedsScroll()) {
    scroll->value(top, FullRows(), 0, owner->Count());
    scroll->show();
  } else {
    scroll->hide();
  }
}

void CheckListPeer::Draw() {
  Fl_Widget* w = widget;
  int X = w->x(), Y = w->y(), W = w->w(), H = w->h();
  FltkCanvas canvas;
  PaintSunkenEdge(canvas, X, Y, W, H);  // the client edge the system gives a list box
  int innerX = X + Edge(), innerY = Y + Edge();
  int innerW = W - 2 * Edge() - (scroll->visible() ? ScrollWidth() : 0);
  int innerH = H - 2 * Edge();
  fl_push_clip(innerX, innerY, innerW, innerH);
  canvas.Fill(innerX, innerY, innerW, innerH, clWindow);  // below the last item too
  const int ih = Scaled(owner->ItemHeight());
  const bool focused = Fl::focus() == w;
  for (int i = top, row = 0; i < owner->Count() && row * ih < innerH; ++i, ++row) {
    PaintCheckListItem(canvas, *owner, i, innerX, innerY + row * ih, innerW, ih, focused);
  }
  fl_pop_clip();
}

namespace {
CheckListPeer& ListPeer(Peer& peer) { return static_cast<CheckListPeer&>(peer); }
const CheckListPeer& ListPeer(const Peer& peer) { return static_cast<const CheckListPeer&>(peer); }
}  // namespace

PeerPtr FltkDriver::MakeCheckListPeer(CheckListBox* owner) { return PeerPtr(new CheckListPeer(owner)); }
int FltkDriver::ListTop(const Peer& peer) { return ListPeer(peer).top; }
void FltkDriver::ListSetTop(Peer& peer, int top) { ListPeer(peer).SetTop(top); }
int FltkDriver::ListFullRows(const Peer& peer) { return ListPeer(peer).FullRows(); }
void FltkDriver::ListLayout(Peer& peer) { ListPeer(peer).Layout(); }

// Texts are UTF-8; a byte that isn't is read as Windows-1252, as the toolkit reads it.
char32_t FltkDriver::FirstCharacter(const std::string& text) {
  if (text.empty()) return 0;
  int used = 0;
  return fl_utf8decode(text.data(), text.data() + text.size(), &used);
}

char32_t FltkDriver::LowerCase(char32_t ch) { return static_cast<char32_t>(fl_tolower(static_cast<unsigned>(ch))); }

}  // namespace tarvik::ui
