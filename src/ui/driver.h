#pragma once
// What the neutral widget layer asks of the toolkit behind it. The controls in this folder
// hold every rule (where a window is centred, what a click or a key does, how a long item
// text is cut, what a control looks like); a backend folder implements this interface and
// only does the platform's part: make a widget, place it, measure text, wait for events,
// show a window, and draw the canvas's primitives (canvas.h) that paint.cpp composes the
// controls from. Each backend also defines Peer, its side of a control, and CurrentDriver().
// Only the layer's own .cpp files include this header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/folder_chooser.h"
#include "ui/system_metrics.h"

namespace tarvik::ui {

class Bevel;
class Button;
class CheckListBox;
class Form;
class Image;
class Label;
class Panel;
class Picture;
struct PictureData;
enum class DialogIcon;
enum class DialogAnswer;

class Driver {
 public:
  virtual ~Driver() = default;

  // ---- The display and its events ----
  // Connects to the display; throws std::runtime_error saying why it can't.
  virtual void Connect() = 0;
  // Handles the events that are waiting, then returns.
  virtual void HandlePendingEvents() = 0;
  // Waits up to seconds for events and handles those that came. False once the program has
  // been told to quit; the request is left for the loops outside.
  virtual bool HandleEvents(double seconds) = 0;
  // Runs action once, after seconds, from the message loop (through Guarded).
  virtual void After(double seconds, std::function<void()> action) = 0;
  // The desktop's services besides message boxes: its measures and its folder chooser.
  virtual SystemMetrics& Metrics() = 0;
  virtual FolderChooser& Folders() = 0;
  // The one way this backend shows a message box: modal, one OK button, returning when it is
  // dismissed; over owner, or the screen's centre without one.
  virtual void ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) = 0;
  // A question box: Yes and No, No the default; true for Yes.
  virtual bool ShowQuestionBox(Form* owner, const std::string& title, const std::string& text) = 0;
  // The same with Yes, No and Cancel, returning the answer.
  virtual DialogAnswer AskQuestionBox(Form* owner, const std::string& title, const std::string& text) = 0;
  // A popup menu of these captions with its top-left corner at x, y of the control's own
  // area, modal until a command is chosen or the menu is dismissed: the chosen index, or -1.
  virtual int ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) = 0;

  // ---- The toolkit's side of each kind of control ----
  virtual PeerPtr MakeFormPeer(Form* owner) = 0;
  virtual PeerPtr MakeLabelPeer(Label* owner) = 0;
  virtual PeerPtr MakeButtonPeer(Button* owner) = 0;
  virtual PeerPtr MakePanelPeer(Panel* owner) = 0;
  virtual PeerPtr MakeImagePeer(Image* owner) = 0;
  virtual PeerPtr MakeBevelPeer() = 0;
  virtual PeerPtr MakeCheckListPeer(CheckListBox* owner) = 0;
  // Takes the widget off its parent and deletes both.
  virtual void DestroyPeer(Peer* peer) = 0;

  // ---- A control's peer in the tree and on screen ----
  virtual void AdoptPeer(Peer& parent, Peer& child) = 0;  // child's widget goes inside parent's
  virtual void PlacePeer(Peer& peer, int x, int y, int w, int h) = 0;  // x, y in the form's client area
  // The area it covers now is painted anew, what lies below too.
  virtual void DamagePeerArea(Peer& peer) = 0;
  virtual void InvalidatePeer(Peer& peer) = 0;  // the control is painted anew (its area, on a form)
  virtual void RedrawPeer(Peer& peer) = 0;
  virtual void ShowPeer(Peer& peer, bool visible) = 0;
  // A disabled control takes no pointer or keyboard input and is drawn greyed.
  virtual void EnablePeer(Peer& peer, bool enabled) = 0;
  // The keyboard's Tab walk among a parent's children follows this order.
  virtual void OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder) = 0;
  virtual void SetPeerColor(Peer& peer, Color color) = 0;
  virtual void FocusPeer(Peer& peer) = 0;
  // Paints everything that waits for painting, at once.
  virtual void FlushPainting() = 0;

  // ---- Text in the layout's font ----
  virtual void UseFont(bool bold) = 0;
  virtual int TextWidth(const std::string& text) = 0;  // in the font last chosen with UseFont
  // Characters as the toolkit reads and shows a text, for finding an item by a letter typed:
  // the first character of a text (0 for an empty one), and a character in lower case.
  virtual char32_t FirstCharacter(const std::string& text) = 0;
  virtual char32_t LowerCase(char32_t ch) = 0;

  // The first screen's area.
  virtual void ScreenArea(int* x, int* y, int* w, int* h) = 0;

  // ---- The check list's scrolling, which the toolkit side keeps ----
  virtual int ListTop(const Peer& peer) = 0;
  virtual void ListSetTop(Peer& peer, int top) = 0;  // top is within 0 and the last full page
  virtual int ListFullRows(const Peer& peer) = 0;    // items that fit the list's height, at least 1
  virtual void ListLayout(Peer& peer) = 0;           // after items or the item height changed

  // ---- A form's window; the form's own state (caption, styles, owner) is read from it ----
  virtual void ApplyCaption(Form& form) = 0;
  virtual void ApplyBorderStyle(Form& form) = 0;
  virtual void ApplyStayOnTop(Form& form) = 0;
  // What the window manager is told of the frame and the owner.
  virtual void ApplyFrameHints(Form& form) = 0;
  virtual void SetIcon(Form& form, const Picture& icon) = 0;
  virtual void SetWindowClass(Form& form, const std::string& name) = 0;
  virtual void SetDialogKeys(Form& form, bool on) = 0;
  // Moves the window to the form's place and gives it the form's client size.
  virtual void PlaceFormWindow(Form& form) = 0;
  // The size of the window with its frame, for the form's client size.
  virtual void OuterSize(const Form& form, int* w, int* h) = 0;
  // Shows the window, brings it to the front and paints it before returning.
  virtual void ShowFormWindow(Form& form) = 0;
  virtual void HideFormWindow(Form& form) = 0;
  virtual bool FormWindowShowing(const Form& form) = 0;
  // Other windows take no input from BeginModal until EndModal.
  virtual void BeginModal(Form& form) = 0;
  virtual void EndModal(Form& form) = 0;
  virtual std::uintptr_t NativeWindowId(const Form& form) = 0;
  virtual bool IsOnScreen(const Form& form) = 0;
  virtual bool IsStayOnTopOnScreen(const Form& form) = 0;

  // ---- Pictures ----
  // Throw std::runtime_error when the data can't be read.
  virtual std::shared_ptr<PictureData> PictureFromXpm(const char* const* xpm) = 0;
  virtual std::shared_ptr<PictureData> PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) = 0;
  virtual int PictureWidth(const PictureData& data) = 0;
  virtual int PictureHeight(const PictureData& data) = 0;
};

// The running toolkit's driver, made on first use and kept for the process; each backend
// folder defines it.
Driver& CurrentDriver();

}  // namespace tarvik::ui
