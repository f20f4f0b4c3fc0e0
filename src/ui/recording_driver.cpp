/*
 * A backend without a screen, for tests: it keeps what the widget layer asks for instead of
 * drawing it. Peers hold a control's place, scroll position and visibility as plain fields, which
 * the query methods read back. RecordingCanvas turns each drawing call into a PaintCall, built by
 * the same functions that are there for building expected calls. User input comes from the test,
 * through onModalWait for modal windows and menuAnswer for popup menus.
 */
#include "ui/recording_driver.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/widgets.h"

namespace tarvik::ui {

// The toolkit's side of a control, as this driver keeps it.
struct Peer {
  // Null for a bevel, whose peer is made without its control.
  Control* owner = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int top = 0;           // a list's first item shown
  bool showing = false;  // a form's window
};

struct PictureData {
  int width = 0, height = 0;
};

// Linking this definition makes the recorder the driver of the whole program, so no other backend
// can be linked beside it.
Driver& CurrentDriver() { return testing::Recorder(); }

std::string Ellipsis() { return "..."; }

namespace testing {

namespace {

std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

class NoMetrics : public SystemMetrics {
 public:
  // The caption is the frame's height less its bottom border, taken to be as thick as one side,
  // half of kFrameW: a frame 6 wide and 28 high would give 25.
  int CaptionHeight() override { return RecordingDriver::kFrameH - RecordingDriver::kFrameW / 2; }
};

class NoChooser : public FolderChooser {
 public:
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::vector<std::string> ChooseFiles(const std::string&, const std::string&, const std::string&,
                                       const std::vector<std::string>&) override {
    return {};
  }
};

PeerPtr NewPeer(Control* owner) {
  PeerPtr peer(new Peer);
  peer->owner = owner;
  return peer;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const PaintCall& call) {
  // A caption might print as: text 4,6 71x13 #000000 "OK" top. The first colour is printed for a
  // picture too, though PictureCall doesn't set it.
  os << call.op << " " << call.x << "," << call.y << " " << call.w << "x" << call.h << " " << Hex(call.a);
  if (call.op == "frame" || call.op == "focus") os << "/" << Hex(call.b);
  if (call.op == "text") {
    os << " \"" << call.text << "\"" << (call.place == TextPlace::kMiddle ? " middle" : " top") << (call.clip ? " clip" : "")
       << (call.font.bold ? " bold" : "") << (call.font.underline ? " underlined" : "");
  }
  return os;
}

namespace {
PaintCall Call(const char* op, int x, int y, int w, int h) {
  PaintCall call;
  call.op = op;
  call.x = x, call.y = y, call.w = w, call.h = h;
  return call;
}
}  // namespace

PaintCall FillCall(int x, int y, int w, int h, Color color) {
  PaintCall call = Call("fill", x, y, w, h);
  call.a = color;
  return call;
}

PaintCall FrameCall(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  PaintCall call = Call("frame", x, y, w, h);
  call.a = topLeft, call.b = bottomRight;
  return call;
}

PaintCall FocusCall(int x, int y, int w, int h, Color ink, Color paper) {
  PaintCall call = Call("focus", x, y, w, h);
  call.a = ink, call.b = paper;
  return call;
}

PaintCall TextCall(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
                   TextFont font) {
  PaintCall call = Call("text", x, y, w, h);
  call.a = color, call.text = text, call.place = place, call.clip = clip, call.font = font;
  return call;
}

PaintCall PictureCall(int x, int y, int w, int h) { return Call("picture", x, y, w, h); }

void RecordingCanvas::Fill(int x, int y, int w, int h, Color color) { calls.push_back(FillCall(x, y, w, h, color)); }

void RecordingCanvas::Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  calls.push_back(FrameCall(x, y, w, h, topLeft, bottomRight));
}

void RecordingCanvas::FocusRect(int x, int y, int w, int h, Color ink, Color paper) {
  calls.push_back(FocusCall(x, y, w, h, ink, paper));
}

void RecordingCanvas::Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
                           TextFont font) {
  calls.push_back(TextCall(x, y, w, h, text, color, place, clip, font));
}

void RecordingCanvas::DrawPicture(const Picture& picture, int x, int y) {
  // Only place and size are kept, so two pictures of the same size give equal records.
  calls.push_back(PictureCall(x, y, picture.Width(), picture.Height()));
}

bool RecordingDriver::HandleEvents(double) {
  if (modal_.empty()) return true;
  // Form::ShowModal calls this until its form is closed, and the return value here is true every
  // time. Without a handler the wait would never end, hence the throw. A handler that leaves the
  // form open is called again on the next round.
  if (!onModalWait) throw std::logic_error("a modal window waits, and the test gives it no answer");
  onModalWait(*modal_.back());
  return true;
}

SystemMetrics& RecordingDriver::Metrics() {
  static NoMetrics metrics;
  return metrics;
}

FolderChooser& RecordingDriver::Folders() {
  static NoChooser chooser;
  return chooser;
}

void RecordingDriver::ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  Application::MessageDialog(owner, title, text, icon);
}

