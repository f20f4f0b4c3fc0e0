#pragma once
// A top-level window.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/control.h"
#include "ui/picture.h"

namespace tarvik::ui {

enum class BorderStyle {
  bsSingle,  // caption bar, fixed size, system menu and minimise, no maximise
  bsDialog,  // caption bar, fixed size, no minimise or maximise
  bsNone,    // no border and no caption bar
};

enum class FormStyle { fsNormal, fsStayOnTop };
enum class FormPosition { poDesigned, poScreenCenter };

// Key codes as the handlers see them.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyReturn = 13;

class Form : public Control {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  BorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(BorderStyle style);
  // Switchable while the window is on screen.
  FormStyle GetFormStyle() const { return formStyle_; }
  void SetFormStyle(FormStyle style);
  void SetPosition(FormPosition position) { position_ = position; }
  void SetColor(Color color);
  void SetIcon(const Picture& icon);
  // The window this one belongs to (a dialog's main window): the window manager keeps it
  // above its owner and gives it a dialog's frame. None by default.
  void SetOwner(Form* owner);
  Form* Owner() const { return owner_; }
  // The class name the display server and window tools know the window by.
  void SetWindowClass(const std::string& name);
  // Esc and Enter dismiss the window, as they do a message dialog.
  void SetDialogKeys(bool on);

  int ClientWidth() const { return Control::Width(); }
  int ClientHeight() const { return Control::Height(); }
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  void SetClientSize(int w, int h);
  // The outer size: the client area and the frame this program draws itself. On X11 the
  // window manager draws the frame outside the window, so the outer size is the client size.
  int Width() const override;
  int Height() const override;
  // Left and top are the window's place on the screen: where it was put, or where the user
  // (through the window manager) has moved it since.
  void SetBounds(int left, int top, int width, int height) override;
  // The display server reports the window at a new place; the toolkit's window calls it.
  void WindowMoved(int left, int top);

  // Shows the window (placing it first if it was never shown) and brings it to the front.
  void Show();
  void Hide();
  // Closing a form hides it and marks it closed; closing the main form ends the message loop.
  // OnCloseQuery, when set, may refuse it by returning false: the form stays as it is.
  void Close();
  std::function<bool(Form*)> OnCloseQuery;
  bool Showing() const;
  bool Closed() const { return closed_; }
  // Shows the window modally: other windows take no input until it is closed.
  void ShowModal();

  // A key released while the window has the keyboard: (form, key code, shift state).
  std::function<void(Form*, int key, unsigned shift)> OnKeyUp;
  // Delivers a key release as the keyboard would; returns whether the window took it.
  bool SendKeyUp(int key);

  // The window as the system knows it (an X window id, a window handle); 0 before it is shown.
  std::uintptr_t NativeWindowId() const;
  // Whether the display server has the window mapped and viewable.
  bool IsOnScreen() const;
  // Whether the display server was asked to keep the window above others.
  bool IsStayOnTopOnScreen() const;

  // Every form alive, oldest first; tests find dialogs by caption with it.
  static std::vector<Form*> AllForms();
  static Form* FindByCaption(const std::string& caption);

 private:
  void ApplyFormStyle();
  void ApplyBorderHints();

  std::string caption_;
  BorderStyle borderStyle_ = BorderStyle::bsSingle;
  FormStyle formStyle_ = FormStyle::fsNormal;
  FormPosition position_ = FormPosition::poDesigned;
  bool placed_ = false;
  bool closed_ = false;
  Picture icon_;
  Form* owner_ = nullptr;
};

}  // namespace tarvik::ui
