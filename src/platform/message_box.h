#pragma once
// The system's message box: a window owned by another, with a title, the text and one OK
// button, no icon. Returns when the user has dismissed it.

#include <string>

namespace tarvik {

namespace ui {
class Form;
}

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Show(ui::Form* owner, const std::string& text, const std::string& title) = 0;
};

// The message box on screen.
class SystemMessageBoxes : public MessageBoxes {
 public:
  void Show(ui::Form* owner, const std::string& text, const std::string& title) override;
};

}  // namespace tarvik
