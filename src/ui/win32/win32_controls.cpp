// The Win32 side of controls in general: their windows in the tree and on screen, the
// layout's font, text and frame drawing, and the window procedure of forms and panels.

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "platform/win32/ansi_names.h"
#include "ui/form.h"
#include "ui/paint.h"
#include "ui/widgets.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_picture.h"

namespace tarvik::ui {

const wchar_t kFormClass[] = L"TarvikForm";
const wchar_t kPanelClass[] = L"TarvikPanel";

namespace {

int nextControlId = 100;  // control ids stay clear of IDOK and IDCANCEL

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceExists(const wchar_t* face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// The face the layout is drawn in: "MS Sans Serif", else the system's dialog font.
const std::wstring& LayoutFace() {
  static const std::wstring face = [] {
    if (FaceExists(L"MS Sans Serif")) return std::wstring(L"MS Sans Serif");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) && metrics.lfMessageFont.lfFaceName[0]) {
      return std::wstring(metrics.lfMessageFont.lfFaceName);
    }
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return std::wstring(lf.lfFaceName);
  }();
  return face;
}

// A memory DC that text is measured in, with the font the driver's UseFont chose.
HDC MeasuringDC() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

// How far the pen moves past each character of text in the font selected in dc, as the glyphs
// are drawn. The fonts are bi-level, and Wine draws a line with the advances of the bi-level
// glyphs but measures it (GetTextExtentPoint32) with those of smoothed ones, which differ
// letter by letter: "w" measures 8 pixels and takes 10, so "http://www.example.org" came out
// 4 pixels wider than measured and a label sized to it lost its last letter. The layout
// therefore takes the bi-level glyphs' own advances, and DrawLines places every glyph by them.
std::vector<int> Advances(HDC dc, const std::wstring& text) {
  static std::map<std::pair<HFONT, wchar_t>, int> known;  // the fonts live as long as the program
  auto font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  std::vector<int> out(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto [it, fresh] = known.try_emplace({font, text[i]}, -1);
    if (fresh) {
      static const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
      GLYPHMETRICS m{};
      if (GetGlyphOutlineW(dc, text[i], GGO_BITMAP, &m, 0, nullptr, &identity) != GDI_ERROR) it->second = m.gmCellIncX;
    }
    out[i] = it->second;
  }
  if (std::find(out.begin(), out.end(), -1) != out.end()) {
    // A raster font (the real "MS Sans Serif") has no outlines; its measure is its drawing.
    std::vector<int> ends(text.size());
    int fit = 0;
    SIZE size{};
    if (!text.empty()) {
      GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, &fit, ends.data(), &size);
    }
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = ends[i] - (i ? ends[i - 1] : 0);
  }
  return out;
}

Peer* HitWindowless(Peer& container, int x, int y) {
  for (auto it = container.children.rbegin(); it != container.children.rend(); ++it) {
    Peer* c = *it;
    if (c->Windowed() || !c->visible || !c->owner) continue;
    RECT r = RectInContainer(*c);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
  }
  return nullptr;
}

Peer* pressed = nullptr;  // the windowless control the mouse button went down on

void PaintContainer(HWND hwnd, Peer& peer) {
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  int w = std::max<int>(1, client.right), h = std::max<int>(1, client.bottom);
  // Painted off screen first, so a label over a picture never flickers; only the part to
  // be painted, so a label changed over a large picture costs the label's area, not the
  // window's.
  const RECT& part = ps.rcPaint;
  const int partW = std::max<int>(1, part.right - part.left), partH = std::max<int>(1, part.bottom - part.top);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, partW, partH);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetViewportOrgEx(dc, -part.left, -part.top, nullptr);
  IntersectClipRect(dc, part.left, part.top, part.left + partW, part.top + partH);
  if (peer.kind == PeerKind::kPanel) {
    DcCanvas canvas(dc);
    PaintPanel(canvas, *static_cast<Panel*>(peer.owner), 0, 0, w, h);
  } else {
    FillSolid(dc, 0, 0, w, h, peer.color);
  }
  for (Peer* c : peer.children) {
    if (!c->Windowed() && c->visible) PaintWindowless(dc, *c);
  }
  BitBlt(screen, part.left, part.top, part.right - part.left, part.bottom - part.top, dc, part.left, part.top, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(hwnd, &ps);
}

