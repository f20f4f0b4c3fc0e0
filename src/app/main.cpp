// Tarvik Manager: picks the add-on cars the game offers.

#include <iostream>

#include "app/program.h"
#include "platform/platform.h"
#include "ui/application.h"
#include "ui/desktop.h"

int main() {
  try {
    tarvik::ui::Application::Initialize();
  } catch (const std::exception& e) {
    std::cerr << "tarvikman: " << e.what() << "\n";
    return 1;
  }
  tarvik::Platform& platform = tarvik::Platform::Default();
  tarvik::ui::Desktop& desktop = tarvik::ui::Desktop::Default();
  tarvik::app::AppState state({platform.Files(), desktop.Messages(), platform.Programs(), desktop.Metrics()});
  return tarvik::app::ProgramEntry(state);
}
