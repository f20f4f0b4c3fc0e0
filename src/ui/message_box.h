#pragma once
// The message boxes: a window owned by another, with a title, the text and one OK button.
// Each returns when the user has dismissed the box. They need a window to own them, so they
// belong to the widget layer, not to the platform's services below it.

#include <string>

namespace tarvik {

namespace ui {
class Form;
enum class DialogAnswer;
}

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // No icon: the program's own messages.
  virtual void Show(ui::Form* owner, const std::string& text, const std::string& title) = 0;
  // With the error icon: errors the program did not expect.
  virtual void ShowError(ui::Form* owner, const std::string& text, const std::string& title) = 0;
  // A question with the buttons Yes and No, No the default (Esc and closing the box answer
  // No too): true for Yes.
  virtual bool Ask(ui::Form* owner, const std::string& text, const std::string& title) = 0;
  // A question with Yes, No and Cancel, no icon; closing the box is Cancel.
  virtual ui::DialogAnswer AskYesNoCancel(ui::Form* owner, const std::string& text, const std::string& title) = 0;
};

// The message box on screen, as the toolkit behind the widget layer shows it.
class SystemMessageBoxes : public MessageBoxes {
 public:
  void Show(ui::Form* owner, const std::string& text, const std::string& title) override;
  void ShowError(ui::Form* owner, const std::string& text, const std::string& title) override;
  bool Ask(ui::Form* owner, const std::string& text, const std::string& title) override;
  ui::DialogAnswer AskYesNoCancel(ui::Form* owner, const std::string& text, const std::string& title) override;
};

}  // namespace tarvik
