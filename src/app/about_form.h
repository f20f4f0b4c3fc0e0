#pragma once
// TAboutForm, the About box: the version line and description it is given, the author and
// the author's two links.

#include <string>

#include "app/app_state.h"
#include "ui/form.h"
#include "ui/widgets.h"

namespace tarvik::app {

class TAboutForm : public ui::Form {
 public:
  // Lays the box out; it stays hidden until ShowAbout.
  explicit TAboutForm(AppState& state);

  ui::Label* About_Link;         // the author's site, a link
  ui::Label* Label_VersionInfo;  // the version line
  ui::Label* Label3;             // "Written by Vexel"
  ui::Image* Image1;
  ui::Label* Label_Text;         // the description
  ui::Bevel* Bevel1;
  ui::Label* Label1;             // the author's mail address, a link
  ui::Label* Label2;             // "Contacts - "
  ui::Label* Label4;             // "Website - "
  std::string ToolId;

  // Fills the texts, widens the box for a long version line, and shows it.
  void ShowAbout(const std::string& versionLine, const std::string& description, const std::string& toolId);
  // Esc released: closes the box.
  void FormKeyUp(ui::Form* Sender, int Key, unsigned Shift);
  void MailToClick(ui::Control* Sender);
  void URLClick(ui::Control* Sender);

 private:
  AppState& state_;
};

}  // namespace tarvik::app