Peer* RootForm(Peer& peer) {
  Peer* p = &peer;
  while (p->parent) p = p->parent;
  return p;
}

}  // namespace

Peer* PeerOf(HWND hwnd) { return hwnd ? reinterpret_cast<Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr; }

Peer* ContainerOf(Peer& peer) {
  Peer* p = &peer;
  while (p && !(p->IsContainer() && p->Windowed())) p = p->parent;
  return p;
}

// The system's popup menu, tracked until a command is chosen or the menu is dismissed; it
// answers the pointer and the keyboard (arrows, Enter, a command's letter, Esc) as every
// context menu does.
int Win32Driver::ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return -1;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), Wide(captions[i]).c_str());
  }
  // x, y count from the control's outer corner (a list's sunken edge included).
  POINT at{x, y};
  HWND window = over.hwnd;
  if (window) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    at.x += outer.left;
    at.y += outer.top;
  } else if (Peer* container = ContainerOf(over); container && container->hwnd) {
    window = container->hwnd;
    const RECT r = RectInContainer(over);
    at.x += r.left;
    at.y += r.top;
    ::ClientToScreen(window, &at);
  }
  const HWND owner = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
  const BOOL chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                       at.x, at.y, 0, owner, nullptr);
  ::DestroyMenu(menu);
  return chosen > 0 ? static_cast<int>(chosen) - 1 : -1;
}

RECT RectInContainer(const Peer& peer) {
  Peer* container = peer.parent ? ContainerOf(*peer.parent) : nullptr;
  int cx = container && container->kind == PeerKind::kPanel ? container->x : 0;
  int cy = container && container->kind == PeerKind::kPanel ? container->y : 0;
  return RECT{peer.x - cx, peer.y - cy, peer.x - cx + peer.w, peer.y - cy + peer.h};
}

COLORREF ToColorRef(Color c) { return RGB(c.r, c.g, c.b); }

std::wstring Wide(const std::string& text) {
  if (auto wide = win32::FromAnsi(text)) return *wide;
  // Not a name, only text to show: bytes the code page can't read show as stand-ins.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

HFONT LayoutFont(bool bold, bool underline) {
  static HFONT fonts[4] = {};
  HFONT& f = fonts[(bold ? 1 : 0) + (underline ? 2 : 0)];
  if (!f) {
    f = CreateFontW(-kFontPixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, LayoutFace().c_str());
    if (!f) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  return f;
}

void Win32Driver::UseFont(bool bold) { SelectObject(MeasuringDC(), LayoutFont(bold)); }

int Win32Driver::TextWidth(const std::string& text) {
  std::vector<int> advances = Advances(MeasuringDC(), Wide(text));
  return std::accumulate(advances.begin(), advances.end(), 0);
}

void Win32Driver::ScreenArea(int* x, int* y, int* w, int* h) {
  *x = 0;
  *y = 0;
  *w = GetSystemMetrics(SM_CXSCREEN);
  *h = GetSystemMetrics(SM_CYSCREEN);
}

void FillSolid(HDC dc, int x, int y, int w, int h, Color color) {
  if (w <= 0 || h <= 0) return;
  RECT r{x, y, x + w, y + h};
  SetBkColor(dc, ToColorRef(color));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void DrawFrame(HDC dc, int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  if (w <= 0 || h <= 0) return;
  FillSolid(dc, x, y, w, 1, topLeft);
  FillSolid(dc, x, y, 1, h, topLeft);
  FillSolid(dc, x, y + h - 1, w, 1, bottomRight);
  FillSolid(dc, x + w - 1, y, 1, h, bottomRight);
}

void DrawLines(HDC dc, const std::vector<std::string>& lines, int x, int y) {
  for (const std::string& line : lines) {
    std::wstring w = Wide(line);
    std::vector<int> advances = Advances(dc, w);
    ExtTextOutW(dc, x, y, 0, nullptr, w.c_str(), static_cast<UINT>(w.size()), advances.data());
    y += kLineHeight;
  }
}

void DcCanvas::Fill(int x, int y, int w, int h, Color color) { FillSolid(dc_, x, y, w, h, color); }

void DcCanvas::Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  DrawFrame(dc_, x, y, w, h, topLeft, bottomRight);
}

void DcCanvas::FocusRect(int x, int y, int w, int h, Color, Color paper) {
  // The system inverts the dots of its pattern, whose colours are the text's and the
  // background's: the window text's over the paper, as its own controls set them.
  RECT r{x, y, x + w, y + h};
  SetTextColor(dc_, ToColorRef(clWindowText));
  SetBkColor(dc_, ToColorRef(paper));
  DrawFocusRect(dc_, &r);
}

void DcCanvas::Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
                    TextFont font) {
  CurrentDriver().UseFont(font.bold);
  SelectObject(dc_, LayoutFont(font.bold, font.underline));
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, ToColorRef(color));
  const int top = place == TextPlace::kTop ? y : y + (h - kLineHeight) / 2;
  if (!clip) {
    DrawLines(dc_, {text}, x, top);
    return;
  }
  const int saved = SaveDC(dc_);
  IntersectClipRect(dc_, x, y, x + w, y + h);
  DrawLines(dc_, {text}, x, top);
  RestoreDC(dc_, saved);
}

