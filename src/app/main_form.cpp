#include "app/main_form.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/about_form.h"
#include "app/caption_height.h"
#include "app/game_folder_choice.h"
#include "app/install_progress.h"
#include "app/pictures.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/selection_file.h"
#include "install/car_install.h"
#include "install/entry_names.h"
#include "platform/path_text.h"
#include "registration/built_in_part.h"
#include "registration/registration_rules.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/backup_version.h"
#include "startup/game_folder.h"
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
  // In the empty part of the panel above "Select all"; last in the Tab walk, so the keys
  // reach the other controls as before.
  AddCars = Placed(new ui::Button(*Panel1, "AddCars"), 316, 18, 215, 25, 6);
  AddCars->SetCaption(AddCarsCaption(ui::Ellipsis()));
  LInstall = Placed(new ui::Label(*Panel1, "LInstall"), 318, 50, 211, 78);
  LInstall->SetAutoSize(false);
  LInstall->SetWordWrap(true);
  LInstall->SetShowAccelChar(false);
  // Below the install's progress, above "Select all": what the grey items are, shown while
  // the list reaches car 16.
  LNeverRegistered = Placed(new ui::Label(*Panel1, "LNeverRegistered"), 318, 226, 211, 26);
  LNeverRegistered->SetAutoSize(false);
  LNeverRegistered->SetWordWrap(true);
  LNeverRegistered->SetShowAccelChar(false);
  LNeverRegistered->SetCaption(kNeverRegisteredHint);
  LNeverRegistered->SetVisible(false);

  CLBCars->OnClick = [this](ui::Control* sender) { CLBCarsClick(sender); };
  SaveChanges->OnClick = [this](ui::Control* sender) { SaveDS(sender); };
  BitBtn2->OnClick = [this](ui::Control* sender) { BitBtn2Click(sender); };
  BitBtn1->OnClick = [this](ui::Control* sender) { Info(sender); };
  SAll->OnClick = [this](ui::Control* sender) { SAllClick(sender); };
  SNone->OnClick = [this](ui::Control* sender) { SAllClick(sender); };
  AddCars->OnClick = [this](ui::Control* sender) { AddCarsClick(sender); };
  CLBCars->OnDropFiles = [this](const std::vector<std::string>& paths) { InstallCars(paths); };
  CLBCars->OnTickRefused = [this](int index) { TellDamagedCar(index); };
  CarsMenu.AddItem(MoveToTrashCaption(ui::Ellipsis()), [this](ui::Control*) { RemoveCar(CLBCars->ItemIndex()); });
  CLBCars->ContextMenu = &CarsMenu;
  CLBCars->OnDeleteKey = [this](int index) { RemoveCar(index); };
  // While cars are being installed the window stays painted, and so takes events: the
  // buttons wait for the install, and closing the window waits for its end.
  for (ui::Button* b : {SaveChanges, BitBtn2, BitBtn1, SAll, SNone, AddCars}) {
    b->OnClick = [this, run = std::move(b->OnClick)](ui::Control* sender) {
      if (!installing_) run(sender);
    };
  }
  // Closing during an install asks whether to stop it: Yes stops it where it is (what is not
  // yet in place goes) and closes the window once it has stopped; No goes on with it.
  OnCloseQuery = [this](ui::Form*) {
    if (installing_) {
      if (!closeAfterInstall_ && state_.messages.Ask(this, kStopInstallQuestion, kWarningTitle)) {
        stopInstall_ = true;
        closeAfterInstall_ = true;
      }
      return false;
    }
    return MayClose();
  };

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

  // The splash window shows itself when it is made: shown again, the window layer would
  // only raise and paint it a second time.
  if (!state_.Form2->Showing()) state_.Form2->Show();
  state_.Form2->Repaint();

  SplashProgress progress(state_, *this);
  // A game folder named on the command line is the one worked on, and the developer's
  // marker is not looked for then; without one, the current folder or the developer's, or
  // the program's own when the current folder is no game folder.
  LoadOutcome loaded = LoadGameFolder(state_.fs, {.folder = state_.startFolder, .programFolder = state_.programFolder},
                                      {state_.GameDir, state_.ds, state_.cars, *state_.store}, progress);
  // A named folder that can't be entered is the player's slip: the tool's own message says
  // so. (The developer's folder missing stays an error escaping the start-up.)
  const bool namedFolderMissing = loaded.step == LoadStep::kEnterGameFolder && !state_.startFolder.empty();
  // The splash window is gone once the ticks are being read: an error there is reported as
  // any error escaping the start-up.
  if (loaded.step == LoadStep::kReadTicks) std::rethrow_exception(loaded.error);
  switch (loaded.problem) {
    case LoadProblem::kNone:
      // TarvikMan.ini's ticks, read into the car list, shown in the check list.
      ShowTicks();
      TicksSaved();  // as TarvikMan.ini has them
      ticksSeen_ = TicksFileNow();
      TellStartUpWarnings();
      RemoveKilledInstallsLater();
      // An archive named on the command line: installed once the window is up, as if picked
      // in "Add cars…".
      if (!state_.carsToInstall.empty()) {
        Later([this] { InstallCars(std::exchange(state_.carsToInstall, {})); });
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

void TForm1::TellStartUpWarnings() {
  // Everything the player should know of the collection, in one box: never one per car.
  std::vector<std::string> parts;
  // The game updated or repaired since the back-up was made: said, the back-up left alone.
  try {
    state_.fs.SetCurrentDir(state_.GameDir);
    if (const std::optional<BackUpMismatch> mismatch = CompareWithBackUp(state_.fs, state_.ds)) {
      parts.push_back(BackUpVersionMessage(mismatch->Text(), FirstRegisteredEntries(state_.ds).has_value()));
    }
  } catch (const std::exception&) {
    // only a hint: tarvik-ds check and restore read the back-up again and say what is wrong
  }
  std::string damaged;
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    if (state_.cars.AddonCars[i].Damaged()) damaged += state_.cars.AddonCars[i].Damage + "\n";
  }
  if (!damaged.empty()) parts.push_back(DamagedCarsMessage(damaged));
  try {
    std::string duplicates;
    for (const std::vector<std::int32_t>& group : DuplicateCars(state_.fs, state_.GameDir, state_.cars)) {
      duplicates += DuplicateCarsText(state_.cars, group) + "\n";
    }
    if (!duplicates.empty()) parts.push_back(DuplicateCarsMessage(duplicates));
  } catch (const std::exception&) {
    // only a hint: a car file that can't be read again is the next start's to report
  }
  if (!state_.cars.LeftOut.empty()) parts.push_back(LeftOutCarsMessage(LeftOutCarsText(state_.cars)));
  if (std::string nested = NestedCarsText(); !nested.empty()) parts.push_back(nested);
  if (std::string unused = UnusedTicksText(); !unused.empty()) parts.push_back(unused);
  if (parts.empty()) return;
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "\n\n") + part;
  // Once the main window is up, over it.
  Later([this, text] { state_.messages.Show(this, text, kWarningTitle); });
}

