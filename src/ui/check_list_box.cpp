// The check list's rules: items and ticks, and what a click or a key does.

#include <algorithm>

#include "ui/driver.h"
#include "ui/guarded.h"
#include "ui/widgets.h"
#include "util/errors.h"

namespace tarvik::ui {

CheckListBox::CheckListBox(Control& parent, std::string name)
    : Control(&parent, std::move(name), CurrentDriver().MakeCheckListPeer(this)) {}

// The item accessors call this before casting the index to an unsigned type, so a negative one
// never reaches items_. On an empty list any index throws, 0 included.
void CheckListBox::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw RangeError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

void CheckListBox::AddItem(const std::string& text) { AddItems({text}); }

void CheckListBox::AddItems(const std::vector<std::string>& texts) {
  // The whole batch is appended before the single layout and repaint, so many texts cost one
  // layout here, where a loop over AddItem would do one for each.
  for (const std::string& text : texts) items_.push_back({text, false, false, true, false});
  CurrentDriver().ListLayout(GetPeer());
  Invalidate();
}

void CheckListBox::Clear() {
  items_.clear();
  // The current index and the scroll position both point at items that are gone, so both are reset
  // before the list is laid out. No click is reported.
  itemIndex_ = -1;
  Driver& driver = CurrentDriver();
  driver.ListSetTop(GetPeer(), 0);
  driver.ListLayout(GetPeer());
  Invalidate();
}

void CheckListBox::DropFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !OnDropFiles) return;
  Guarded([this, &paths] { OnDropFiles(paths); });
}

std::vector<std::string> FilesOfUriList(const std::string& text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::string> files;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Steps over one line-end character only, so CR LF yields an empty line in between, which the
    // next check skips.
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, 5, "file:") != 0) {
      if (line[0] == '/') files.push_back(line);
      continue;
    }
    std::string rest = line.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
      const std::size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) continue;
      const std::string host = rest.substr(2, slash - 2);
      if (!host.empty() && host != "localhost") continue;
      rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') continue;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // An escape counts only when two hex digits follow; any other percent sign is copied as it
      // stands. "%41" gives 4 * 16 + 1 = 65, the letter A.
      if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
        path += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
        i += 2;
      } else {
        path += rest[i];
      }
    }
    files.push_back(path);
  }
  return files;
}

const std::string& CheckListBox::Item(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].text;
}

bool CheckListBox::Checked(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].checked;
}

void CheckListBox::SetChecked(int index, bool checked) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].checked = checked;
  Invalidate();
}

bool CheckListBox::Greyed(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].greyed;
}

void CheckListBox::SetGreyed(int index, bool greyed) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].greyed = greyed;
  Invalidate();
}

bool CheckListBox::ItemEnabled(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].enabled;
}

void CheckListBox::SetItemEnabled(int index, bool enabled) {
  CheckIndex(index);
  items_[static_cast<std::size_t>(index)].enabled = enabled;
  Invalidate();
}

bool CheckListBox::ItemMarked(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].marked;
}

void CheckListBox::SetItemMarked(int index, bool marked) {
  CheckIndex(index);
  Entry& item = items_[static_cast<std::size_t>(index)];
  if (item.marked == marked) return;
  item.marked = marked;
  Invalidate();
}

std::string CheckListBox::DisplayText(int index) const {
  CheckIndex(index);
  const Entry& item = items_[static_cast<std::size_t>(index)];
  if (!item.marked) return item.text;
  // before the last word, where the cut of a long text keeps it in view
  const std::size_t space = item.text.find_last_of(' ');
  // "copy of report" has its last space at 7, so the star goes in at 8: "copy of *report". Without
  // a space it goes in front of the text.
  const std::size_t at = space == std::string::npos ? 0 : space + 1;
  return item.text.substr(0, at) + "*" + item.text.substr(at);
}

void CheckListBox::RefuseTick(int index) {
  if (OnTickRefused) Guarded([this, index] { OnTickRefused(index); });
}

// Passing -1 leaves no item current and does not scroll. No click is reported from here; callers
// that act for the user call Click() themselves afterwards.
void CheckListBox::SetItemIndex(int index) {
  if (index != -1) CheckIndex(index);
  itemIndex_ = index;
  // The current item is scrolled into view: to the top when it lies above, to the bottom
  // when it lies below.
  if (index >= 0) {
    int top = TopIndex();
    int rows = CurrentDriver().ListFullRows(GetPeer());
    if (index < top) {
      SetTopIndex(index);
    } else if (index >= top + rows) {
      // With 5 full rows and top 3, items 3 to 7 show; choosing 9 sets the top to 9 - 5 + 1 = 5,
      // so 9 becomes the last full row.
      SetTopIndex(index - rows + 1);
    }
  }
  Invalidate();
}

void CheckListBox::SetItemHeight(int h) {
  itemHeight_ = std::max(1, h);
  CurrentDriver().ListLayout(GetPeer());
  Invalidate();
}

int CheckListBox::TopIndex() const { return CurrentDriver().ListTop(GetPeer()); }

void CheckListBox::SetTopIndex(int index) {
  // No scrolling past the last full page.
  Driver& driver = CurrentDriver();
  // 12 items with 5 full rows give 7 as the last top. A list shorter than its page would go
  // negative, and clamp needs an upper bound not below 0.
  int maxTop = std::max(0, Count() - driver.ListFullRows(GetPeer()));
  driver.ListSetTop(GetPeer(), std::clamp(index, 0, maxTop));
}

