#pragma once
// The controls the windows are made of.

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/picture.h"

namespace tarvik::ui {

// Text on a form. A caption's "&&" shows one ampersand; a single "&" marks an accelerator
// and is not shown, unless the label shows its text as written (SetShowAccelChar(false)),
// as labels that show data do: folder names, file names, messages.
class Label : public Control {
 public:
  Label(Control& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  // Sets the text; an auto-sized label takes the size of its text at once.
  void SetCaption(const std::string& caption);
  // Whether "&" in the caption marks an accelerator (the default) or is shown as it is.
  void SetShowAccelChar(bool on);
  // The caption as it is drawn.
  std::string ShownCaption() const;
  void SetAutoSize(bool on);
  // Wraps the text at spaces to the label's width; auto-sizing then sets only the height.
  void SetWordWrap(bool on);
  // Draws no background, so what lies below shows through.
  void SetTransparent(bool on);
  void SetBold(bool on);
  void SetFontColor(Color color);
  void SetColor(Color color);
  Color Background() const { return color_; }
  // Link style: navy, underlined, a hand-shaped mouse pointer.
  void SetLinkStyle();
  bool IsLinkStyle() const { return link_; }
  Color FontColor() const { return fontColor_; }
  bool WordWrap() const { return wordWrap_; }
  bool Transparent() const { return transparent_; }
  bool Bold() const { return bold_; }

 protected:
  void BoundsChanged() override;

 private:
  void Resize();

  std::string caption_;
  bool resizing_ = false;
  bool autoSize_ = true;
  bool showAccelChar_ = true;
  bool wordWrap_ = false;
  bool link_ = false;
  bool transparent_ = false;
  bool bold_ = false;
  Color fontColor_ = clWindowText;
  Color color_ = clBtnFace;
};

// A push button; with a picture, the picture stands left of the caption.
class Button : public Control {
 public:
  Button(Control& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // A button with a 32 x 32 picture (the toolkit's bitmap button).
  void SetGlyph(const Picture& glyph);
  const Picture& Glyph() const { return glyph_; }
  // Runs OnClick, as a press of the button does. An error leaving the handler goes on to
  // the caller, so a handler that clicks another button stops where that one failed; only a
  // press by the user hands the error to the application's error box.
  void Click() override;

 private:
  std::string caption_;
  Picture glyph_;
};

// The ellipsis that ends the caption of a button opening a dialog, in the program's text:
// "\u2026" where the windows' text can hold it, else "...".
std::string Ellipsis();

// A rectangle drawn with an outer and an inner bevel, holding controls.
enum class Bevel3D { bvNone, bvLowered, bvRaised };

class Panel : public Control {
 public:
  Panel(Control& parent, std::string name);
  void SetBevels(Bevel3D outer, Bevel3D inner);
  Bevel3D Outer() const { return outer_; }
  Bevel3D Inner() const { return inner_; }

 private:
  Bevel3D outer_ = Bevel3D::bvRaised;
  Bevel3D inner_ = Bevel3D::bvNone;
};

// A menu that pops up over a control: a column of commands, one picked with the pointer or
// the keyboard (the arrows and Enter), or none (Esc, a click elsewhere). A caption's "&"
// marks the command's letter, as on a button.
class PopupMenu {
 public:
  struct Item {
    std::string caption;
    NotifyEvent onClick;
  };
  void AddItem(std::string caption, NotifyEvent onClick);
  const std::vector<Item>& Items() const { return items_; }
  // Shows the menu with its top-left corner at x, y of the control's own area and waits for
  // the player's choice; then runs the chosen command's handler (an error leaving it goes
  // to the application's error box). Returns the command's index, -1 when none was chosen.
  int Popup(Control& over, int x, int y);

 private:
  std::vector<Item> items_;
};

// A list of texts, each with a three-dimensional tick box; one item is current at a time.
// A click on an item makes it current and, on the tick box, toggles its tick; then OnClick
// runs. Arrow keys change the current item and Space toggles its tick, each followed by
// OnClick as well, so a handler that follows the ticks never misses one. A letter typed
// makes the next item beginning with it current, as in every list box; it never ticks.
class CheckListBox : public Control {
 public:
  CheckListBox(Control& parent, std::string name);

