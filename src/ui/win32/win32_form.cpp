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
SIZE OuterSize(HWND hwnd, int clientW, int clientH) {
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

PeerPtr MakeFormPeer(Form* owner) {
  PeerPtr peer(new Peer(PeerKind::kForm, owner));
  peer->hwnd = CreateFormWindow(*peer);
  if (!peer->hwnd) throw std::runtime_error("cannot make a window (error " + std::to_string(GetLastError()) + ")");
  LiveFormPeers().push_back(peer.get());
  return peer;
}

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

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  SetWindowTextW(WindowOf(*this), Wide(caption_).c_str());
}

void Form::SetBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  HWND hwnd = WindowOf(*this);
  LONG visible = GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE;
  LONG topmost = GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(StyleFor(style)) | visible);
  SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(ExStyleFor(style)) | topmost);
  SIZE outer = OuterSize(hwnd, ClientWidth(), ClientHeight());
  SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ApplyBorderHints();
}

void Form::SetColor(Color color) { SetPeerColor(GetPeer(), color); }

void Form::SetIcon(const Picture& icon) {
  icon_ = icon;
  if (icon_.Empty()) return;
  Peer& peer = GetPeer();
  HICON made = MakeIcon(icon_);
  if (!made) return;
  SendMessageW(peer.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
  SendMessageW(peer.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
  if (peer.icon) DestroyIcon(peer.icon);
  peer.icon = made;
}

// A window's class is fixed when it is made: every form is of the class "TarvikForm".
void Form::SetWindowClass(const std::string&) {}

void Form::SetDialogKeys(bool on) { GetPeer().dialogKeys = on; }

void Form::WindowMoved(int left, int top) { NotePlace(left, top); }

void Form::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  Peer& peer = GetPeer();
  peer.w = width;
  peer.h = height;
  SIZE outer = OuterSize(peer.hwnd, width, height);
  SetWindowPos(peer.hwnd, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
  closed_ = false;
  HWND hwnd = WindowOf(*this);
  if (!placed_) {
    placed_ = true;
    if (position_ == FormPosition::poScreenCenter) {
      int sx, sy, sw, sh;
      ScreenArea(&sx, &sy, &sw, &sh);
      SIZE outer = OuterSize(hwnd, ClientWidth(), ClientHeight());
      SetBounds(sx + (sw - outer.cx) / 2, sy + (sh - outer.cy) / 2, ClientWidth(), ClientHeight());
    }
  }
  ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
  ApplyFormStyle();
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd);
  if (GetActiveWindow() == hwnd) FocusFirst(hwnd, GetPeer());
  // Painted now: before the message loop runs nothing else would paint it.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Form::Hide() { ShowWindow(WindowOf(*this), SW_HIDE); }

bool Form::Showing() const { return IsWindowVisible(WindowOf(*this)) != FALSE; }

void Form::ShowModal() {
  HWND hwnd = WindowOf(*this);
  // Other windows take no input while the box is open.
  std::vector<HWND> disabled;
  for (Peer* p : FormPeers()) {
    if (p->hwnd != hwnd && IsWindowVisible(p->hwnd) && IsWindowEnabled(p->hwnd)) {
      EnableWindow(p->hwnd, FALSE);
      disabled.push_back(p->hwnd);
    }
  }
  Show();
  MSG msg;
  while (!closed_) {
    int got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    DispatchOne(msg);
  }
  for (HWND h : disabled) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  if (owner_ && owner_->Showing()) SetForegroundWindow(WindowOf(*owner_));
}

bool Form::SendKeyUp(int key) {
  if (!OnKeyUp) return false;
  Guarded([this, key] { OnKeyUp(this, key, 0); });
  return true;
}

std::uintptr_t Form::NativeWindowId() const { return reinterpret_cast<std::uintptr_t>(WindowOf(*this)); }

bool Form::IsOnScreen() const {
  HWND hwnd = WindowOf(*this);
  return IsWindowVisible(hwnd) && !IsIconic(hwnd);
}

bool Form::IsStayOnTopOnScreen() const {
  return (GetWindowLongW(WindowOf(*this), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Form::ApplyFormStyle() {
  SetWindowPos(WindowOf(*this), formStyle_ == FormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::ApplyBorderHints() {
  // The window it belongs to stays below it and shares its place in the task bar.
  SetWindowLongPtrW(WindowOf(*this), GWLP_HWNDPARENT,
                    reinterpret_cast<LONG_PTR>(owner_ ? WindowOf(*owner_) : nullptr));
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