void DcCanvas::DrawPicture(const Picture& picture, int x, int y) {
  if (!picture.Empty()) ::tarvik::ui::DrawPicture(dc_, picture, x, y);
}

void PaintWindowless(HDC dc, Peer& peer) {
  RECT r = RectInContainer(peer);
  int x = r.left, y = r.top, w = peer.w, h = peer.h;
  if (w <= 0 || h <= 0) return;
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  switch (peer.kind) {
    case PeerKind::kLabel: {
      DcCanvas canvas(dc);
      PaintLabel(canvas, *static_cast<Label*>(peer.owner), x, y, w, h);
      break;
    }
    case PeerKind::kImage: {
      DcCanvas canvas(dc);
      PaintImage(canvas, *static_cast<Image*>(peer.owner), x, y);
      break;
    }
    case PeerKind::kBevel: {
      DcCanvas canvas(dc);
      PaintBevel(canvas, x, y, w, h);
      break;
    }
    default:
      break;
  }
  RestoreDC(dc, saved);
}

// ---- The peers in the tree ----

void Win32Driver::DestroyPeer(Peer* peer) {
  if (pressed == peer) pressed = nullptr;
  if (Peer* parent = peer->parent) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), peer), siblings.end());
    if (Peer* container = ContainerOf(*parent)) {
      RECT r = RectInContainer(*peer);
      InvalidateRect(container->hwnd, &r, FALSE);
    }
  }
  for (Peer* child : peer->children) child->parent = nullptr;
  if (peer->hwnd) {
    SetWindowLongPtrW(peer->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(peer->hwnd);
  }
  if (peer->icon) DestroyIcon(peer->icon);
  if (peer->kind == PeerKind::kForm) ForgetFormPeer(peer);
  delete peer;
}

void Win32Driver::AdoptPeer(Peer& parent, Peer& child) {
  child.parent = &parent;
  parent.children.push_back(&child);
  HWND host = ContainerOf(parent)->hwnd;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++));
  switch (child.kind) {
    case PeerKind::kPanel:
      child.hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   0, 0, 0, 0, host, id, instance, &child);
      break;
    case PeerKind::kButton:
      child.hwnd = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_OWNERDRAW,
                                   0, 0, 0, 0, host, id, instance, nullptr);
      break;
    case PeerKind::kCheckList:
      child.hwnd = CreateCheckListWindow(child, host);
      break;
    default:
      return;  // painted by its container
  }
  if (!child.hwnd) return;
  SetWindowLongPtrW(child.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&child));
  SendMessageW(child.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(LayoutFont(false)), FALSE);
}

void Win32Driver::PlacePeer(Peer& peer, int x, int y, int w, int h) {
  peer.x = x;
  peer.y = y;
  peer.w = w;
  peer.h = h;
  if (peer.hwnd && peer.kind != PeerKind::kForm) {
    RECT r = RectInContainer(peer);
    MoveWindow(peer.hwnd, r.left, r.top, std::max(0, w), std::max(0, h), TRUE);
  }
}

void Win32Driver::DamagePeerArea(Peer& peer) {
  if (peer.kind == PeerKind::kForm || !peer.parent) return;
  if (Peer* container = ContainerOf(*peer.parent)) {
    RECT r = RectInContainer(peer);
    InvalidateRect(container->hwnd, &r, FALSE);
  }
}

