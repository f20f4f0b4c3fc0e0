#pragma once
// What the neutral widget layer asks of the toolkit behind it. Each backend folder
// (fltk/ today, win32/ later) implements these functions and defines Peer, its side of a
// control. Only the layer's own .cpp files include this header.

#include <string>
#include <vector>

#include "ui/control.h"

namespace tarvik::ui {

class Bevel;
class Button;
class CheckListBox;
class Form;
class Image;
class Label;
class Panel;

// The toolkit's side of each kind of control.
PeerPtr MakeFormPeer(Form* owner);
PeerPtr MakeLabelPeer(Label* owner);
PeerPtr MakeButtonPeer(Button* owner);
PeerPtr MakePanelPeer(Panel* owner);
PeerPtr MakeImagePeer(Image* owner);
PeerPtr MakeBevelPeer();
PeerPtr MakeCheckListPeer(CheckListBox* owner);

// A control's peer in the tree and on screen.
void AdoptPeer(Peer& parent, Peer& child);                 // child's widget goes inside parent's
void PlacePeer(Peer& peer, int x, int y, int w, int h);   // x, y in the form's client area
void DamagePeerArea(Peer& peer);  // the area it covers now is painted anew, what lies below too
void InvalidatePeer(Peer& peer);  // the control is painted anew (its area, on a form)
void RedrawPeer(Peer& peer);
void ShowPeer(Peer& peer, bool visible);
// The keyboard's Tab walk among a parent's children follows this order.
void OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder);
void SetPeerColor(Peer& peer, Color color);
void FocusPeer(Peer& peer);
// Paints everything that waits for painting, at once.
void FlushPainting();

// Text in the layout's font.
void UseFont(bool bold);
int TextWidth(const std::string& text);  // in the font last chosen with UseFont

// The first screen's area.
void ScreenArea(int* x, int* y, int* w, int* h);

// The check list's scrolling, which the toolkit side keeps.
int ListTop(const Peer& peer);
void ListSetTop(Peer& peer, int top);
int ListFullRows(const Peer& peer);  // items that fit the list's height, at least 1
void ListLayout(Peer& peer);         // after items or the item height changed
void ListEnsureVisible(Peer& peer, int index);

// Characters as the toolkit reads and shows a text, for finding an item by a letter typed:
// the first character of a text (0 for an empty one), and a character in lower case.
char32_t FirstCharacter(const std::string& text);
char32_t LowerCase(char32_t ch);

// Runs a handler that the toolkit called; an error leaving it goes to the error box.
void Guarded(const std::function<void()>& handler);

// Where a button's picture and caption go, for a button at x, y of w x h: side by side,
// 4 pixels apart, centred as one block; pressed, both move one pixel down and right.
struct ButtonFace {
  int glyphLeft = 0, glyphTop = 0;
  int textLeft = 0, textTop = 0;
};
ButtonFace LayOutButtonFace(int x, int y, int w, int h, int glyphW, int glyphH, int textW, bool hasText, bool down);

// A caption as shown: "&&" becomes "&", a lone "&" (an accelerator mark) is dropped.
std::string ShownText(const std::string& caption);
// The text's lines, wrapped at spaces to width when width > 0, split at line feeds always.
std::vector<std::string> TextLines(const std::string& text, int width);

}  // namespace tarvik::ui