  int Count() const { return static_cast<int>(items_.size()); }
  // Items keep the order they were added in. AddItems adds many at once, with one layout
  // of the list after them.
  void AddItem(const std::string& text);
  void AddItems(const std::vector<std::string>& texts);
  // Removes every item: none is current, and the list shows from the top again.
  void Clear();
  const std::string& Item(int index) const;
  // Ticks from the program raise no click event.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  // A greyed item: drawn in grey text (but when current), ticked and clicked as any other.
  bool Greyed(int index) const;
  void SetGreyed(int index, bool greyed);
  // An item that can't be ticked is drawn greyed, its tick box too. A click on it or Space
  // makes it current but leaves its tick, and runs OnTickRefused with its index instead, so
  // that the program can say why. Items are enabled when added.
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);
  std::function<void(int index)> OnTickRefused;
  // A marked item shows a "*" before the last word of its text (the car's number), however
  // the text is cut to fit: the program marks what waits to be saved.
  bool ItemMarked(int index) const;
  void SetItemMarked(int index, bool marked);
  // The text as drawn: the item's text, with the mark when it has one.
  std::string DisplayText(int index) const;
  // The current item, -1 when there is none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  // The first item shown.
  int TopIndex() const;
  void SetTopIndex(int index);

  // A mouse click at x, y of the list's own area, as the pointer delivers it.
  void ClickAt(int x, int y);
  // A key press (kKeySpace, kKeyUp, kKeyDown, ...) while the list has the keyboard.
  void PressKey(int key);
  // A character typed (a Unicode code point) while the list has the keyboard: the next item
  // after the current one whose text begins with it, in either letter case, becomes current,
  // wrapping round past the last (from the first when none is current), and OnClick runs.
  // Nothing happens when no other item begins with it. Ticks stay as they are: Space and the
  // other control characters are keys (PressKey), never characters to find.
  void TypeCharacter(char32_t ch);

  // The menu a right click on an item pops up at the pointer, once the item is current; the
  // menu key and Shift+F10 pop it up below the current item. Set by the program, which owns
  // it; none: no menu. Nothing pops up away from the items, or with no item current.
  PopupMenu* ContextMenu = nullptr;
  // A right click at x, y of the list's own area, as the pointer delivers it.
  void ContextClickAt(int x, int y);
  // The Delete key on the current item: runs with its index. The list itself leaves the
  // item as it is.
  std::function<void(int index)> OnDeleteKey;

  static constexpr int kKeySpace = 32;
  static constexpr int kKeyDelete = 46;
  static constexpr int kKeyContextMenu = 93;  // the menu key, and Shift+F10
  static constexpr int kKeyUp = 38;
  static constexpr int kKeyDown = 40;
  static constexpr int kKeyPageUp = 33;
  static constexpr int kKeyPageDown = 34;
  static constexpr int kKeyHome = 36;
  static constexpr int kKeyEnd = 35;

  // Files and folders dropped onto the list from the desktop (a file manager), as native
  // paths. The list takes drops only while this is set.
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
  // A drop, as the desktop delivers it: OnDropFiles runs, and an error leaving it goes to
  // the application's error box. A drop of nothing is passed over.
  void DropFiles(const std::vector<std::string>& paths);

  // The item at y of the list's own area, -1 below the last.
  int ItemAtY(int y) const;
  // The tick box of an item takes this many pixels at the left of the item.
  static constexpr int kCheckWidth = 14;
  // The three-dimensional tick box is this many pixels square, centred in the item's height.
  static constexpr int kTickBox = 13;
  // The sunken edge around the items.
  static constexpr int kEdge = 2;

 private:
  void CheckIndex(int index) const;

  struct Entry {
    std::string text;
    bool checked = false;
    bool greyed = false;
    bool enabled = true;
    bool marked = false;
  };
  // A refused tick of a disabled item, told to OnTickRefused.
  void RefuseTick(int index);
  std::vector<Entry> items_;
  int itemIndex_ = -1;
  int itemHeight_ = kLineHeight;
};

// The local files a drag and drop's "text/uri-list" names, in its order: "file:" URIs with
// their %XX escapes decoded (an empty host or "localhost" only), and lines that are plain
// absolute paths, as some toolkits pass them on. Comments ("#"), blank lines and other
// URIs (http:, a file on another host) are left out.
std::vector<std::string> FilesOfUriList(const std::string& text);

// Shows a picture at its natural size in the control's top-left corner.
class Image : public Control {
 public:
  Image(Control& parent, std::string name);
  void SetPicture(const Picture& picture);
  const Picture& GetPicture() const { return picture_; }
  // Takes the size of the picture.
  void SetAutoSize(bool on);

 private:
  Picture picture_;
  bool autoSize_ = false;
};

// A lowered line along the top of the control's area.
class Bevel : public Control {
 public:
  Bevel(Control& parent, std::string name);
};

}  // namespace tarvik::ui