std::string TForm1::NestedCarsText() {
  std::vector<NestedCar> nested;
  try {
    // The cars the scan found are known to hold their files.
    std::vector<std::string> cars;
    cars.reserve(static_cast<std::size_t>(std::max(state_.cars.AddonCarCount, 0)));
    for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) cars.push_back(state_.cars.AddonCars[i].FolderName);
    nested = FindNestedCars(state_.fs, state_.GameDir, cars);
  } catch (const std::exception&) {
    return {};  // only a hint: a folder that can't be listed is the scan's to report
  }
  if (nested.empty()) return {};
  std::string lines;
  for (const NestedCar& car : nested) lines += NestedCarText(car) + "\n";
  return NestedCarsMessage(lines);
}

std::string TForm1::UnusedTicksText() {
  std::vector<UnusedLine> unused;
  try {
    const std::string ticks = SelectionFilePath(state_.GameDir);
    if (!state_.fs.FileExists(ticks)) return {};
    unused = UnusedLines(state_.fs.ReadWholeFile(ticks), state_.cars);
  } catch (const std::exception&) {
    return {};  // the ticks were read a moment ago; a hint only
  }
  if (unused.empty()) return {};
  std::string lines;
  for (const UnusedLine& u : unused) {
    lines += u.text + " (line " + std::to_string(u.line) + ": " + u.why + ")\n";
  }
  return UnusedTicksMessage(lines);
}

