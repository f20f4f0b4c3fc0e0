#pragma once
// TForm1, the main window: the check list of the add-on cars and five buttons. Its
// methods are the program's operations; they work on the AppState the window was made for.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/car_scan.h"
#include "ui/form.h"
#include "ui/widgets.h"

namespace tarvik::app {

// The main window: the car list with its tick boxes and the panel of buttons beside it.
class TForm1 : public ui::Form {
 public:
  // Lays the window out and, as its creation handler, calls FormCreate with itself as
  // sender. The window stays hidden until the message loop shows it.
  explicit TForm1(AppState& state);

  // The controls, in the order of the layout.
  ui::Panel* Panel1;
  ui::CheckListBox* CLBCars;  // the cars, one item each, ticked when the game offers it
  ui::Label* Label3;          // "Cars:", above the list
  ui::Button* SaveChanges;    // "Apply changes"
  ui::Button* BitBtn2;        // "Apply && Run Tarvik"
  ui::Button* BitBtn1;        // "About manager ..."
  ui::Button* SAll;           // "Select all"
  ui::Button* SNone;          // "Select none"
  ui::Button* AddCars;         // "Add cars…", where the panel was empty above "Select all"
  ui::Label* LInstall;        // an install's progress, below it
  ui::Label* LNeverRegistered;  // why items 16 and 42 are grey, above "Select all"
  ui::PopupMenu CarsMenu;       // the list's context menu: "Move to trash…"

  // The creation handler; with no sender (from the program entry) also the start-up.
  void FormCreate(ui::Control* Sender);
  // One item per car: its folder name, 93 spaces and its number as three digits.
  void PopulateCarList();
  // Copies the tick of every item into the Selected flag of its car. A car at a position
  // never registered (16, 42) that the player ticks (a sender) is told once a run.
  void CLBCarsClick(ui::Control* Sender);
  // "Select all" ticks every item, "Select none" (any other sender) unticks them.
  void SAllClick(ui::Control* Sender);
  // "Apply changes": registers the ticked cars, writes the front-end file and TarvikMan.ini.
  // When TarvikMan.ini was saved by another window or tarvik-ds since this window read or
  // saved it, asks first, and saves nothing on No.
  void SaveDS(ui::Control* Sender);
  // "Apply && Run Tarvik": applies and starts the game; closes the window once the game
  // has started, and otherwise says why and stays open.
  void BitBtn2Click(ui::Control* Sender);
  // "About manager ...".
  void Info(ui::Control* Sender);
  // The About box, made when it is first wanted: a window a start would make and never
  // show costs the start a window of the system's.
  TAboutForm& AboutBox();
  // "Add cars...": the file chooser for archives, opened where archives were picked last
  // (remembered in the user's configuration folder), then InstallCars with what was picked.
  void AddCarsClick(ui::Control* Sender);
  // Installs the cars of each archive or folder (files dropped onto the list too), showing
  // the progress, and a message box for each one refused. A car whose name a folder in
  // "Autos\" has asks whether to replace that folder (which goes to the trash) or to leave the
  // car out; the archive's other cars go in either way, and a replaced car that
  // TarvikMan.ini ticks is registered as the new one at once. When any car was placed, the list
  // is filled again from a new scan: the ticks in the list are kept by folder name and the
  // new cars come ticked. Nothing is saved: "Apply changes" does that, as for any tick.
  void InstallCars(const std::vector<std::string>& sources);
  // The Delete key on a car, or "Move to trash…" in the list's context menu: asks, and on Yes
  // moves the car's folder out of "Autos\" (to the trash, or where the trash refuses it, into
  // the game folder's "TarvikMan removed") and saves the front end without it, under the save
  // lock, as tarvik-ds remove does: TarvikMan.ini then no longer ticks it. The unsaved ticks
  // of the other cars stay as they are, and unsaved; the list is filled again. A failure is
  // an error box, with the folder where it was.
  void RemoveCar(int index);
  // Scans "Autos\" anew and fills the list again, ticking the cars whose folder names (in
  // any letter case) are in ticked.
  void RefillCarList(const std::vector<std::string>& ticked, ScanObserver& observer);
  // Whether an install is running: the window is painted meanwhile, but its buttons, the
  // list's drops and closing the window wait for it.
  bool Installing() const { return installing_; }

 private:
  AppState& state_;
  // One Warning box, once the window is up, naming the damaged cars, the duplicates, the car
  // folders past the list's capacity, the cars one folder too deep and the ticks of no car
  // that start-up found; none when there are none.
  void TellStartUpWarnings();
  // The cars one folder too deep, as the Warning box tells them; empty when there are none.
  std::string NestedCarsText();
  // Why the damaged car at list index can't be ticked, in a message box.
  void TellDamagedCar(int index);
  // Each item ticked as its car's Selected flag says; a damaged car's never.
  void ShowTicks();
  // Whether the item's tick differs from what TarvikMan.ini ticks as last saved (a damaged
  // car's never does): the item then shows the pending mark.
  bool TickPending(int index) const;
  void ShowPendingTicks();
  bool HasPendingTicks() const;
  // The ticks are as TarvikMan.ini has them (read at start-up, or just saved).
  void TicksSaved();
  // Closing with pending ticks asks whether to apply them first: Yes saves and closes (a
  // failed save keeps the window), No closes, Cancel keeps the window.
  bool MayClose();
  std::set<std::string> savedTicks_;  // the folder names TarvikMan.ini ticks as last saved
  // The lines of TarvikMan.ini that tick no car (a car folder removed by hand while ticked),
  // as the Warning box tells them; empty when there are none.
  std::string UnusedTicksText();

  // TarvikMan.ini as this window last read or saved it (nothing: there was none), and what
  // it holds now: a save that would replace ticks saved elsewhere meanwhile asks first.
  std::optional<std::vector<std::uint8_t>> ticksSeen_;
  std::optional<std::vector<std::uint8_t>> TicksFileNow();
  bool saveDeclined_ = false;  // the player answered No to that question
  // Says, once a run, that car (at 16 or 42) is ticked but never registered.
  void TellNeverRegistered(std::int32_t car);
  bool toldNeverRegistered_ = false;
  // Once the window is up: removes the work folders that killed installs left in "Autos\",
  // under the save lock, as an install or a save would; left for later while another save
  // or install of the game holds the lock.
  void RemoveKilledInstallsLater();

  // Runs action from the message loop once the window is up, unless the window has gone by
  // then (a start-up that ended, a test's window).
  void Later(std::function<void()> action);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  bool installing_ = false;
  bool stopInstall_ = false;       // the player said to stop the install and close
  bool closeAfterInstall_ = false;
  std::vector<std::string> pending_;  // archives and folders waiting to be installed
};

}  // namespace tarvik::app
