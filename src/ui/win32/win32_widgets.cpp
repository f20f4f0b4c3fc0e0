// The Win32 controls behind the widgets: buttons (owner-drawn, with or without a picture),
// the panel, and the controls their parent paints (labels, pictures, bevels).

#include "platform/win32/ansi_names.h"
#include "ui/paint.h"
#include "ui/widgets.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

PeerPtr Win32Driver::MakeLabelPeer(Label* owner) { return PeerPtr(new Peer(PeerKind::kLabel, owner)); }
PeerPtr Win32Driver::MakeImagePeer(Image* owner) { return PeerPtr(new Peer(PeerKind::kImage, owner)); }
PeerPtr Win32Driver::MakeBevelPeer() { return PeerPtr(new Peer(PeerKind::kBevel, nullptr)); }
PeerPtr Win32Driver::MakePanelPeer(Panel* owner) { return PeerPtr(new Peer(PeerKind::kPanel, owner)); }
PeerPtr Win32Driver::MakeButtonPeer(Button* owner) { return PeerPtr(new Peer(PeerKind::kButton, owner)); }

void DrawButton(Peer& peer, const DRAWITEMSTRUCT& item) {
  const RECT& r = item.rcItem;
  DcCanvas canvas(item.hDC);
  PaintButton(canvas, *static_cast<Button*>(peer.owner), r.left, r.top, r.right - r.left, r.bottom - r.top,
              {(item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0,
               (item.itemState & ODS_DISABLED) == 0});
}

// Captions are ANSI text: the code page's ellipsis where it has one (0x85 in the Western ones).
std::string Ellipsis() { return win32::ToAnsi(L"\u2026").value_or("..."); }

}  // namespace tarvik::ui
