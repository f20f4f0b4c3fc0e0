#include "app/main_form.h"

#include <algorithm>
#include <vector>

#include "app/about_form.h"
#include "app/caption_height.h"
#include "app/pictures.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "catalogue/selection_file.h"
#include "registration/save_ds.h"
#include "startup/game_folder.h"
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

namespace {

// The start-up as the windows show it: the scan's progress in the splash window, which
// closes once the cars are read, when the check list is filled.
class SplashProgress : public LoadObserver {
 public:
  SplashProgress(AppState& state, TForm1& form) : state_(state), form_(form) {}
  void AutosMissing(const std::string& message) override { state_.Form2->AutosMissing(message); }
  void BackUpBlocked(const std::string& message) override { state_.Form2->ShowWarning(message); }
  void ShowProgress(bool visible) override { state_.Form2->ShowProgress(visible); }
  void Progress(const std::string& caption) override { state_.Form2->Progress(caption); }
  void StepStarting(LoadStep step) override {
    if (step == LoadStep::kScanCars) {
      state_.Form2->Label2->SetCaption(kScanningCarsCaption);
      state_.Form2->Label2->Repaint();
    } else if (step == LoadStep::kReadTicks) {
      if (state_.Form2 && state_.Form2->Showing()) state_.Form2.reset();
      form_.PopulateCarList();
    }
  }

 private:
  AppState& state_;
  TForm1& form_;
};

}  // namespace

void TForm1::FormCreate(ui::Control* Sender) {
  AdjustForCaptionHeight(*this, state_.metrics);
  if (Sender) return;

  state_.Form2->Show();
  state_.Form2->Repaint();

  SplashProgress progress(state_, *this);
  // A game folder named on the command line is the one worked on, and the developer's
  // marker is not looked for then; without one, the current folder or the developer's.
  LoadOutcome loaded = LoadGameFolder(state_.fs, {.folder = state_.startFolder},
                                      {state_.GameDir, state_.ds, state_.cars, state_.store}, progress);
  // A named folder that can't be entered is the player's slip: the tool's own message says
  // so. (The developer's folder missing stays an error escaping the start-up.)
  const bool namedFolderMissing = loaded.step == LoadStep::kEnterGameFolder && !state_.startFolder.empty();
  // The splash window is gone once the ticks are being read: an error there is reported as
  // any error escaping the start-up.
  if (loaded.step == LoadStep::kReadTicks) std::rethrow_exception(loaded.error);
  switch (loaded.problem) {
    case LoadProblem::kNone:
      // TarvikMan.ini's ticks, read into the car list, shown in the check list.
      for (int k = 0; k < CLBCars->Count(); ++k) {
        if (state_.cars.AddonCars[k + 1].Selected) CLBCars->SetChecked(k, true);
      }
      return;
    case LoadProblem::kMissing:
    case LoadProblem::kStoppedEarly:
    case LoadProblem::kDamaged:
      // Nothing is read on (a missing file), or writing the model back would lose data.
      state_.Form2->ShowMessageOverSplash(this, WindowMessage(loaded), kErrorTitle);
      state_.startupFailed = true;
      Close();
      return;
    case LoadProblem::kError:
      if (namedFolderMissing) {
        state_.Form2->ShowMessageOverSplash(this, WindowMessage(loaded), kErrorTitle);
        state_.startupFailed = true;
        Close();
        return;
      }
      // Not caught by the start-up: the program entry reports it and ends.
      std::rethrow_exception(loaded.error);
  }
}

void TForm1::PopulateCarList() {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(std::max(state_.cars.AddonCarCount, 0)));
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    items.push_back(state_.cars.AddonCars[i].FolderName + std::string(93, ' ') + IntToPaddedStr(i, 3));
  }
  CLBCars->AddItems(items);  // one layout of the list for all of them
  CLBCars->Repaint();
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
  state_.fs.SetCurrentDir(state_.GameDir);
  const std::string game = state_.fs.NativePath(kGameProgram);
  OpenOutcome opened;
  if (state_.fs.FileExists(kGameProgram)) {
    opened = state_.shell.OpenFile(game, state_.fs.GetCurrentDir());
  } else {
    opened.cause = state_.fs.DirectoryExists(kGameProgram) ? "it is a folder" : "there is no such file";
  }
  // The tool ends only once the game runs; otherwise the player is told why, the changes
  // stay applied and the window stays open.
  if (!opened.started) {
    state_.messages.Show(this, GameNotStartedMessage(game, opened.cause), kErrorTitle);
    return;
  }
  Close();
}

void TForm1::Info(ui::Control*) { state_.AboutForm->ShowAbout(kVersionLine, kDescription, kToolId); }

}  // namespace tarvik::app
