#pragma once
// The widget layer's driver on Win32. Only the files of this folder include it; the calls
// are grouped by the file that defines them.

#include "ui/driver.h"
#include "ui/win32/win32_desktop.h"

namespace tarvik::ui {

class Win32Driver final : public Driver {
 public:
  // win32_controls.cpp: windows in the tree and on screen, the layout's font.
  void AdoptPeer(Peer& parent, Peer& child) override;
  void DamagePeerArea(Peer& peer) override;
  void DestroyPeer(Peer* peer) override;
  void FlushPainting() override;
  void FocusPeer(Peer& peer) override;
  void InvalidatePeer(Peer& peer) override;
  void OrderChildPeers(Peer& parent, const std::vector<Peer*>& inTabOrder) override;
  void PlacePeer(Peer& peer, int x, int y, int w, int h) override;
  void RedrawPeer(Peer& peer) override;
  void ScreenArea(int* x, int* y, int* w, int* h) override;
  void SetPeerColor(Peer& peer, Color color) override;
  void ShowPeer(Peer& peer, bool visible) override;
  void EnablePeer(Peer& peer, bool enabled) override;
  int TextWidth(const std::string& text) override;
  void UseFont(bool bold) override;
  int ShowPopupMenu(Peer& over, int x, int y, const std::vector<std::string>& captions) override;

  // win32_widgets.cpp: the controls that are windows of their own, and those painted by
  // their parent.
  PeerPtr MakeBevelPeer() override;
  PeerPtr MakeButtonPeer(Button* owner) override;
  PeerPtr MakeImagePeer(Image* owner) override;
  PeerPtr MakeLabelPeer(Label* owner) override;
  PeerPtr MakePanelPeer(Panel* owner) override;

  // win32_check_list_box.cpp: the list box keeps the scrolling.
  char32_t FirstCharacter(const std::string& text) override;
  char32_t LowerCase(char32_t ch) override;
  PeerPtr MakeCheckListPeer(CheckListBox* owner) override;
  int ListFullRows(const Peer& peer) override;
  void ListLayout(Peer& peer) override;
  void ListSetTop(Peer& peer, int top) override;
  int ListTop(const Peer& peer) override;

  // win32_form.cpp: a form's window, its styles and modality.
  void ApplyBorderStyle(Form& form) override;
  void ApplyCaption(Form& form) override;
  void ApplyFrameHints(Form& form) override;
  void ApplyStayOnTop(Form& form) override;
  void BeginModal(Form& form) override;
  void EndModal(Form& form) override;
  bool FormWindowShowing(const Form& form) override;
  void HideFormWindow(Form& form) override;
  bool IsOnScreen(const Form& form) override;
  bool IsStayOnTopOnScreen(const Form& form) override;
  PeerPtr MakeFormPeer(Form* owner) override;
  std::uintptr_t NativeWindowId(const Form& form) override;
  void OuterSize(const Form& form, int* w, int* h) override;
  void PlaceFormWindow(Form& form) override;
  void SetDialogKeys(Form& form, bool on) override;
  void SetIcon(Form& form, const Picture& icon) override;
  void SetWindowClass(Form& form, const std::string& name) override;
  void ShowFormWindow(Form& form) override;

  // win32_application.cpp: COM, the message queue and timers.
  void After(double seconds, std::function<void()> action) override;
  void Connect() override;
  bool HandleEvents(double seconds) override;
  void HandlePendingEvents() override;

  // win32_desktop.cpp: the system's message box, metrics and folder chooser.
  FolderChooser& Folders() override;
  SystemMetrics& Metrics() override { return metrics_; }
  void ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) override;
  bool ShowQuestionBox(Form* owner, const std::string& title, const std::string& text) override;
  DialogAnswer AskQuestionBox(Form* owner, const std::string& title, const std::string& text) override;

  // win32_picture.cpp: DIB sections.
  int PictureHeight(const PictureData& data) override;
  int PictureWidth(const PictureData& data) override;
  std::shared_ptr<PictureData> PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) override;
  std::shared_ptr<PictureData> PictureFromXpm(const char* const* xpm) override;

 private:
  Win32SystemMetrics metrics_;
};

// The folder chooser of this desktop (win32_folder_chooser.cpp).
FolderChooser& NativeFolderChooser();

}  // namespace tarvik::ui