void Win32Driver::InvalidatePeer(Peer& peer) {
  if (!peer.hwnd) {
    DamagePeerArea(peer);
    return;
  }
  if (peer.kind == PeerKind::kButton) {
    // What screen readers and window tools read, and what the dialog manager looks for a
    // button's key in: the caption as written, where "&&" is one ampersand. Its shown form
    // ("Apply & Run Tarvik") would make Space that button's key, and pressing Space on any
    // button would press that one too.
    std::wstring text = Wide(static_cast<Button*>(peer.owner)->Caption());
    SetWindowTextW(peer.hwnd, text.c_str());
  }
  RedrawWindow(peer.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Win32Driver::RedrawPeer(Peer& peer) { InvalidatePeer(peer); }

void Win32Driver::EnablePeer(Peer& peer, bool enabled) {
  // The controls their parent paints take no input of their own.
  if (peer.hwnd) EnableWindow(peer.hwnd, enabled ? TRUE : FALSE);
}

void Win32Driver::ShowPeer(Peer& peer, bool visible) {
  peer.visible = visible;
  if (peer.hwnd) {
    ShowWindow(peer.hwnd, visible ? (peer.kind == PeerKind::kForm ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
  } else {
    DamagePeerArea(peer);
  }
}

void Win32Driver::OrderChildPeers(Peer&, const std::vector<Peer*>& inTabOrder) {
  // The keyboard walks the windows in their order on screen, top first.
  HWND after = HWND_TOP;
  for (Peer* p : inTabOrder) {
    if (!p->hwnd) continue;
    SetWindowPos(p->hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = p->hwnd;
  }
}

void Win32Driver::SetPeerColor(Peer& peer, Color color) {
  peer.color = color;
  InvalidatePeer(peer);
}

void Win32Driver::FocusPeer(Peer& peer) {
  if (!peer.hwnd) return;
  Peer* form = RootForm(peer);
  form->focus = peer.hwnd;
  if (form->hwnd && GetActiveWindow() == form->hwnd) SetFocus(peer.hwnd);
}

void Win32Driver::FlushPainting() {
  for (Peer* form : FormPeers()) {
    if (form->hwnd && IsWindowVisible(form->hwnd)) RedrawWindow(form->hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  GdiFlush();
}

// ---- Forms' and panels' windows ----

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  Peer* peer = PeerOf(hwnd);
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintContainer(hwnd, *peer);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      m->itemHeight = kLineHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      Peer* child = PeerOf(d->hwndItem);
      if (!child) break;
      if (child->kind == PeerKind::kButton) DrawButton(*child, *d);
      if (child->kind == PeerKind::kCheckList) DrawCheckListItem(*child, *d);
      return TRUE;
    }
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      if (from && HIWORD(wp) == BN_CLICKED) {
        Peer* child = PeerOf(from);
        if (child && child->kind == PeerKind::kButton) {
          Button* button = static_cast<Button*>(child->owner);
          Guarded([button] { button->Click(); });
        }
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      pressed = HitWindowless(*peer, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      if (peer->kind == PeerKind::kForm && !GetNextDlgTabItem(hwnd, nullptr, FALSE)) SetFocus(hwnd);
      return 0;
    }
    case WM_LBUTTONUP: {
      Peer* hit = HitWindowless(*peer, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      if (hit && hit == pressed) {
        pressed = nullptr;
        Control* control = hit->owner;
        Guarded([control] { control->Click(); });
      }
      pressed = nullptr;
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(hwnd, &pt);
        Peer* hit = HitWindowless(*peer, pt.x, pt.y);
        if (hit && hit->kind == PeerKind::kLabel && static_cast<Label*>(hit->owner)->IsLinkStyle()) {
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
      }
      break;
    default:
      break;
  }
  if (peer->kind == PeerKind::kForm) return FormProc(hwnd, *peer, msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterWindowClasses() {
  static bool done = false;
  if (done) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ContainerProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program's icon, when it has one
  wc.lpszClassName = kFormClass;
  wc.style = CS_DBLCLKS;
  if (!RegisterClassExW(&wc)) throw std::runtime_error("cannot register the window class of forms");
  wc.hIcon = nullptr;
  wc.lpszClassName = kPanelClass;
  if (!RegisterClassExW(&wc)) throw std::runtime_error("cannot register the window class of panels");
  done = true;
}

}  // namespace tarvik::ui