DialogAnswer RecordingDriver::AskQuestionBox(Form* owner, const std::string& title, const std::string& text) {
  return Application::YesNoCancelDialog(owner, title, text);
}

int RecordingDriver::ShowPopupMenu(Peer&, int x, int y, const std::vector<std::string>& captions) {
  menus.push_back({x, y, captions});
  // The answer isn't used up or checked against the captions: each later menu gets it too, until
  // the test changes it.
  return menuAnswer;
}

PeerPtr RecordingDriver::MakeFormPeer(Form* owner) { return NewPeer(owner); }
PeerPtr RecordingDriver::MakeLabelPeer(Label* owner) { return NewPeer(owner); }
PeerPtr RecordingDriver::MakeButtonPeer(Button* owner) { return NewPeer(owner); }
PeerPtr RecordingDriver::MakePanelPeer(Panel* owner) { return NewPeer(owner); }
PeerPtr RecordingDriver::MakeImagePeer(Image* owner) { return NewPeer(owner); }
PeerPtr RecordingDriver::MakeBevelPeer() { return NewPeer(nullptr); }
PeerPtr RecordingDriver::MakeCheckListPeer(CheckListBox* owner) { return NewPeer(owner); }
// Peer is a complete type only inside the backend, so the delete has to be here.
void RecordingDriver::DestroyPeer(Peer* peer) { delete peer; }

void RecordingDriver::PlacePeer(Peer& peer, int x, int y, int w, int h) {
  peer.x = x, peer.y = y, peer.w = w, peer.h = h;
}

char32_t RecordingDriver::FirstCharacter(const std::string& text) {
  // Takes one byte as the character. Without the cast to unsigned char, a byte such as 0xC3 could
  // turn negative and widen to 0xFFFFFFC3.
  return text.empty() ? 0 : static_cast<char32_t>(static_cast<unsigned char>(text[0]));
}

char32_t RecordingDriver::LowerCase(char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch + (U'a' - U'A') : ch; }

void RecordingDriver::ScreenArea(int* x, int* y, int* w, int* h) { *x = 0, *y = 0, *w = kScreenW, *h = kScreenH; }

int RecordingDriver::ListTop(const Peer& peer) { return peer.top; }

void RecordingDriver::ListSetTop(Peer& peer, int top) { peer.top = top; }

int RecordingDriver::ListFullRows(const Peer& peer) {
  // Valid only for peers from MakeCheckListPeer, whose owner really is a CheckListBox.
  const auto* list = static_cast<const CheckListBox*>(peer.owner);
  // Rows cut off at the bottom don't count: 100 pixels inside the edges at 17 a row give 5. A list
  // too low for one row still reports 1.
  return std::max(1, (peer.h - 2 * CheckListBox::kEdge) / list->ItemHeight());
}

void RecordingDriver::OuterSize(const Form& form, int* w, int* h) {
  *w = form.ClientWidth() + kFrameW;
  *h = form.ClientHeight() + kFrameH;
}

void RecordingDriver::ShowFormWindow(Form& form) { form.GetPeer().showing = true; }
void RecordingDriver::HideFormWindow(Form& form) { form.GetPeer().showing = false; }
bool RecordingDriver::FormWindowShowing(const Form& form) { return form.GetPeer().showing; }

std::shared_ptr<PictureData> RecordingDriver::PictureFromXpm(const char* const* xpm) {
  auto data = std::make_shared<PictureData>();
  // An XPM's first string starts with width and height: "16 16 4 1" gives 16 x 16. Nothing after
  // it is read.
  if (std::sscanf(xpm[0], "%d %d", &data->width, &data->height) != 2) throw std::runtime_error("not an XPM picture");
  return data;
}

std::shared_ptr<PictureData> RecordingDriver::PictureFromRgb(int width, int height, std::vector<std::uint8_t>) {
  return std::make_shared<PictureData>(PictureData{width, height});
}

int RecordingDriver::PictureWidth(const PictureData& data) { return data.width; }
int RecordingDriver::PictureHeight(const PictureData& data) { return data.height; }

RecordingDriver& Recorder() {
  // Built on the first call and kept until the program ends, so what one test records or sets is
  // still there for the next unless it is cleared.
  static RecordingDriver driver;
  return driver;
}

}  // namespace testing
}  // namespace tarvik::ui
