#pragma once
// Everything the program holds while it runs, in one place the program entry owns: the
// game folder, the front-end data set, the car list and the car descriptions, the three
// windows, and the platform services they use. Tests make their own, with services that
// record instead of showing.

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/description_store.h"
#include "dataset/model.h"
#include "ui/folder_chooser.h"
#include "ui/jpeg.h"
#include "platform/file_system.h"
#include "ui/message_box.h"
#include "platform/shell.h"
#include "ui/system_metrics.h"

namespace tarvik::app {

class TForm1;
class TForm2;
class TAboutForm;

struct AppServices {
  FileSystem& fs;
  MessageBoxes& messages;
  Shell& shell;
  SystemMetrics& metrics;
  ui::FolderChooser& folders;
};

struct AppState {
  explicit AppState(AppServices services);
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  FileSystem& fs;
  MessageBoxes& messages;
  Shell& shell;
  SystemMetrics& metrics;
  ui::FolderChooser& folders;

  // The game folder named on the command line (tarvikman GAMEDIR); empty when none was.
  std::string startFolder;
  // Without a game folder named, the player picks one in the folder chooser first
  // (tarvikman --choose-folder, as the menu starts it); the last one picked is kept in the
  // user's configuration folder, configFolder.
  bool chooseFolder = false;
  std::string configFolder;
  // The folder the program itself lies in: the game folder when the program was started
  // from another folder that is none (see GameFolderRequest::programFolder).
  std::string programFolder;
  // Archives or folders of cars named on the command line instead of a game folder (a file
  // dropped on the program's icon, "Open with"): installed as "Add cars…" installs them once
  // the main window is up.
  std::vector<std::string> carsToInstall;
  std::string GameDir;  // fixed once during start-up
  DataSet ds;           // the front end, loaded once and edited by every "Apply changes"
  CarList cars;
  // The cars' descriptions; a new scan (after cars are added) makes a new store.
  std::unique_ptr<DescriptionStore> store = std::make_unique<DescriptionStore>();

  // The splash picture, when the program entry has begun decoding it ahead of the windows
  // (see DecodeSplashInBackground); tests leave it empty and the splash decodes its own.
  std::future<ui::DecodedJpeg> splashDecoding;

  // Start-up ended with a message instead of the main window (no front-end file, a damaged
  // file, an error); the program then ends with a failure status.
  bool startupFailed = false;

  // The windows, created in this order by the program entry. The splash window is
  // destroyed at the end of the start-up.
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TForm2> Form2;
  std::unique_ptr<TAboutForm> AboutForm;
};

}  // namespace tarvik::app