void TForm1::Later(std::function<void()> action) {
  ui::Application::After(0, [alive = std::weak_ptr<int>(alive_), action = std::move(action)] {
    if (!alive.expired()) action();
  });
}

void TForm1::RemoveKilledInstallsLater() {
  Later([this] {
    if (installing_) return;  // an install holds the lock, and cleans up itself
    try {
      SaveLock lock(state_.fs, state_.GameDir, std::chrono::milliseconds(0));
      state_.fs.SetCurrentDir(state_.GameDir);
      if (state_.fs.DirectoryExists(kAutosFolder)) state_.fs.RemoveLeftoverWorkFolders(kAutosFolder);
    } catch (const std::exception&) {
      // Another save holds the lock, or the game folder takes no lock file: the next save
      // or install removes them.
    }
  });
}

bool TForm1::TickPending(int index) const {
  const TAddonCar& car = state_.cars.AddonCars[index + 1];
  return !car.Damaged() && CLBCars->Checked(index) != (savedTicks_.count(car.FolderName) > 0);
}

void TForm1::ShowPendingTicks() {
  for (int k = 0; k < CLBCars->Count(); ++k) CLBCars->SetItemMarked(k, TickPending(k));
}

void TForm1::TicksSaved() {
  savedTicks_.clear();
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    if (state_.cars.AddonCars[i].Selected) savedTicks_.insert(state_.cars.AddonCars[i].FolderName);
  }
  ShowPendingTicks();
}

bool TForm1::HasPendingTicks() const {
  for (int k = 0; k < CLBCars->Count(); ++k) {
    if (TickPending(k)) return true;
  }
  return false;
}

bool TForm1::MayClose() {
  if (!HasPendingTicks()) return true;
  switch (state_.messages.AskYesNoCancel(this, kApplyBeforeClosing, kApplicationTitle)) {
    case ui::DialogAnswer::daYes:
      // A save that fails keeps the window, with the error shown, as the button does.
      try {
        SaveDS(nullptr);
      } catch (const std::exception& e) {
        ui::Application::HandleException(e);
        return false;
      }
      return true;
    case ui::DialogAnswer::daNo:
      return true;
    case ui::DialogAnswer::daCancel:
      break;
  }
  return false;
}

void TForm1::TellDamagedCar(int index) {
  const TAddonCar& car = state_.cars.AddonCars[index + 1];
  state_.messages.Show(this, DamagedCarMessage(car.FolderName, car.Damage), kWarningTitle);
}

void TForm1::ShowTicks() {
  // A damaged car shows no tick: it can't be registered, and its tick is kept aside.
  for (int k = 0; k < CLBCars->Count(); ++k) {
    const TAddonCar& car = state_.cars.AddonCars[k + 1];
    CLBCars->SetChecked(k, car.Selected && !car.Damaged());
  }
}

void TForm1::PopulateCarList() {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(std::max(state_.cars.AddonCarCount, 0)));
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    const TAddonCar& car = state_.cars.AddonCars[i];
    // A damaged car shows "damaged" where its number stands.
    // three digits, four past 999
    items.push_back(car.FolderName + std::string(93, ' ') +
                    (car.Damaged() ? kDamagedMark : IntToPaddedStr(i, i > 999 ? 4 : 3)));
  }
  CLBCars->AddItems(items);  // one layout of the list for all of them
  for (std::int32_t i = 1; i <= state_.cars.AddonCarCount; ++i) {
    if (state_.cars.AddonCars[i].Damaged()) CLBCars->SetItemEnabled(i - 1, false);
  }
  // The cars at positions 16 and 42 are never registered, ticked or not: greyed.
  for (int k = 0; k < CLBCars->Count(); ++k) {
    if (IsNeverRegistered(k + 1)) CLBCars->SetGreyed(k, true);
  }
  LNeverRegistered->SetVisible(CLBCars->Count() >= 16);
  CLBCars->Repaint();
}

