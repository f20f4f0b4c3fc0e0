// The folder chooser on Windows: the system's file dialog (IFileOpenDialog) picking folders.

#include <windows.h>
#include <commdlg.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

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

// The common dialogs' DLL, loaded when a file chooser first opens: linked to the program, it
// would be loaded at every start, for a dialog that few starts open (under Wine it loads a
// good part of the shell with it, tens of milliseconds).
struct CommonDialogs {
  using Open = BOOL(WINAPI*)(LPOPENFILENAMEW);
  using LastError = DWORD(WINAPI*)();
  Open open = nullptr;
  LastError lastError = nullptr;
};

template <typename Call>
Call Find(HMODULE dll, const char* name) {
  FARPROC found = ::GetProcAddress(dll, name);
  Call typed = nullptr;
  static_assert(sizeof typed == sizeof found);
  std::memcpy(&typed, &found, sizeof typed);
  return typed;
}

const CommonDialogs& LoadCommonDialogs() {
  static const CommonDialogs calls = [] {
    CommonDialogs loaded;
    if (HMODULE dll = ::LoadLibraryW(L"comdlg32.dll")) {
      loaded.open = Find<CommonDialogs::Open>(dll, "GetOpenFileNameW");
      loaded.lastError = Find<CommonDialogs::LastError>(dll, "CommDlgExtendedError");
    }
    return loaded;
  }();
  if (!calls.open || !calls.lastError) {
    throw std::runtime_error("The file chooser can't be shown: comdlg32.dll can't be loaded (error " +
                             std::to_string(::GetLastError()) + ")");
  }
  return calls;
}

// The system's file dialog, picking files or a folder.
class Win32FolderChooser : public FolderChooser {
 public:
  std::vector<std::string> ChooseFiles(const std::string& title, const std::string& startFolder,
                                       const std::string& filterName, const std::vector<std::string>& patterns) override;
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
  if (auto start = win32::FromAnsi(startFolder); start && !(*start = win32::ShellPath(*start)).empty()) {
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

// The system's Open dialog, several files at once. It answers with the folder and then each
// name, every one ended by a zero, the list by a second zero; one file picked comes as one
// full path.
std::vector<std::string> Win32FolderChooser::ChooseFiles(const std::string& title, const std::string& startFolder,
                                                         const std::string& filterName,
                                                         const std::vector<std::string>& patterns) {
  // "Car archives\0*.zip;*.7z\0All files\0*.*\0\0"
  std::wstring filter = Wide(filterName);
  filter += L'\0';
  for (std::size_t i = 0; i < patterns.size(); ++i) filter += (i ? L";" : L"") + Wide(patterns[i]);
  filter += L'\0';
  filter += L"All files";
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  const std::wstring wideTitle = Wide(title);
  // The dialog takes no folder past MAX_PATH (it fails inside, or worse): a long one is given
  // in its short form, or not at all.
  const std::wstring start = win32::ShellPath(win32::FromAnsi(startFolder).value_or(L""));
  std::vector<wchar_t> names(64 * 1024, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ::GetActiveWindow();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR;
  const CommonDialogs& dialogs = LoadCommonDialogs();
  if (!dialogs.open(&dialog)) {
    const DWORD why = dialogs.lastError();
    if (why == 0) return {};  // cancelled
    char code[16];
    std::snprintf(code, sizeof code, "%04lX", static_cast<unsigned long>(why));
    throw std::runtime_error(std::string("The file chooser can't be shown (error 0x") + code + ")");
  }
  std::vector<std::wstring> parts;
  for (const wchar_t* p = names.data(); *p; p += std::wcslen(p) + 1) parts.emplace_back(p);
  std::vector<std::string> files;
  if (parts.size() == 1) {
    files.push_back(win32::ProgramText(parts[0]));
  } else if (!parts.empty()) {
    std::wstring folder = parts[0];
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(win32::ProgramText(folder + parts[i]));
  }
  return files;
}

FolderChooser& NativeFolderChooser() {
  static Win32FolderChooser chooser;
  return chooser;
}

}  // namespace tarvik::ui
