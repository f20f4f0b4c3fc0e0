// The folder chooser on Windows: the system's file dialog (IFileOpenDialog) picking folders.

#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstdio>
#include <stdexcept>

#include "platform/win32/ansi_names.h"
#include "ui/win32/win32_driver.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

using Microsoft::WRL::ComPtr;

void Check(HRESULT hr, const char* step) {
  if (SUCCEEDED(hr)) return;
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
  throw std::runtime_error(std::string("The folder chooser can't be shown: ") + step + " failed (error 0x" + code + ")");
}

class Win32FolderChooser : public FolderChooser {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
};

}  // namespace

std::optional<std::string> Win32FolderChooser::ChooseFolder(const std::string& title, const std::string& startFolder) {
  HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  struct Uninit {
    bool on;
    ~Uninit() {
      if (on) ::CoUninitialize();
    }
  } uninit{SUCCEEDED(init)};

  ComPtr<IFileOpenDialog> dialog;
  Check(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
        "making the dialog");
  FILEOPENDIALOGOPTIONS options = 0;
  Check(dialog->GetOptions(&options), "reading its options");
  Check(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST), "picking folders");
  Check(dialog->SetTitle(Wide(title).c_str()), "setting its title");
  if (auto start = win32::FromAnsi(startFolder); start && !start->empty()) {
    // A folder that is gone leaves the dialog where the system would open it.
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(::SHCreateItemFromParsingName(start->c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
      dialog->SetFolder(folder.Get());
    }
  }
  HRESULT shown = dialog->Show(nullptr);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  Check(shown, "showing it");
  ComPtr<IShellItem> picked;
  Check(dialog->GetResult(&picked), "reading the folder picked");
  PWSTR path = nullptr;
  Check(picked->GetDisplayName(SIGDN_FILESYSPATH, &path), "reading the folder's path");
  std::string text = win32::ProgramText(path);
  ::CoTaskMemFree(path);
  return text;
}

FolderChooser& NativeFolderChooser() {
  static Win32FolderChooser chooser;
  return chooser;
}

}  // namespace tarvik::ui
