#pragma once
// One place picks the platform: Platform::Default() hands out the running system's file
// layer and shell. Each backend folder (posix/, win32/) defines it; the programs'
// main() functions and the tarvik-ds commands ask it and name no backend's class. The
// services that need a window (message boxes, measures of the desktop) are the widget
// layer's: ui::Desktop::Default().

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/shell.h"

namespace tarvik {

class Platform {
 public:
  virtual ~Platform() = default;
  // Made on first use and kept for the process.
  static Platform& Default();

  // The process's file layer, starting in the process's working directory.
  virtual FileSystem& Files() = 0;
  // A file layer of its own, with its own current directory (tests use several).
  virtual std::unique_ptr<FileSystem> NewFiles() = 0;
  virtual Shell& Programs() = 0;
  // The folder where the user's programs keep their settings, each in a folder of its own:
  // $XDG_CONFIG_HOME, or ~/.config, on Linux; %APPDATA% on Windows. Empty when the system
  // names none. It may not exist yet.
  virtual std::string UserConfigFolder() = 0;
  // The folder the running program's own file lies in, as a full path; empty when the
  // system can't say.
  virtual std::string ProgramFolder() = 0;
};

}  // namespace tarvik
