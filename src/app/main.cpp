// Tarvik Manager: picks the add-on cars the game offers.
//
//   tarvikman            works on the current folder (or on the developer's game folder
//                        when the current one holds the developer marker)
//   tarvikman GAMEDIR    works on GAMEDIR, so a launcher or a Wine user needs no cd

#include <iostream>
#include <string>

#include "app/pictures.h"
#include "app/program.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/desktop.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvikman [GAMEDIR]\n"
    "Starts Tarvik Manager on the game folder GAMEDIR (the one holding FrontEnd2/FrontEnd.ds),\n"
    "or on the current folder when none is given.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string gameDir;
  if (argc > 2) {
    std::cerr << kUsage;
    return 2;
  }
  if (argc == 2) {
    std::string arg = argv[1];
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
  tarvik::app::AppState state({platform.Files(), desktop.Messages(), platform.Programs(), desktop.Metrics()});
  state.startFolder = gameDir;
  state.splashDecoding = std::move(splash);
  return tarvik::app::ProgramEntry(state);
}
