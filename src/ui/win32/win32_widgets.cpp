// The Win32 controls behind the widgets: buttons (owner-drawn, with or without a picture),
// the panel, and the controls their parent paints (labels, pictures, bevels).

#include "platform/win32/ansi_names.h"
#include "ui/widgets.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_picture.h"

namespace tarvik::ui {

PeerPtr Win32Driver::MakeLabelPeer(Label* owner) { return PeerPtr(new Peer(PeerKind::kLabel, owner)); }
PeerPtr Win32Driver::MakeImagePeer(Image* owner) { return PeerPtr(new Peer(PeerKind::kImage, owner)); }
PeerPtr Win32Driver::MakeBevelPeer() { return PeerPtr(new Peer(PeerKind::kBevel, nullptr)); }
PeerPtr Win32Driver::MakePanelPeer(Panel* owner) { return PeerPtr(new Peer(PeerKind::kPanel, owner)); }
PeerPtr Win32Driver::MakeButtonPeer(Button* owner) { return PeerPtr(new Peer(PeerKind::kButton, owner)); }

void DrawButton(Peer& peer, const DRAWITEMSTRUCT& item) {
  auto* owner = static_cast<Button*>(peer.owner);
  HDC dc = item.hDC;
  bool down = (item.itemState & ODS_SELECTED) != 0;
  bool focused = (item.itemState & ODS_FOCUS) != 0;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  int X = item.rcItem.left, Y = item.rcItem.top;
  int W = item.rcItem.right - X, H = item.rcItem.bottom - Y;
  FillSolid(dc, X, Y, W, H, clBtnFace);
  if (focused) {  // the button with the keyboard has a black outline, as the default button
    DrawFrame(dc, X, Y, W, H, clWindowText, clWindowText);
    ++X, ++Y, W -= 2, H -= 2;
  }
  if (down) {
    DrawFrame(dc, X, Y, W, H, clBtnShadow, clBtnShadow);
  } else {
    DrawFrame(dc, X, Y, W, H, clBtnHighlight, cl3DDkShadow);
    DrawFrame(dc, X + 1, Y + 1, W - 2, H - 2, clBtnFace, clBtnShadow);
  }
  int x0 = item.rcItem.left, y0 = item.rcItem.top;
  ButtonFace face = LayOutButton(*owner, x0, y0, item.rcItem.right - x0, item.rcItem.bottom - y0, down);
  if (!owner->Glyph().Empty()) DrawPicture(dc, owner->Glyph(), face.glyphLeft, face.glyphTop);
  SelectObject(dc, LayoutFont(false));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(disabled ? clBtnShadow : clWindowText));
  DrawLines(dc, {face.text}, face.textLeft, face.textTop);
  if (focused) {
    RECT r{x0 + 4, y0 + 4, item.rcItem.right - 4, item.rcItem.bottom - 4};
    SetTextColor(dc, ToColorRef(clWindowText));
    SetBkColor(dc, ToColorRef(clBtnFace));
    DrawFocusRect(dc, &r);
  }
}

// Captions are ANSI text: the code page's ellipsis where it has one (0x85 in the Western ones).
std::string Ellipsis() { return win32::ToAnsi(L"\u2026").value_or("..."); }

}  // namespace tarvik::ui
