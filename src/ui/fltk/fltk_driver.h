#pragma once
// The widget layer's driver on FLTK and X11. Only the files of this folder include it; each
// group of calls is defined in the file named above it.

#include "ui/driver.h"
#include "ui/fltk/x11.h"

namespace tarvik::ui {

class FltkDriver final : public Driver {
 public:
  // fltk_application.cpp: the display, the events, the message box, the desktop.
  void Connect() override;
  void HandlePendingEvents() override;
  bool HandleEvents(double seconds) override;
  void After(double seconds, std::function<void()> action) override;
  void ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) override;
  bool ShowQuestionBox(Form* owner, const std::string& title, const std::string& text) override;
  DialogAnswer AskQuestionBox(Form* owner, const std::string& title, const std::string& text) override;
  SystemMetrics& Metrics() override { return metrics_; }
  FolderChooser& Folders() override;

  // fltk_drawing.cpp: widgets in the tree and on screen, text.
  void DestroyPeer(Peer* peer) override;
  void AdoptPeer(Peer& parent, Peer& child) override;
  void PlacePeer(Peer& peer, int x, int y, int w, int h) override;
  void DamagePeerArea(Peer& peer) override;
  void InvalidatePeer(Peer& peer) override;
  void RedrawPeer(Peer& peer) override;
  void ShowPeer(Peer& peer, bool visible) override;
  void EnablePeer(Peer& peer, bool enabled) override;
  void OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder) override;
  void SetPeerColor(Peer& peer, Color color) override;
  void FocusPeer(Peer& peer) override;
  void FlushPainting() override;
  void ScreenArea(int* x, int* y, int* w, int* h) override;
  void UseFont(bool bold) override;
  int TextWidth(const std::string& text) override;

  // fltk_widgets.cpp
  int ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) override;
  PeerPtr MakeLabelPeer(Label* owner) override;
  PeerPtr MakeButtonPeer(Button* owner) override;
  PeerPtr MakePanelPeer(Panel* owner) override;
  PeerPtr MakeImagePeer(Image* owner) override;
  PeerPtr MakeBevelPeer() override;

  // fltk_check_list_box.cpp
  PeerPtr MakeCheckListPeer(CheckListBox* owner) override;
  int ListTop(const Peer& peer) override;
  void ListSetTop(Peer& peer, int top) override;
  int ListFullRows(const Peer& peer) override;
  void ListLayout(Peer& peer) override;
  char32_t FirstCharacter(const std::string& text) override;
  char32_t LowerCase(char32_t ch) override;

  // fltk_form.cpp: the window and what the window manager is told of it.
  PeerPtr MakeFormPeer(Form* owner) override;
  void ApplyCaption(Form& form) override;
  void ApplyBorderStyle(Form& form) override;
  void ApplyStayOnTop(Form& form) override;
  void ApplyFrameHints(Form& form) override;
  void SetIcon(Form& form, const Picture& icon) override;
  void SetWindowClass(Form& form, const std::string& name) override;
  void SetDialogKeys(Form& form, bool on) override;
  void PlaceFormWindow(Form& form) override;
  void OuterSize(const Form& form, int* w, int* h) override;
  void ShowFormWindow(Form& form) override;
  void HideFormWindow(Form& form) override;
  bool FormWindowShowing(const Form& form) override;
  void BeginModal(Form& form) override;
  void EndModal(Form& form) override;
  std::uintptr_t NativeWindowId(const Form& form) override;
  bool IsOnScreen(const Form& form) override;
  bool IsStayOnTopOnScreen(const Form& form) override;

  // fltk_picture.cpp
  std::shared_ptr<PictureData> PictureFromXpm(const char* const* xpm) override;
  std::shared_ptr<PictureData> PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) override;
  int PictureWidth(const PictureData& data) override;
  int PictureHeight(const PictureData& data) override;

 private:
  X11SystemMetrics metrics_;
};

// The folder chooser of this desktop (fltk_folder_chooser.cpp).
FolderChooser& NativeFolderChooser();

}  // namespace tarvik::ui