void TForm1::CLBCarsClick(ui::Control* Sender) {
  // A damaged car keeps the tick TarvikMan.ini gave it: the list can't change it.
  int newlyTicked = 0;  // a car never registered that the player has just ticked
  for (int k = 0; k < CLBCars->Count(); ++k) {
    TAddonCar& car = state_.cars.AddonCars[k + 1];
    if (car.Damaged()) continue;
    const bool ticked = CLBCars->Checked(k);
    if (Sender && ticked && !car.Selected && IsNeverRegistered(k + 1)) newlyTicked = k + 1;
    car.Selected = ticked;
  }
  ShowPendingTicks();
  if (newlyTicked > 0) TellNeverRegistered(newlyTicked);
}

void TForm1::TellNeverRegistered(std::int32_t car) {
  if (toldNeverRegistered_) return;  // once a run
  toldNeverRegistered_ = true;
  state_.messages.Show(this, NeverRegisteredMessage(car, state_.cars.AddonCars[car].FolderName), kWarningTitle);
}

void TForm1::SAllClick(ui::Control* Sender) {
  bool tick = Sender == SAll;
  for (int k = 0; k < CLBCars->Count(); ++k) {
    if (CLBCars->ItemEnabled(k)) CLBCars->SetChecked(k, tick);
  }
  CLBCarsClick(nullptr);
}

void TForm1::SaveDS(ui::Control*) {
  saveDeclined_ = false;
  // Another window on this game, or tarvik-ds, saved other ticks since this window read or
  // saved them: the player says whether to replace them.
  // (A file removed meanwhile holds no ticks to lose.)
  const std::optional<std::vector<std::uint8_t>> ticksNow = TicksFileNow();
  if (ticksNow && ticksNow != ticksSeen_ && !state_.messages.Ask(this, kTicksChangedQuestion, kWarningTitle)) {
    saveDeclined_ = true;
    return;
  }
  const SaveOutcome saved = tarvik::SaveDS(state_.fs, state_.GameDir, state_.ds, state_.cars, *state_.store);
  ticksSeen_ = TicksFileNow();
  TicksSaved();
  if (!saved.appliedSetProblem.empty()) {
    state_.messages.Show(this, AppliedSetLostMessage(saved.appliedSetProblem), kWarningTitle);
  }
}

std::optional<std::vector<std::uint8_t>> TForm1::TicksFileNow() {
  try {
    const std::string ticks = SelectionFilePath(state_.GameDir);
    if (!state_.fs.FileExists(ticks)) return std::nullopt;
    return state_.fs.ReadWholeFile(ticks);
  } catch (const std::exception&) {
    return std::vector<std::uint8_t>{};  // unreadable now: the save will say why
  }
}

