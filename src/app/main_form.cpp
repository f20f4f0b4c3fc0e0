#include "app/main_form.h"

#include <cctype>

#include "app/about_form.h"
#include "app/caption_height.h"
#include "app/pictures.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "catalogue/car_scan.h"
#include "catalogue/selection_file.h"
#include "dataset/reader.h"
#include "registration/save_ds.h"
#include "ui/application.h"
#include "util/errors.h"
#include "util/vexel_utils.h"

namespace tarvik::app {

namespace {

// Sets a control's place and size, and its place in the Tab walk.
template <typename T>
T* Placed(T* control, int left, int top, int width, int height, int tabOrder = -1) {
  control->SetBounds(left, top, width, height);
  if (tabOrder >= 0) control->SetTabOrder(tabOrder);
  return control;
}

ui::Button* PictureButton(ui::Control& parent, const char* name, const char* caption, const ui::Picture& glyph) {
  auto* b = new ui::Button(parent, name);
  b->SetCaption(caption);
  b->SetGlyph(glyph);
  return b;
}

std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return ui::Application::ErrorBoxText(text);
}

}  // namespace

TForm1::TForm1(AppState& state) : ui::Form("Form1"), state_(state) {
  SetCaption(kApplicationTitle);
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetPosition(ui::FormPosition::poScreenCenter);
  SetColor(ui::clBtnFace);
  SetIcon(ProgramIcon());
  SetClientSize(544, 443);

  Panel1 = Placed(new ui::Panel(*this, "Panel1"), 2, 16, 540, 425);
  Panel1->SetBevels(ui::Bevel3D::bvLowered, ui::Bevel3D::bvRaised);
  CLBCars = Placed(new ui::CheckListBox(*Panel1, "CLBCars"), 7, 18, 300, 399, 0);
  CLBCars->SetItemHeight(13);
  Label3 = Placed(new ui::Label(*Panel1, "Label3"), 15, 4, 24, 13);
  Label3->SetCaption("Cars:");
  SaveChanges = Placed(PictureButton(*Panel1, "SaveChanges", "Apply changes", SaveChangesGlyph()), 315, 296, 217, 41, 1);
  BitBtn2 = Placed(PictureButton(*Panel1, "BitBtn2", "Apply && Run Tarvik", ApplyRunGlyph()), 315, 336, 217, 41, 2);
  BitBtn1 = Placed(PictureButton(*Panel1, "BitBtn1", "About manager ...", InfoGlyph()), 315, 376, 217, 41, 3);
  SAll = Placed(new ui::Button(*Panel1, "SAll"), 316, 256, 108, 25, 4);
  SAll->SetCaption("Select all");
  SNone = Placed(new ui::Button(*Panel1, "SNone"), 423, 256, 108, 25, 5);
  SNone->SetCaption("Select none");

  CLBCars->OnClick = [this](ui::Control* sender) { CLBCarsClick(sender); };
  SaveChanges->OnClick = [this](ui::Control* sender) { SaveDS(sender); };
  BitBtn2->OnClick = [this](ui::Control* sender) { BitBtn2Click(sender); };
  BitBtn1->OnClick = [this](ui::Control* sender) { Info(sender); };
  SAll->OnClick = [this](ui::Control* sender) { SAllClick(sender); };
  SNone->OnClick = [this](ui::Control* sender) { SAllClick(sender); };

  FormCreate(this);
}

void TForm1::FormCreate(ui::Control* Sender) {
  AdjustForCaptionHeight(*this, state_.metrics);
  if (Sender) return;

  FileSystem& fs = state_.fs;
  TForm2& splash = *state_.Form2;
  splash.Show();
  splash.Repaint();

  if (!state_.startFolder.empty()) {
    // A game folder named on the command line is the one to work on; the developer's
    // marker is not looked for then, since the player has said which folder it is.
    try {
      fs.SetCurrentDir(state_.startFolder);
    } catch (const InOutError& e) {
      StopStartup("Can't open the game folder \"" + state_.startFolder + "\": " + e.what() + ".");
      return;
    }
  } else if (fs.FileExists(kDeveloperMarker)) {
    // The developer's marker file switches to the developer's game folder.
    fs.SetCurrentDir(kDeveloperGameDir);
  }
  state_.GameDir = fs.GetCurrentDir();

  if (!fs.FileExists(kFrontEndFile)) {
    splash.ShowMessageOverSplash(this, kFrontEndMissing, kErrorTitle);
    state_.startupFailed = true;
    Close();
    return;
  }
  // Made once: the front-end file as it was when the tool first ran in this folder. A
  // failed copy is tried again at the next start.
  if (!fs.FileExists(kFrontEndBackup)) fs.CopyFileFailIfExists(kFrontEndFile, kFrontEndBackup);

  try {
    EarlyStop stop = OpenDS(fs, state_.ds, kFrontEndFile);
    if (stop.stopped) {
      // Writing the model back would drop everything after the stop.
      StopStartup("\"" + std::string(kFrontEndFile) + "\" can't be read to its end: " + stop.Describe() + ".");
      return;
    }
    splash.Label2->SetCaption(kScanningCarsCaption);
    splash.Label2->Repaint();
    SearchAutos(fs, state_.GameDir, state_.cars, state_.store, splash);
  } catch (const DamagedFileError& e) {
    StopStartup(Sentence(e.what()));
    return;
  }

  if (state_.Form2 && state_.Form2->Showing()) state_.Form2.reset();
  PopulateCarList();
  ReadINI();
}

void TForm1::StopStartup(const std::string& message) {
  state_.Form2->ShowMessageOverSplash(this, message + "\n\nTarvik Manager ends here; no file has been changed.",
                                      kErrorTitle);
  state_.startupFailed = true;
  Close();
}

void TForm1::PopulateCarList() {
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    CLBCars->AddItem(state_.cars.AddonCars[i].FolderName + std::string(93, ' ') + IntToPaddedStr(i, 3));
  }
  CLBCars->Repaint();
}

void TForm1::ReadINI() {
  tarvik::ReadINI(state_.fs, state_.GameDir, state_.cars);
  for (int k = 0; k < CLBCars->Count(); ++k) {
    if (state_.cars.AddonCars[k + 1].Selected) CLBCars->SetChecked(k, true);
  }
}

void TForm1::CLBCarsClick(ui::Control*) {
  for (int k = 0; k < CLBCars->Count(); ++k) state_.cars.AddonCars[k + 1].Selected = CLBCars->Checked(k);
}

void TForm1::SAllClick(ui::Control* Sender) {
  bool tick = Sender == SAll;
  for (int k = 0; k < CLBCars->Count(); ++k) CLBCars->SetChecked(k, tick);
  CLBCarsClick(nullptr);
}

void TForm1::SaveDS(ui::Control*) {
  tarvik::SaveDS(state_.fs, state_.GameDir, state_.ds, state_.cars, state_.store);
}

void TForm1::BitBtn2Click(ui::Control*) {
  // An error here ends the handler: the window stays open and the game is not started.
  SaveChanges->Click();
  Close();
  state_.fs.SetCurrentDir(state_.GameDir);
  // A missing game goes unreported, as any failure to start it: the changes are applied.
  if (state_.fs.FileExists(kGameProgram)) {
    state_.shell.OpenFile(state_.fs.NativePath(kGameProgram), state_.fs.GetCurrentDir());
  }
}

void TForm1::Info(ui::Control*) { state_.AboutForm->ShowAbout(kVersionLine, kDescription, kToolId); }

}  // namespace tarvik::app
