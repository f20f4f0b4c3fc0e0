/*
 * Supplies one process-wide platform object for Linux, built on first use, which owns the file
 * system and shell it hands out by reference. Folders are worked out afresh on each call, from the
 * environment or from /proc.
 */
#include <unistd.h>

#include <climits>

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
  std::string ProgramFolder() override;

 private:
  PosixFileSystem files_;
  PosixShell shell_;
};

std::string PosixPlatform::ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long target without an error, so a result that fills the buffer is treated
  // like a failure.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof path)) return {};
  std::string file(path, static_cast<std::size_t>(n));
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

Platform& Platform::Default() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace tarvik
