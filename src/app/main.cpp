// Tarvik Manager: picks the add-on cars the game offers.
//
//   tarvikman            works on the current folder (or on the developer's game folder
//                        when the current one holds the developer marker)
//   tarvikman GAMEDIR    works on GAMEDIR, so a launcher or a Wine user needs no cd
//   tarvikman --choose-folder [GAMEDIR]
//                        without GAMEDIR, the player picks the game folder in the desktop's
//                        folder chooser first (the menu entry starts the tool so)

#include <iostream>
#include <string>
#include <vector>

#include "app/pictures.h"
#include "app/program.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/desktop.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvikman [--choose-folder] [GAMEDIR]\n"
    "Starts Tarvik Manager on the game folder GAMEDIR (the one holding FrontEnd2/FrontEnd.ds),\n"
    "or on the current folder when none is given. With --choose-folder and no GAMEDIR, the\n"
    "game folder is picked in a folder chooser first, which opens at the one picked last.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string gameDir;
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool chooseFolder = !args.empty() && args[0] == "--choose-folder";
  if (chooseFolder) args.erase(args.begin());
  if (args.size() > 1) {
    std::cerr << kUsage;
    return 2;
  }
  if (args.size() == 1) {
    std::string arg = args[0];
    if (arg == "--version") {
      std::cout << "tarvikman " << TARVIK_VERSION << "\n";
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg.empty() || arg[0] == '-') {
      std::cerr << "tarvikman: unknown option \"" << arg << "\"\n" << kUsage;
      return 2;
    }
    gameDir = arg;
  }
  // The splash picture decodes while the display is being connected.
  std::future<tarvik::ui::DecodedJpeg> splash = tarvik::app::DecodeSplashInBackground();
  try {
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
  state.chooseFolder = chooseFolder;
  state.configFolder = platform.UserConfigFolder();
  state.splashDecoding = std::move(splash);
  return tarvik::app::ProgramEntry(state);
}
