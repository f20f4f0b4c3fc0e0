#include "platform/platform.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_shell.h"

namespace tarvik {

namespace {

class Win32Platform : public Platform {
 public:
  FileSystem& Files() override { return files_; }
  std::unique_ptr<FileSystem> NewFiles() override { return std::make_unique<Win32FileSystem>(); }
  Shell& Programs() override { return shell_; }

 private:
  Win32FileSystem files_;
  Win32Shell shell_;
};

}  // namespace

Platform& Platform::Default() {
  static Win32Platform platform;
  return platform;
}

}  // namespace tarvik
