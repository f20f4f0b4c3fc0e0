// The check list: a list box (LBS_OWNERDRAWFIXED) whose items this program draws, with the
// tick boxes, from the list's own state. The list box keeps the scrolling; clicks and keys
// go to the layer's rules (check_list_box.cpp) instead of the list box's own.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/ansi_names.h"
#include "ui/paint.h"
#include "ui/widgets.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

WNDPROC listBoxProc = nullptr;
wchar_t pendingHigh = 0;  // the first half of a character typed in two

char32_t CodePoint(wchar_t high, wchar_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

CheckListBox* ListOf(HWND hwnd) {
  Peer* peer = PeerOf(hwnd);
  return peer ? static_cast<CheckListBox*>(peer->owner) : nullptr;
}

int KeyOf(WPARAM vk) {
  switch (vk) {
    case VK_SPACE: return CheckListBox::kKeySpace;
    case VK_UP: return CheckListBox::kKeyUp;
    case VK_DOWN: return CheckListBox::kKeyDown;
    case VK_PRIOR: return CheckListBox::kKeyPageUp;
    case VK_NEXT: return CheckListBox::kKeyPageDown;
    case VK_HOME: return CheckListBox::kKeyHome;
    case VK_END: return CheckListBox::kKeyEnd;
    case VK_DELETE: return CheckListBox::kKeyDelete;
    case VK_APPS: return CheckListBox::kKeyContextMenu;
    default: return 0;
  }
}

LRESULT CALLBACK CheckListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CheckListBox* list = ListOf(hwnd);
  if (list) {
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // The client area starts inside the sunken edge; the rules count from the edge.
        list->ClickAt(static_cast<short>(LOWORD(lp)) + CheckListBox::kEdge,
                      static_cast<short>(HIWORD(lp)) + CheckListBox::kEdge);
        return 0;
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        if (msg != WM_LBUTTONUP && msg != WM_MOUSEMOVE) SetFocus(hwnd);
        return 0;
      case WM_RBUTTONUP:
        // The context menu, on the release as the desktop's lists open theirs.
        list->ContextClickAt(static_cast<short>(LOWORD(lp)) + CheckListBox::kEdge,
                             static_cast<short>(HIWORD(lp)) + CheckListBox::kEdge);
        return 0;
      case WM_CONTEXTMENU:
        // The menu key and Shift+F10 are taken as keys below; a second menu from the
        // system's own reading of them would follow the first.
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (wp == VK_F10) {
          if (GetKeyState(VK_SHIFT) >= 0) break;
          list->PressKey(CheckListBox::kKeyContextMenu);
          return 0;
        }
        if (msg == WM_SYSKEYDOWN) break;
        if (int key = KeyOf(wp)) {
          list->PressKey(key);
          return 0;
        }
        break;
      case WM_CHAR:
        // The list box's own search knows nothing of the items (it holds no strings): the
        // character goes to the list's rules. A character beyond the first 64K comes in two
        // halves.
        if (IS_HIGH_SURROGATE(wp)) {
          pendingHigh = static_cast<wchar_t>(wp);
          return 0;
        }
        if (IS_LOW_SURROGATE(wp)) {
          if (pendingHigh) list->TypeCharacter(CodePoint(pendingHigh, static_cast<wchar_t>(wp)));
        } else {
          list->TypeCharacter(static_cast<char32_t>(wp));
        }
        pendingHigh = 0;
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_DROPFILES: {
        // Files dropped from Explorer: their full paths, in the program's text.
        HDROP drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::string> files;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          const UINT length = DragQueryFileW(drop, i, nullptr, 0);
          std::wstring name(length + 1, L'\0');
          name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
          if (!name.empty()) files.push_back(win32::ProgramText(name));
        }
        DragFinish(drop);
        list->DropFiles(files);
        return 0;
      }
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        LRESULT r = CallWindowProcW(listBoxProc, hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
      }
      default:
        break;
    }
  }
  return CallWindowProcW(listBoxProc, hwnd, msg, wp, lp);
}

}  // namespace

PeerPtr Win32Driver::MakeCheckListPeer(CheckListBox* owner) { return PeerPtr(new Peer(PeerKind::kCheckList, owner)); }

