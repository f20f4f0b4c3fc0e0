#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_shell.h"

namespace tarvik {

namespace {

class PosixPlatform : public Platform {
 public:
  FileSystem& Files() override { return files_; }
  std::unique_ptr<FileSystem> NewFiles() override { return std::make_unique<PosixFileSystem>(); }
  Shell& Programs() override { return shell_; }
  std::string UserConfigFolder() override { return XdgDirs::FromEnvironment().configHome; }

 private:
  PosixFileSystem files_;
  PosixShell shell_;
};

}  // namespace

Platform& Platform::Default() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace tarvik
