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
  std::string ProgramFolder() override;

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

std::string Win32Platform::ProgramFolder() {
  // The buffer grows until the whole path fits: a program deep in a long folder has a
  // path longer than MAX_PATH.
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (n == 0) return {};
    if (n < file.size()) {
      file.resize(n);
      break;
    }
    if (file.size() >= 32768) return {};
    file.resize(file.size() * 2);
  }
  // Without the "\\?\" a long path may come with.
  if (file.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    file.replace(0, 8, L"\\\\");
  } else if (file.rfind(L"\\\\?\\", 0) == 0) {
    file.erase(0, 4);
  }
  const std::size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  std::wstring folder = file.substr(0, slash);
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';  // a drive's root keeps its backslash
  return win32::ProgramText(folder);
}

}  // namespace

Platform& Platform::Default() {
  static Win32Platform platform;
  return platform;
}

}  // namespace tarvik
