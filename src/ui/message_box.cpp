/*
 * Passes each box on to Application's static functions and returns their answers. Those take the
 * title before the text, the methods here the text before the title; both are strings, so a
 * swapped pair would still compile.
 */
#include "ui/message_box.h"

#include "ui/application.h"

namespace tarvik {

void SystemMessageBoxes::Show(ui::Form* owner, const std::string& text, const std::string& title) {
  ui::Application::ShowMessage(owner, title, text, ui::DialogIcon::diNone);
}

ui::DialogAnswer SystemMessageBoxes::AskYesNoCancel(ui::Form* owner, const std::string& text, const std::string& title) {
  return ui::Application::AskYesNoCancel(owner, title, text);
}

void SystemMessageBoxes::ShowError(ui::Form* owner, const std::string& text, const std::string& title) {
  ui::Application::ShowMessage(owner, title, text, ui::DialogIcon::diError);
}

bool SystemMessageBoxes::Ask(ui::Form* owner, const std::string& text, const std::string& title) {
  return ui::Application::AskQuestion(owner, title, text);
}

}  // namespace tarvik