HWND CreateCheckListWindow(Peer& peer, HWND parent) {
  // A list with a drop handler takes files dragged from Explorer (WM_DROPFILES).
  const bool takesFiles = static_cast<bool>(static_cast<CheckListBox*>(peer.owner)->OnDropFiles);
  HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE | (takesFiles ? WS_EX_ACCEPTFILES : 0), L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_OWNERDRAWFIXED |
                                  LBS_NOINTEGRALHEIGHT,
                              0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  WNDPROC previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CheckListProc)));
  if (!listBoxProc) listBoxProc = previous;
  SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, kLineHeight);
  return hwnd;
}

void DrawCheckListItem(Peer& peer, const DRAWITEMSTRUCT& item) {
  auto* list = static_cast<CheckListBox*>(peer.owner);
  int i = static_cast<int>(item.itemID);
  if (item.itemID == static_cast<UINT>(-1) || i >= list->Count()) return;
  const RECT& r = item.rcItem;
  DcCanvas canvas(item.hDC);
  PaintCheckListItem(canvas, *list, i, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     GetFocus() == item.hwndItem);
}

namespace {

HWND ListWindow(const Peer& peer) { return peer.hwnd; }

int Rows(const Peer& peer) {
  RECT client{};
  GetClientRect(ListWindow(peer), &client);
  int ih = static_cast<int>(SendMessageW(ListWindow(peer), LB_GETITEMHEIGHT, 0, 0));
  return std::max(1, ih > 0 ? static_cast<int>(client.bottom) / ih : 1);
}

}  // namespace

int Win32Driver::ListTop(const Peer& peer) {
  return peer.hwnd ? static_cast<int>(SendMessageW(peer.hwnd, LB_GETTOPINDEX, 0, 0)) : 0;
}

void Win32Driver::ListSetTop(Peer& peer, int top) {
  if (peer.hwnd) SendMessageW(peer.hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

int Win32Driver::ListFullRows(const Peer& peer) { return peer.hwnd ? Rows(peer) : 1; }

void Win32Driver::ListLayout(Peer& peer) {
  if (!peer.hwnd) return;
  auto* list = static_cast<CheckListBox*>(peer.owner);
  int ih = list->ItemHeight();
  if (SendMessageW(peer.hwnd, LB_GETITEMHEIGHT, 0, 0) != ih) SendMessageW(peer.hwnd, LB_SETITEMHEIGHT, 0, ih);
  int n = static_cast<int>(SendMessageW(peer.hwnd, LB_GETCOUNT, 0, 0));
  // The list box holds one empty entry per item: what an item shows is the list's own.
  // Many entries at once are added with the drawing held back (each would update and draw
  // the scroll bar otherwise); the whole list is drawn afresh below.
  const bool many = list->Count() - n > 1;
  if (many) {
    SendMessageW(peer.hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(peer.hwnd, LB_INITSTORAGE, static_cast<WPARAM>(list->Count() - n), 0);
  }
  for (; n < list->Count(); ++n) SendMessageW(peer.hwnd, LB_ADDSTRING, 0, 0);
  for (; n > list->Count(); --n) SendMessageW(peer.hwnd, LB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
  if (many) SendMessageW(peer.hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(peer.hwnd, nullptr, TRUE);
}

// A text is read as it is shown: in the code page the controls read it in.
char32_t Win32Driver::FirstCharacter(const std::string& text) {
  std::wstring wide = Wide(text);
  if (wide.empty()) return 0;
  if (wide.size() > 1 && IS_SURROGATE_PAIR(wide[0], wide[1])) return CodePoint(wide[0], wide[1]);
  return static_cast<char32_t>(wide[0]);
}

// Lower case by the system's own rules, as its list boxes compare.
char32_t Win32Driver::LowerCase(char32_t ch) {
  wchar_t units[2] = {};
  DWORD n = 1;
  if (ch > 0xFFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    n = 2;
  } else {
    units[0] = static_cast<wchar_t>(ch);
  }
  CharLowerBuffW(units, n);
  return n == 2 && IS_SURROGATE_PAIR(units[0], units[1]) ? CodePoint(units[0], units[1]) : static_cast<char32_t>(units[0]);
}
}  // namespace tarvik::ui
