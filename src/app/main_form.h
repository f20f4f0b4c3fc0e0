#pragma once
// TForm1, the main window: the check list of the add-on cars and five buttons. Its
// methods are the program's operations; they work on the AppState the window was made for.

#include "app/app_state.h"
#include "ui/form.h"
#include "ui/widgets.h"

namespace tarvik::app {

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

  // The creation handler; with no sender (from the program entry) also the start-up.
  void FormCreate(ui::Control* Sender);
  // One item per car: its folder name, 93 spaces and its number as three digits.
  void PopulateCarList();
  // Copies the tick of every item into the Selected flag of its car.
  void CLBCarsClick(ui::Control* Sender);
  // "Select all" ticks every item, "Select none" (any other sender) unticks them.
  void SAllClick(ui::Control* Sender);
  // "Apply changes": registers the ticked cars, writes the front-end file and TarvikMan.ini.
  void SaveDS(ui::Control* Sender);
  // "Apply && Run Tarvik": applies and starts the game; closes the window once the game
  // has started, and otherwise says why and stays open.
  void BitBtn2Click(ui::Control* Sender);
  // "About manager ...".
  void Info(ui::Control* Sender);

 private:
  AppState& state_;
};

}  // namespace tarvik::app
