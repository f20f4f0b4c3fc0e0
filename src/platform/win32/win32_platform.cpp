#include <windows.h>
#include <shlobj.h>

#include "platform/platform.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_shell.h"

namespace tarvik {

namespace {

class Win32Platform : public Platform {
 public:
  FileSystem& Files() override { return files_; }
  std::unique_ptr<FileSystem> NewFiles() override { return std::make_unique<Win32FileSystem>(); }
  Shell& Programs() override { return shell_; }
  std::string UserConfigFolder() override;

 private:
  Win32FileSystem files_;
  Win32Shell shell_;
};

std::string Win32Platform::UserConfigFolder() {
  // %APPDATA% as the user's environment has it, else the folder the system keeps for it.
  std::wstring folder(MAX_PATH, L'\0');
  DWORD n = ::GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
  if (n >= folder.size()) {
    folder.resize(n);
    n = ::GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
  }
  folder.resize(n < folder.size() ? n : 0);
  if (folder.empty()) {
    PWSTR known = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known))) folder = known;
    ::CoTaskMemFree(known);
  }
  return folder.empty() ? std::string() : win32::ProgramText(folder);
}

}  // namespace

Platform& Platform::Default() {
  static Win32Platform platform;
  return platform;
}

}  // namespace tarvik