void TForm1::BitBtn2Click(ui::Control*) {
  // An error here ends the handler: the window stays open and the game is not started.
  SaveChanges->Click();
  if (saveDeclined_) return;  // the player kept the ticks another window saved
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

void TForm1::Info(ui::Control*) { AboutBox().ShowAbout(kVersionLine, kDescription, kToolId); }

TAboutForm& TForm1::AboutBox() {
  if (!state_.AboutForm) state_.AboutForm = std::make_unique<TAboutForm>(state_);
  return *state_.AboutForm;
}

void TForm1::AddCarsClick(ui::Control*) {
  std::vector<std::string> patterns;
  for (const char* extension : kArchiveExtensions) patterns.push_back(std::string("*") + extension);
  // Where archives were picked last (downloads, mostly), kept beside the last game folder;
  // the game folder the first time, or when that folder is gone.
  std::string start = LastArchiveFolder(state_.fs, state_.configFolder, std::cerr);
  if (start.empty() || !state_.fs.DirectoryExists(start)) start = state_.GameDir;
  const std::vector<std::string> picked =
      state_.folders.ChooseFiles(kAddCarsTitle, start, kCarArchivesFilter, patterns);
  if (picked.empty()) return;
  const std::string folder = FolderOfPath(picked.front());
  if (!folder.empty() && folder != start) RememberArchiveFolder(state_.fs, state_.configFolder, folder, std::cerr);
  InstallCars(picked);
}

namespace {

// The progress in the label (InstallProgressText), with the window kept painted and its
// events handled.
class WindowProgress : public InstallObserver {
 public:
  using AskReplace = std::function<bool(const std::string& name)>;
  WindowProgress(ui::Label& label, const bool& stop, AskReplace askReplace = {})
      : label_(label), stop_(stop), askReplace_(std::move(askReplace)) {}
  bool StopWanted() override { return stop_; }
  TakenName NameTaken(const std::string& existing) override {
    if (!askReplace_) return TakenName::kRefuse;
    return askReplace_(existing) ? TakenName::kReplace : TakenName::kSkip;
  }
  void Show(const std::string& source) { Say("Adding cars from " + SourceName(source) + " ..."); }
  void Progress(const InstallProgress& p) override { Say(InstallProgressText(p)); }
  void Say(const std::string& text) {
    label_.SetCaption(text);
    label_.Repaint();
    ui::Application::ProcessMessages();
  }

 private:
  ui::Label& label_;
  const bool& stop_;
  AskReplace askReplace_;
};

// A scan with nothing to show: a few folders' worth after a remove.
class QuietScan : public ScanObserver {
 public:
  void AutosMissing(const std::string&) override {}
  void ShowProgress(bool) override {}
  void Progress(const std::string&) override {}
};

// The scan after an install, shown in the same label.
class RescanProgress : public ScanObserver {
 public:
  explicit RescanProgress(WindowProgress& window) : window_(window) {}
  void AutosMissing(const std::string&) override {}
  void ShowProgress(bool) override {}
  void Progress(const std::string& caption) override { window_.Say(std::string(kScanningCaption) + " " + caption); }

 private:
  WindowProgress& window_;
};

}  // namespace

void TForm1::InstallCars(const std::vector<std::string>& sources) {
  // Archives dropped while another install runs wait for it.
  pending_.insert(pending_.end(), sources.begin(), sources.end());
  if (installing_) return;
  installing_ = true;
  // The buttons wait for the install, and look it.
  const std::vector<ui::Button*> waiting{SaveChanges, BitBtn2, BitBtn1, SAll, SNone, AddCars};
  for (ui::Button* b : waiting) b->SetEnabled(false);
  WindowProgress progress(*LInstall, stopInstall_, [this](const std::string& name) {
    return state_.messages.Ask(this, ReplaceCarQuestion(name), kApplicationTitle);
  });
  std::vector<std::string> placed;
  std::vector<std::string> replaced;
  // However it ends, the window is itself again, and a close asked for meanwhile is done.
  struct Done {
    TForm1& form;
    const std::vector<ui::Button*>& waiting;
    ~Done() {
      for (ui::Button* b : waiting) b->SetEnabled(true);
      form.installing_ = false;
      form.stopInstall_ = false;
      form.pending_.clear();
      form.LInstall->SetCaption("");
      form.LInstall->Repaint();
      if (form.closeAfterInstall_) {
        form.closeAfterInstall_ = false;
        form.Close();
      }
    }
  } done{*this, waiting};
  {
    // The save lock, held until every archive is in: no save of this game meanwhile.
    CarInstaller installer(state_.fs, state_.GameDir);
    while (!pending_.empty() && !stopInstall_) {
      const std::string source = pending_.front();
      pending_.erase(pending_.begin());
      progress.Show(source);
      try {
        const InstallResult result = installer.Install(source, InstallOptions{}, progress);
        for (const PlacedCar& car : result.cars) {
          placed.push_back(car.name);
          if (!car.replaced) continue;
          replaced.push_back(car.name);
          if (!car.replacedKeptAt.empty()) {
            state_.messages.Show(this, RemovedElsewhereMessage(car.replacedFolder, car.replacedKeptAt, car.trashRefused),
                                 kApplicationTitle);
          }
        }
      } catch (const InstallStopped&) {
        break;  // the player closed the window and said to stop
      } catch (const InstallError& e) {
        state_.messages.Show(this, InstallRefusedMessage(e.Source(), e.Entry(), e.WindowCause()), kErrorTitle);
      } catch (const std::exception& e) {
        state_.messages.Show(this, InstallRefusedMessage(source, "", MessageWithHint(e)), kErrorTitle);
      }
    }
    // A replaced car that TarvikMan.ini ticks: the front end describes the old one until it
    // is saved again, so it is saved now, with the ticks TarvikMan.ini has; the list's own
    // unsaved ticks stay unsaved.
    if (!replaced.empty()) {
      const bool ticksCurrent = TicksFileNow() == ticksSeen_;
      try {
        if (!installer.SaveIfTicked(replaced).empty() && ticksCurrent) ticksSeen_ = TicksFileNow();
      } catch (const std::exception& e) {
        state_.messages.Show(this, ReplacedNotSavedMessage(MessageWithHint(e)), kErrorTitle);
      }
    }
  }
  if (!placed.empty() && !closeAfterInstall_) {
    // The ticks as the list has them now, clicks made during the install included.
    // A damaged car's kept tick goes with it: a car put in its place comes ticked.
    std::vector<std::string> ticked = placed;
    for (int k = 0; k < CLBCars->Count(); ++k) {
      const TAddonCar& car = state_.cars.AddonCars[k + 1];
      if (CLBCars->Checked(k) || (car.Damaged() && car.Selected)) ticked.push_back(car.FolderName);
    }
    RescanProgress rescan(progress);
    RefillCarList(ticked, rescan);
    // A new car that came ticked at a place never registered.
    for (int k = 0; k < CLBCars->Count(); ++k) {
      const std::string& name = state_.cars.AddonCars[k + 1].FolderName;
      if (IsNeverRegistered(k + 1) && std::find(placed.begin(), placed.end(), name) != placed.end()) {
        TellNeverRegistered(k + 1);
      }
    }
  }
}

void TForm1::RemoveCar(int index) {
  if (installing_ || index < 0 || index >= CLBCars->Count()) return;
  const std::string name = state_.cars.AddonCars[index + 1].FolderName;
  if (!state_.messages.Ask(this, RemoveCarQuestion(name), kApplicationTitle)) return;
  // The ticks as the list has them, but the removed car's; a damaged car's kept tick too.
  std::vector<std::string> ticked;
  for (int k = 0; k < CLBCars->Count(); ++k) {
    const TAddonCar& car = state_.cars.AddonCars[k + 1];
    if (k != index && (CLBCars->Checked(k) || (car.Damaged() && car.Selected))) ticked.push_back(car.FolderName);
  }
  const bool ticksCurrent = TicksFileNow() == ticksSeen_;
  std::vector<RemovedCar> removed;
  std::string failure;
  try {
    CarInstaller installer(state_.fs, state_.GameDir);
    removed = installer.Remove({name});
  } catch (const std::exception& e) {
    failure = MessageWithHint(e);
  }
  // The folder may have gone though the save after it failed: the list shows what is there.
  bool gone = !removed.empty();
  if (!gone) {
    try {
      gone = !state_.fs.DirectoryExists(state_.GameDir + "\\" + kAutosFolder + "\\" + name);
    } catch (const std::exception&) {
    }
  }
  if (gone) {
    // TarvikMan.ini no longer ticks it; its other lines are as this window saw them, unless
    // another window had saved them meanwhile, which the next save still asks about.
    savedTicks_.erase(name);
    if (ticksCurrent) ticksSeen_ = TicksFileNow();
    const int top = CLBCars->TopIndex();
    QuietScan scan;
    RefillCarList(ticked, scan);
    CLBCars->SetTopIndex(top);
    if (CLBCars->Count() > 0) CLBCars->SetItemIndex(std::min(index, CLBCars->Count() - 1));
  }
  if (!failure.empty()) {
    state_.messages.Show(this, RemoveFailedMessage(name, failure), kErrorTitle);
  } else if (!removed.front().keptAt.empty()) {
    state_.messages.Show(this, RemovedElsewhereMessage(name, removed.front().keptAt, removed.front().trashRefused),
                         kApplicationTitle);
  }
}

void TForm1::RefillCarList(const std::vector<std::string>& ticked, ScanObserver& observer) {
  // Into a new list and store: a scan that fails leaves the list as it was.
  auto cars = std::make_unique<CarList>();
  auto store = std::make_unique<DescriptionStore>();
  SearchAutos(state_.fs, state_.GameDir, *cars, *store, observer);
  std::set<std::string> names;
  for (const std::string& name : ticked) names.insert(FoldCase(name));
  for (std::int32_t car = 1; car <= cars->AddonCarCount; ++car) {
    cars->AddonCars[car].Selected = names.count(FoldCase(cars->AddonCars[car].FolderName)) > 0;
  }
  state_.cars = std::move(*cars);
  state_.store = std::move(store);
  CLBCars->Clear();
  PopulateCarList();
  ShowTicks();
  ShowPendingTicks();
}

}  // namespace tarvik::app
