// Tarvik Manager: picks the add-on cars the game offers.

#include <iostream>

#include "app/program.h"
#include "platform/posix_file_system.h"
#include "ui/application.h"

int main() {
  try {
    tarvik::ui::Application::Initialize();
  } catch (const std::exception& e) {
    std::cerr << "tarvikman: " << e.what() << "\n";
    return 1;
  }
  tarvik::PosixFileSystem fs;
  tarvik::SystemMessageBoxes messages;
  tarvik::PosixShell shell;
  tarvik::X11SystemMetrics metrics;
  tarvik::app::AppState state({fs, messages, shell, metrics});
  return tarvik::app::ProgramEntry(state);
}
