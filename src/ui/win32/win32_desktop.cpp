// The desktop's services on Windows: the system's message box, owned by the form, the
// caption height the system gives, and the folder chooser.

#include <cstring>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

void Win32Driver::ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  HWND window = owner ? reinterpret_cast<HWND>(owner->NativeWindowId()) : nullptr;
  // Without an owner the box keeps the program's other windows from input, as an owned one does.
  UINT flags = MB_OK | MB_SETFOREGROUND | (icon == DialogIcon::diError ? static_cast<UINT>(MB_ICONERROR) : 0u) |
               (window ? 0u : static_cast<UINT>(MB_TASKMODAL));
  MessageBoxW(window, Wide(text).c_str(), Wide(title).c_str(), flags);
}

DialogAnswer Win32Driver::AskQuestionBox(Form* owner, const std::string& title, const std::string& text) {
  HWND window = owner ? reinterpret_cast<HWND>(owner->NativeWindowId()) : nullptr;
  const UINT flags = MB_YESNOCANCEL | MB_SETFOREGROUND | (window ? 0u : static_cast<UINT>(MB_TASKMODAL));
  switch (MessageBoxW(window, Wide(text).c_str(), Wide(title).c_str(), flags)) {
    case IDYES: return DialogAnswer::daYes;
    case IDNO: return DialogAnswer::daNo;
    default: return DialogAnswer::daCancel;
  }
}

FolderChooser& Win32Driver::Folders() { return NativeFolderChooser(); }

// The caption bar at 96 DPI, the setting the windows are laid out for. The programs declare
// themselves unaware of DPI (their manifest), so at a higher setting Windows scales their
// windows whole and gives them the measures of 96 DPI; Wine gives every program those of the
// desktop's setting, which would leave an empty strip at the bottom of the main window. So
// the measure is asked for 96 DPI where the system can say (Windows 10 and later, Wine).
int Win32SystemMetrics::CaptionHeight() {
  using ForDpi = int(WINAPI*)(int, UINT);
  static const ForDpi forDpi = [] {
    FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
    ForDpi typed = nullptr;
    static_assert(sizeof typed == sizeof found);
    std::memcpy(&typed, &found, sizeof typed);
    return typed;
  }();
  return forDpi ? forDpi(SM_CYCAPTION, USER_DEFAULT_SCREEN_DPI) : ::GetSystemMetrics(SM_CYCAPTION);
}

}  // namespace tarvik::ui
