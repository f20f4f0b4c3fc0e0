#pragma once
// The Win32 side of the widget layer. Only the files of this folder include it.
//
// Forms, panels, buttons and the check list are windows of their own; labels, pictures and
// bevels are not: their parent (the form or a panel) paints them in its own area and hands
// them the mouse clicks that land on them, as the classic toolkit did with its graphic
// controls. So a transparent label over a picture shows the picture through it.

#include <windows.h>

#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"
#include "ui/guarded.h"
#include "ui/layout.h"
#include "ui/win32/win32_driver.h"

namespace tarvik::ui {

enum class PeerKind { kForm, kPanel, kLabel, kButton, kCheckList, kImage, kBevel };

struct Peer {
  Peer(PeerKind k, Control* o) : kind(k), owner(o) {}
  PeerKind kind;
  Control* owner;                // null for the bevel, which has no state of its own
  HWND hwnd = nullptr;           // null for the controls their parent paints
  Peer* parent = nullptr;
  std::vector<Peer*> children;   // in the order they were created
  int x = 0, y = 0, w = 0, h = 0;  // in the form's client area (a form: 0, 0 and its client size)
  bool visible = true;
  Color color = clBtnFace;
  // Forms only.
  bool dialogKeys = false;       // Esc and Enter close the window
  HWND focus = nullptr;          // the control that gets the keyboard when the form is active
  HICON icon = nullptr;
  std::vector<HWND> disabledWhileModal;  // the windows a modal form took the input from

  bool Windowed() const { return hwnd != nullptr; }
  bool IsContainer() const { return kind == PeerKind::kForm || kind == PeerKind::kPanel; }
};

// The peer a window of ours belongs to, or null.
Peer* PeerOf(HWND hwnd);
// The nearest container up from the peer (itself when it is one) that has a window.
Peer* ContainerOf(Peer& peer);
// The peer's rectangle in the client area of its container's window.
RECT RectInContainer(const Peer& peer);

COLORREF ToColorRef(Color c);
// The program's text (bytes in the ANSI code page) as the wide API wants it.
std::wstring Wide(const std::string& text);

// The layout's font: 8-point "MS Sans Serif", or the system's dialog font where it is
// missing; plain, bold or underlined (the links); never smoothed, as the classic face is not.
HFONT LayoutFont(bool bold, bool underline = false);
// Registers the window classes and makes the fonts; the driver's Connect calls it.
void RegisterWindowClasses();
extern const wchar_t kFormClass[];
extern const wchar_t kPanelClass[];

// Draws a control that has no window of its own into dc, at its rectangle in the container.
void PaintWindowless(HDC dc, Peer& peer);
// The classic three-dimensional frame lines.
void DrawFrame(HDC dc, int x, int y, int w, int h, Color topLeft, Color bottomRight);
void FillSolid(HDC dc, int x, int y, int w, int h, Color color);
// Lines of text from the top-left corner x, y, one per kLineHeight, in the font selected,
// each line exactly as wide as TextWidth measures it in that font.
void DrawLines(HDC dc, const std::vector<std::string>& lines, int x, int y);

// The canvas over a device context, for one painting of a control.
class DcCanvas : public Canvas {
 public:
  explicit DcCanvas(HDC dc) : dc_(dc) {}
  int Line() const override { return 1; }  // the system scales a window as a whole
  void Fill(int x, int y, int w, int h, Color color) override;
  void Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) override;
  void FocusRect(int x, int y, int w, int h, Color ink, Color paper) override;
  void Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
            TextFont font) override;
  void DrawPicture(const Picture& picture, int x, int y) override;

 private:
  HDC dc_;
};

// What a form's or a panel's window does with the messages of the controls on it.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The owner-drawn controls: a button and the check list draw themselves here.
void DrawButton(Peer& peer, const DRAWITEMSTRUCT& item);
void DrawCheckListItem(Peer& peer, const DRAWITEMSTRUCT& item);
// Makes the check list's window on parent (its messages go through the list's own rules).
HWND CreateCheckListWindow(Peer& peer, HWND parent);
// The window of a form, made when the form's peer is; what it does beyond a container.
HWND CreateFormWindow(Peer& peer);
LRESULT FormProc(HWND hwnd, Peer& peer, UINT msg, WPARAM wp, LPARAM lp);
// Every form's peer alive, oldest first.
const std::vector<Peer*>& FormPeers();
void ForgetFormPeer(Peer* peer);

// Dispatches one message of the queue with the keyboard rules of our windows: Tab among
// the controls, key releases to the form's handler, Esc and Enter for message dialogs.
void DispatchOne(MSG& msg);

}  // namespace tarvik::ui
