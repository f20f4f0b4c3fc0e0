// The window behind a form: its styles per border style, stay-on-top, its place on the
// screen, showing, modality and the keys the form's handler sees.

#include <algorithm>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_picture.h"

namespace tarvik::ui {

namespace {

std::vector<Peer*>& LiveFormPeers() {
  static std::vector<Peer*> peers;
  return peers;
}

// The styles of a window with each border: a single fixed border with the system menu and
// the minimise button; a dialog's frame without either button; or no frame at all.
DWORD StyleFor(BorderStyle style) {
  switch (style) {
    case BorderStyle::bsSingle: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    case BorderStyle::bsDialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
    case BorderStyle::bsNone: return WS_POPUP | WS_CLIPCHILDREN;
  }
  return WS_OVERLAPPED;
}

DWORD ExStyleFor(BorderStyle style) {
  switch (style) {
    case BorderStyle::bsSingle: return WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    case BorderStyle::bsDialog: return WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    case BorderStyle::bsNone: return WS_EX_CONTROLPARENT;
  }
  return 0;
}

HWND WindowOf(const Form& form) { return form.GetPeer().hwnd; }

// The outer size of a window with the given client size, frame and caption included.
SIZE FramedSize(HWND hwnd, int clientW, int clientH) {
  RECT r{0, 0, clientW, clientH};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void FocusFirst(HWND hwnd, Peer& peer) {
  if (peer.focus && IsWindow(peer.focus) && IsChild(hwnd, peer.focus) && IsWindowVisible(peer.focus)) {
    SetFocus(peer.focus);
    return;
  }
  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  SetFocus(first ? first : hwnd);
}

}  // namespace

const std::vector<Peer*>& FormPeers() { return LiveFormPeers(); }

void ForgetFormPeer(Peer* peer) {
  auto& peers = LiveFormPeers();
  peers.erase(std::remove(peers.begin(), peers.end(), peer), peers.end());
}

HWND CreateFormWindow(Peer& peer) {
  RegisterWindowClasses();
  return CreateWindowExW(ExStyleFor(BorderStyle::bsSingle), kFormClass, L"", StyleFor(BorderStyle::bsSingle), 0, 0, 0,
                         0, nullptr, nullptr, GetModuleHandleW(nullptr), &peer);
}

PeerPtr Win32Driver::MakeFormPeer(Form* owner) {
  PeerPtr peer(new Peer(PeerKind::kForm, owner));
  peer->hwnd = CreateFormWindow(*peer);
  if (!peer->hwnd) throw std::runtime_error("cannot make a window (error " + std::to_string(GetLastError()) + ")");
  LiveFormPeers().push_back(peer.get());
  return peer;
}

namespace {

// The active window is a dialog that hwnd owns and that has no minimise box of its own.
bool MinimisedThroughADialog(HWND hwnd) {
  HWND active = GetActiveWindow();
  if (!active || active == hwnd || GetWindow(active, GW_OWNER) != hwnd) return false;
  return IsWindowVisible(active) && !(GetWindowLongW(active, GWL_STYLE) & WS_MINIMIZEBOX);
}

}  // namespace

LRESULT FormProc(HWND hwnd, Peer& peer, UINT msg, WPARAM wp, LPARAM lp) {
  auto* form = static_cast<Form*>(peer.owner);
  switch (msg) {
    case WM_CLOSE:
      Guarded([form] { form->Close(); });
      return 0;
    case WM_MOVE: {
      RECT r;
      GetWindowRect(hwnd, &r);
      if (!IsIconic(hwnd)) form->WindowMoved(r.left, r.top);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) peer.focus = f;
      } else if (!HIWORD(wp)) {
        FocusFirst(hwnd, peer);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Windows offers no way to minimise a dialog without a minimise box; a window manager
      // under Wine does (openbox draws the button on every window, whatever the hints), and
      // iconifies the dialog with the window that owns it. Such a minimise reaches the owner
      // while its dialog is the active window: it is undone, the owner and its dialog both
      // restored, rather than leaving the program without a window on screen.
      if ((wp & 0xFFF0) == SC_MINIMIZE && MinimisedThroughADialog(hwnd)) {
        DefWindowProcW(hwnd, msg, wp, lp);
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        return 0;
      }
      break;
    case WM_COMMAND:
      // Enter and Esc, as the dialog manager reports them.
      if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        if (peer.dialogKeys) Guarded([form] { form->Close(); });
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Driver::ApplyCaption(Form& form) { SetWindowTextW(WindowOf(form), Wide(form.Caption()).c_str()); }

void Win32Driver::ApplyBorderStyle(Form& form) {
  BorderStyle style = form.GetBorderStyle();
  HWND hwnd = WindowOf(form);
  LONG visible = GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE;
  LONG topmost = GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(StyleFor(style)) | visible);
  SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(ExStyleFor(style)) | topmost);
  SIZE outer = FramedSize(hwnd, form.ClientWidth(), form.ClientHeight());
  SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Driver::SetIcon(Form& form, const Picture& icon) {
  Peer& peer = form.GetPeer();
  HICON made = MakeIcon(icon);
  if (!made) return;
  SendMessageW(peer.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
  SendMessageW(peer.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
  if (peer.icon) DestroyIcon(peer.icon);
  peer.icon = made;
}

// A window's class is fixed when it is made: every form is of the class "TarvikForm".
void Win32Driver::SetWindowClass(Form&, const std::string&) {}

void Win32Driver::SetDialogKeys(Form& form, bool on) { form.GetPeer().dialogKeys = on; }

void Win32Driver::PlaceFormWindow(Form& form) {
  Peer& peer = form.GetPeer();
  peer.w = form.ClientWidth();
  peer.h = form.ClientHeight();
  SIZE outer = FramedSize(peer.hwnd, peer.w, peer.h);
  SetWindowPos(peer.hwnd, nullptr, form.Left(), form.Top(), outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Driver::OuterSize(const Form& form, int* w, int* h) {
  SIZE outer = FramedSize(WindowOf(form), form.ClientWidth(), form.ClientHeight());
  *w = outer.cx;
  *h = outer.cy;
}

void Win32Driver::ShowFormWindow(Form& form) {
  HWND hwnd = WindowOf(form);
  ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
  ApplyStayOnTop(form);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  if (GetActiveWindow() == hwnd) FocusFirst(hwnd, form.GetPeer());
  // Painted now: before the message loop runs nothing else would paint it.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32Driver::HideFormWindow(Form& form) { ShowWindow(WindowOf(form), SW_HIDE); }

bool Win32Driver::FormWindowShowing(const Form& form) { return IsWindowVisible(WindowOf(form)) != FALSE; }

void Win32Driver::BeginModal(Form& form) {
  HWND hwnd = WindowOf(form);
  // Other windows take no input while the box is open.
  std::vector<HWND>& disabled = form.GetPeer().disabledWhileModal;
  for (Peer* p : FormPeers()) {
    if (p->hwnd != hwnd && IsWindowVisible(p->hwnd) && IsWindowEnabled(p->hwnd)) {
      EnableWindow(p->hwnd, FALSE);
      disabled.push_back(p->hwnd);
    }
  }
}

void Win32Driver::EndModal(Form& form) {
  std::vector<HWND>& disabled = form.GetPeer().disabledWhileModal;
  for (HWND h : disabled) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  disabled.clear();
  if (form.Owner() && form.Owner()->Showing()) SetForegroundWindow(WindowOf(*form.Owner()));
}

std::uintptr_t Win32Driver::NativeWindowId(const Form& form) { return reinterpret_cast<std::uintptr_t>(WindowOf(form)); }

bool Win32Driver::IsOnScreen(const Form& form) {
  HWND hwnd = WindowOf(form);
  return IsWindowVisible(hwnd) && !IsIconic(hwnd);
}

bool Win32Driver::IsStayOnTopOnScreen(const Form& form) {
  return (GetWindowLongW(WindowOf(form), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32Driver::ApplyStayOnTop(Form& form) {
  SetWindowPos(WindowOf(form), form.GetFormStyle() == FormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Driver::ApplyFrameHints(Form& form) {
  // The window it belongs to stays below it and shares its place in the task bar.
  SetWindowLongPtrW(WindowOf(form), GWLP_HWNDPARENT,
                    reinterpret_cast<LONG_PTR>(form.Owner() ? WindowOf(*form.Owner()) : nullptr));
}

void DispatchOne(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  Peer* peer = PeerOf(root);
  if (peer && peer->kind != PeerKind::kForm) peer = nullptr;
  if (peer) {
    auto* form = static_cast<Form*>(peer->owner);
    if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && form->OnKeyUp) {
      unsigned shift = (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_MENU) < 0 ? 2u : 0u) |
                       (GetKeyState(VK_CONTROL) < 0 ? 4u : 0u);
      int key = static_cast<int>(msg.wParam);
      Guarded([form, key, shift] { form->OnKeyUp(form, key, shift); });
    }
    // Enter presses the button that has the keyboard, as in every dialog (Space is the
    // button's own); a held key presses it once.
    Peer* target = PeerOf(msg.hwnd);
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && target && target->kind == PeerKind::kButton &&
        IsWindowEnabled(msg.hwnd)) {
      if (!(msg.lParam & (LPARAM{1} << 30))) {
        SendMessageW(GetParent(msg.hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(msg.hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(msg.hwnd));
      }
      return;
    }
    if (msg.message == WM_KEYDOWN && peer->dialogKeys && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
      Guarded([form] { form->Close(); });
      return;
    }
    if (IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace tarvik::ui
