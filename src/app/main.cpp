// Tarvik Manager: picks the add-on cars the game offers.

#include <iostream>

#include "app/program.h"
#include "platform/posix_file_system.h"
#include "platform/shell.h"
#include "ui/application.h"
#include "ui/desktop.h"

int main() {
  try {
    tarvik::ui::Application::Initialize();
  } catch (const std::exception& e) {
    std::cerr << "tarvikman: " << e.what() << "\n";
    return 1;
  }
  tarvik::PosixFileSystem fs;
  tarvik::PosixShell shell;
  tarvik::ui::Desktop& desktop = tarvik::ui::Desktop::Default();
  tarvik::app::AppState state({fs, desktop.Messages(), shell, desktop.Metrics()});
  return tarvik::app::ProgramEntry(state);
}
