#pragma once
// A driver and a canvas that show nothing and keep what they were asked, so that the
// layer's own rules (layout, keys, what a control paints and in what order) are tested
// without a display. Test code: the program a test links them into has no toolkit, and
// CurrentDriver() is this driver.

#include <ostream>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/driver.h"

namespace tarvik::ui::testing {

// One call on the canvas, with what the call names (the rest stays as it is).
struct PaintCall {
  std::string op;  // "fill", "frame", "focus", "text", "picture"
  int x = 0, y = 0, w = 0, h = 0;
  Color a, b;        // fill's and text's colour, frame's two, focus ink and paper
  std::string text;  // a text's
  TextPlace place = TextPlace::kTop;
  bool clip = false;
  TextFont font;
  bool operator==(const PaintCall&) const = default;
};
std::ostream& operator<<(std::ostream& os, const PaintCall& call);
PaintCall FillCall(int x, int y, int w, int h, Color color);
PaintCall FrameCall(int x, int y, int w, int h, Color topLeft, Color bottomRight);
PaintCall FocusCall(int x, int y, int w, int h, Color ink, Color paper);
PaintCall TextCall(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip = false,
                   TextFont font = {});
PaintCall PictureCall(int x, int y, int w, int h);

class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(int line = 1) : line_(line) {}
  int Line() const override { return line_; }
  void Fill(int x, int y, int w, int h, Color color) override;
  void Frame(int x, int y, int w, int h, Color topLeft, Color bottomRight) override;
  void FocusRect(int x, int y, int w, int h, Color ink, Color paper) override;
  void Text(int x, int y, int w, int h, const std::string& text, Color color, TextPlace place, bool clip,
            TextFont font) override;
  void DrawPicture(const Picture& picture, int x, int y) override;

  std::vector<PaintCall> calls;

 private:
  int line_;
};

// Every text is kCharWidth pixels a byte wide; the screen is kScreenW x kScreenH, and a
// window's frame adds kFrameW to its width and kFrameH to its height.
class RecordingDriver : public Driver {
 public:
  static constexpr int kCharWidth = 6;
  static constexpr int kScreenW = 1280, kScreenH = 1024;
  static constexpr int kFrameW = 8, kFrameH = 34;

  // Runs once a wait of a modal loop, with the form waited for: a test answers it there.
  std::function<void(Form& form)> onModalWait;
  // The popup menus asked for: where, in the control's area, and their captions.
  struct Menu {
    int x = 0, y = 0;
    std::vector<std::string> captions;
  };
  std::vector<Menu> menus;
  int menuAnswer = -1;

  void Connect() override {}
  void HandlePendingEvents() override {}
  bool HandleEvents(double seconds) override;
  void After(double, std::function<void()> action) override { action(); }
  SystemMetrics& Metrics() override;
  FolderChooser& Folders() override;
  void ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) override;
  bool ShowQuestionBox(Form*, const std::string&, const std::string&) override { return false; }
  DialogAnswer AskQuestionBox(Form* owner, const std::string& title, const std::string& text) override;
  int ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) override;

  PeerPtr MakeFormPeer(Form* owner) override;
  PeerPtr MakeLabelPeer(Label* owner) override;
  PeerPtr MakeButtonPeer(Button* owner) override;
  PeerPtr MakePanelPeer(Panel* owner) override;
  PeerPtr MakeImagePeer(Image* owner) override;
  PeerPtr MakeBevelPeer() override;
  PeerPtr MakeCheckListPeer(CheckListBox* owner) override;
  void DestroyPeer(Peer* peer) override;

  void AdoptPeer(Peer&, Peer&) override {}
  void PlacePeer(Peer& peer, int x, int y, int w, int h) override;
  void DamagePeerArea(Peer&) override {}
  void InvalidatePeer(Peer&) override {}
  void RedrawPeer(Peer&) override {}
  void ShowPeer(Peer&, bool) override {}
  void EnablePeer(Peer&, bool) override {}
  void OrderChildPeers(Peer&, const std::vector<Peer*>&) override {}
  void SetPeerColor(Peer&, Color) override {}
  void FocusPeer(Peer&) override {}
  void FlushPainting() override {}

  void UseFont(bool) override {}
  int TextWidth(const std::string& text) override { return kCharWidth * static_cast<int>(text.size()); }
  char32_t FirstCharacter(const std::string& text) override;
  char32_t LowerCase(char32_t ch) override;
  void ScreenArea(int* x, int* y, int* w, int* h) override;

  int ListTop(const Peer& peer) override;
  void ListSetTop(Peer& peer, int top) override;
  int ListFullRows(const Peer& peer) override;
  void ListLayout(Peer&) override {}

  void ApplyCaption(Form&) override {}
  void ApplyBorderStyle(Form&) override {}
  void ApplyStayOnTop(Form&) override {}
  void ApplyFrameHints(Form&) override {}
  void SetIcon(Form&, const Picture&) override {}
  void SetWindowClass(Form&, const std::string&) override {}
  void SetDialogKeys(Form&, bool) override {}
  void PlaceFormWindow(Form&) override {}
  void OuterSize(const Form& form, int* w, int* h) override;
  void ShowFormWindow(Form& form) override;
  void HideFormWindow(Form& form) override;
  bool FormWindowShowing(const Form& form) override;
  void BeginModal(Form& form) override { modal_.push_back(&form); }
  void EndModal(Form&) override { modal_.pop_back(); }
  std::uintptr_t NativeWindowId(const Form&) override { return 0; }
  bool IsOnScreen(const Form& form) override { return FormWindowShowing(form); }
  bool IsStayOnTopOnScreen(const Form&) override { return false; }

  std::shared_ptr<PictureData> PictureFromXpm(const char* const* xpm) override;
  std::shared_ptr<PictureData> PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) override;
  int PictureWidth(const PictureData& data) override;
  int PictureHeight(const PictureData& data) override;

 private:
  std::vector<Form*> modal_;
};

RecordingDriver& Recorder();

}  // namespace tarvik::ui::testing
