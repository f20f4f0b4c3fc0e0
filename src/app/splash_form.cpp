#include "app/splash_form.h"

#include "app/main_form.h"
#include "app/pictures.h"
#include "app/texts.h"

namespace tarvik::app {

namespace {

ui::Label* StatusLabel(ui::Form& form, const char* name, int left, const char* caption, ui::Anchors anchors) {
  auto* l = new ui::Label(form, name);
  l->SetTransparent(true);
  l->SetFontColor(ui::clWhite);
  l->SetBounds(left, 270, 0, 0);
  l->SetCaption(caption);
  l->SetAnchors(anchors);
  return l;
}

}  // namespace

TForm2::TForm2(AppState& state) : ui::Form("Form2"), state_(state) {
  SetCaption(kApplicationTitle);
  SetBorderStyle(ui::BorderStyle::bsNone);
  SetFormStyle(ui::FormStyle::fsStayOnTop);
  SetPosition(ui::FormPosition::poScreenCenter);
  SetColor(ui::clBtnFace);
  SetClientSize(512, 288);

  Image1 = new ui::Image(*this, "Image1");
  Image1->SetBounds(0, 0, 512, 288);
  Image1->SetPicture(SplashPicture(state_.splashDecoding));
  Label1 = StatusLabel(*this, "Label1", 422, "Image by Morvane", ui::akRight | ui::akBottom);
  Label2 = StatusLabel(*this, "Label2", 9, kScanningCaption, ui::akLeft | ui::akBottom);
  Label3 = StatusLabel(*this, "Label3", 112, "...", ui::akLeft | ui::akBottom);
  Label3->SetVisible(false);
  Label3->SetShowAccelChar(false);  // it shows folder names, which may hold "&"

  Show();
}

void TForm2::ShowMessageOverSplash(ui::Form* owner, const std::string& text, const std::string& title) {
  SetFormStyle(ui::FormStyle::fsNormal);
  state_.messages.Show(owner, text, title);
}

void TForm2::ShowWarning(const std::string& message) {
  ShowMessageOverSplash(state_.Form1.get(), message, kWarningTitle);
  SetFormStyle(ui::FormStyle::fsStayOnTop);
}

void TForm2::AutosMissing(const std::string& message) { ShowWarning(message); }

void TForm2::ShowProgress(bool visible) {
  Label3->SetVisible(visible);
  Label3->Repaint();
}

void TForm2::Progress(const std::string& caption) {
  // A caption the screen would show for less than one of its frames is never seen: the
  // label takes the caption and is repainted once a frame's time has passed since its last
  // repaint, so that every frame shows the car being read, without a change of the label
  // (which each system's window layer pays for) for each of hundreds of cars.
  constexpr auto kFrame = std::chrono::microseconds(1000000 / 60);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgressPaint_ < kFrame) return;
  Label3->SetCaption(caption);
  Label3->Repaint();
  lastProgressPaint_ = now;
}

}  // namespace tarvik::app