int CheckListBox::ItemAtY(int y) const {
  // Checked before dividing, because integer division rounds towards zero and would count a point
  // just above the first row as that row. SetItemHeight keeps the divisor at 1 or more.
  if (y < kEdge) return -1;
  int index = TopIndex() + (y - kEdge) / itemHeight_;
  return index < Count() ? index : -1;
}

void CheckListBox::ClickAt(int x, int y) {
  int index = ItemAtY(y);
  if (index < 0) return;
  SetItemIndex(index);
  // Read before Click() runs: its handler may empty the list, and ItemEnabled would then throw. A
  // disabled item still becomes current and reports the click, then the refusal, wherever along
  // the row it was hit.
  const bool enabled = ItemEnabled(index);
  // The tick box toggles on the press, before the click is reported.
  if (enabled && x >= kEdge && x < kEdge + kCheckWidth) SetChecked(index, !Checked(index));
  Guarded([this] { Click(); });
  if (!enabled) RefuseTick(index);
}

void PopupMenu::AddItem(std::string caption, NotifyEvent onClick) {
  items_.push_back({std::move(caption), std::move(onClick)});
}

// Captions go to the driver in item order, so the number it returns is also the index into items_.
// Returns -1 for an empty menu or when nothing was chosen; an item without a handler still returns
// its index.
int PopupMenu::Popup(Control& over, int x, int y) {
  if (items_.empty()) return -1;
  std::vector<std::string> captions;
  for (const Item& item : items_) captions.push_back(item.caption);
  const int chosen = CurrentDriver().ShowPopupMenu(over.GetPeer(), x, y, captions);
  if (chosen < 0 || chosen >= static_cast<int>(items_.size())) return -1;
  if (const NotifyEvent& run = items_[static_cast<std::size_t>(chosen)].onClick) Guarded([&] { run(&over); });
  return chosen;
}

void CheckListBox::ContextClickAt(int x, int y) {
  const int index = ItemAtY(y);
  if (index < 0) return;
  // The item becomes current before the menu opens, so menu handlers can work on the current item.
  // One that is current already reports no second click.
  if (index != itemIndex_) {
    SetItemIndex(index);
    Guarded([this] { Click(); });
  }
  // The handler may have emptied the list meanwhile.
  if (ContextMenu && itemIndex_ == index) ContextMenu->Popup(*this, x, y);
}

// Delete, the menu key and Space act on the current item and return; the movement keys only
// compute next, which is clamped and selected at the end. With nothing current (-1), Page Down on
// 5 full rows gives 4, the last row of the first page, while Page Up clamps to 0.
void CheckListBox::PressKey(int key) {
  if (Count() == 0) return;
  int current = itemIndex_;
  int next = current;
  switch (key) {
    case kKeyDelete:
      if (current >= 0 && OnDeleteKey) Guarded([this, current] { OnDeleteKey(current); });
      return;
    case kKeyContextMenu:
      // Below the current item's text, as the desktops place a menu opened from the keyboard.
      if (current >= 0 && ContextMenu) {
        SetItemIndex(current);  // in view
        // TopIndex() is read after the scrolling above. With item 7 current, top 5 and height 16,
        // the menu opens 3 * 16 = 48 pixels below the edge, or at the list's bottom edge if that
        // is higher.
        const int below = kEdge + (current - TopIndex() + 1) * itemHeight_;
        ContextMenu->Popup(*this, kEdge + kCheckWidth, std::min(below, Height() - kEdge));
      }
      return;
    case kKeySpace:
      if (current < 0) return;
      if (!ItemEnabled(current)) {
        RefuseTick(current);
        return;
      }
      SetChecked(current, !Checked(current));
      Guarded([this] { Click(); });
      return;
    case kKeyUp: next = current < 0 ? 0 : current - 1; break;
    case kKeyDown: next = current + 1; break;
    case kKeyPageUp: next = current - CurrentDriver().ListFullRows(GetPeer()); break;
    case kKeyPageDown: next = current + CurrentDriver().ListFullRows(GetPeer()); break;
    case kKeyHome: next = 0; break;
    case kKeyEnd: next = Count() - 1; break;
    default: return;
  }
  next = std::clamp(next, 0, Count() - 1);
  // At either end of the list a movement key changes nothing, so no click is reported.
  if (next == current) return;
  SetItemIndex(next);
  Guarded([this] { Click(); });
}

void CheckListBox::TypeCharacter(char32_t ch) {
  // Space is left out along with the control characters, since PressKey uses it to toggle the
  // tick.
  if (ch <= U' ' || ch == 0x7F || Count() == 0) return;
  Driver& driver = CurrentDriver();
  const char32_t wanted = driver.LowerCase(ch);
  // From the item after the current one round to the current one itself; with none current,
  // from the first.
  const int start = std::max(itemIndex_, -1);
  for (int step = 1; step <= Count(); ++step) {
    // With 5 items and 3 current, the steps visit 4, 0, 1, 2 and then 3. With none current the
    // start is -1, so the first step lands on 0.
    const int index = (start + step) % Count();
    if (driver.LowerCase(driver.FirstCharacter(items_[static_cast<std::size_t>(index)].text)) != wanted) continue;
    if (index == itemIndex_) return;
    SetItemIndex(index);
    Guarded([this] { Click(); });
    return;
  }
}

}  // namespace tarvik::ui
