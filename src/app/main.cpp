// Tarvik Manager: picks the add-on cars the game offers.
//
//   tarvikman            works on the current folder (or on the developer's game folder
//                        when the current one holds the developer marker)
//   tarvikman GAMEDIR    works on GAMEDIR, so a launcher or a Wine user needs no cd
//   tarvikman --choose-folder [GAMEDIR]
//                        without GAMEDIR, the player picks the game folder in the desktop's
//                        folder chooser first (the menu entry starts the tool so)
//   tarvikman --scale N  draws the windows N (1, 2 or 3) times larger (Linux)

#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/pictures.h"
#include "app/program.h"
#include "platform/command_line.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "startup/model_blocks.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/scale.h"

int main(int argc, char** argv) {
  tarvik::UseLargeBlocksForModels();
  const tarvik::app::CommandLine line = tarvik::app::ParseCommandLine(tarvik::ProgramArguments(argc, argv));
  switch (line.action) {
    case tarvik::app::CommandLine::Action::kVersion:
      std::cout << "tarvikman " << TARVIK_VERSION << "\n";
      return 0;
    case tarvik::app::CommandLine::Action::kHelp:
      std::cout << tarvik::ShownPath(tarvik::app::kUsage);  // its path as this system writes paths
      return 0;
    case tarvik::app::CommandLine::Action::kWrong:
      std::cerr << "tarvikman: " << line.wrong << "\n" << tarvik::ShownPath(tarvik::app::kUsage);
      return 2;
    case tarvik::app::CommandLine::Action::kRun:
      break;
  }
  const std::string& gameDir = line.gameDir;
  // The splash picture decodes while the display is being connected.
  std::future<tarvik::ui::DecodedJpeg> splash = tarvik::app::DecodeSplashInBackground();
  try {
    tarvik::ui::SetScaleOption(line.scale);  // over TARVIK_SCALE and the desktop's
    tarvik::ui::Application::Initialize();
  } catch (const std::exception& e) {
    std::cerr << "tarvikman: " << e.what() << "\n";
    return 1;
  }
  tarvik::Platform& platform = tarvik::Platform::Default();
  tarvik::ui::Desktop& desktop = tarvik::ui::Desktop::Default();
  tarvik::app::AppState state(
      {platform.Files(), desktop.Messages(), platform.Programs(), desktop.Metrics(), desktop.Folders()});
  state.startFolder = gameDir;
  state.chooseFolder = line.chooseFolder;
  state.configFolder = platform.UserConfigFolder();
  state.programFolder = platform.ProgramFolder();
  state.splashDecoding = std::move(splash);
  return tarvik::app::ProgramEntry(state);
}
