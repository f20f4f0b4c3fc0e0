/*
 * Builds the About dialog and refills it whenever it is shown. The constructor lays out the
 * controls with their fixed texts and leaves the version line and description empty. ShowAbout
 * supplies those, keeps the tool id, fits the width and shows the window. Clicks on the two link
 * labels go out through the shell in the shared state, the site link with the tool id of the
 * latest ShowAbout.
 */
#include "app/about_form.h"

#include <algorithm>

#include "app/main_form.h"
#include "app/pictures.h"
#include "app/texts.h"
#include "platform/browser_link.h"

namespace tarvik::app {

namespace {

// The zero width and height are no mistake: the label takes its size from its caption, which
// ShowAbout counts on when it reads Width().
ui::Label* TextLabel(ui::Form& form, const char* name, int left, int top, const std::string& caption,
                     ui::Anchors anchors) {
  auto* l = new ui::Label(form, name);
  l->SetBounds(left, top, 0, 0);
  l->SetCaption(caption);
  l->SetAnchors(anchors);
  return l;
}

}  // namespace

TAboutForm::TAboutForm(AppState& state) : ui::Form("AboutForm"), state_(state) {
  SetCaption("About ...");
  SetBorderStyle(ui::BorderStyle::bsDialog);
  SetOwner(state.Form1.get());  // a dialog of the main window, created before it
  SetFormStyle(ui::FormStyle::fsStayOnTop);
  SetPosition(ui::FormPosition::poScreenCenter);
  SetColor(ui::clBtnFace);
  // The positions below are worked out for this size: Bevel1, for example, runs from 4 to 252 and
  // so leaves 4 on either side.
  SetClientSize(256, 192);

  // Created in the order of the layout's declarations.
  About_Link = TextLabel(*this, "About_Link", 64, 170, kAuthorSite, ui::akLeft | ui::akBottom);
  About_Link->SetLinkStyle();
  Label_VersionInfo = TextLabel(*this, "Label_VersionInfo", 48, 24, "", ui::akLeft | ui::akTop);
  Label_VersionInfo->SetBold(true);
  Label3 = TextLabel(*this, "Label3", 8, 138, "Written by Vexel", ui::akLeft | ui::akBottom);
  Image1 = new ui::Image(*this, "Image1");
  Image1->SetBounds(8, 8, 32, 32);
  Image1->SetAutoSize(true);
  Image1->SetPicture(InfoGlyph());
  Label_Text = new ui::Label(*this, "Label_Text");
  Label_Text->SetWordWrap(true);
  Label_Text->SetBounds(8, 48, 240, 13);
  Label_Text->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  Bevel1 = new ui::Bevel(*this, "Bevel1");
  Bevel1->SetBounds(4, 128, 248, 2);
  Bevel1->SetAnchors(ui::akLeft | ui::akRight | ui::akBottom);
  Label1 = TextLabel(*this, "Label1", 64, 154, kAuthorEmail, ui::akLeft | ui::akBottom);
  Label1->SetLinkStyle();
  Label2 = TextLabel(*this, "Label2", 8, 154, "Contacts - ", ui::akLeft | ui::akBottom);
  Label4 = TextLabel(*this, "Label4", 8, 170, "Website - ", ui::akLeft | ui::akBottom);

  OnKeyUp = [this](ui::Form* sender, int key, unsigned shift) { FormKeyUp(sender, key, shift); };
  Label1->OnClick = [this](ui::Control* sender) { MailToClick(sender); };
  About_Link->OnClick = [this](ui::Control* sender) { URLClick(sender); };
}

void TAboutForm::ShowAbout(const std::string& versionLine, const std::string& description, const std::string& toolId) {
  Label_VersionInfo->SetCaption(versionLine);
  Label_Text->SetCaption(description);
  ToolId = toolId;
  // Must follow the new caption, since the label's width comes from it. The 64 covers the label's
  // left offset of 48 and 16 more: a label 180 wide gives 244, so the box stays at 256, while one
  // 230 wide gives 294. A shorter line later brings the width back down.
  SetWidth(std::max(256, Label_VersionInfo->Width() + 64));
  Show();
}

void TAboutForm::FormKeyUp(ui::Form*, int Key, unsigned) {
  if (Key == ui::kKeyEscape) Close();
}

void TAboutForm::MailToClick(ui::Control*) { OpenMailTo(state_.shell, kAuthorEmail, "", ""); }

void TAboutForm::URLClick(ui::Control*) { OpenSitePage(state_.shell, ToolId, kAuthorSite); }

}  // namespace tarvik::app
