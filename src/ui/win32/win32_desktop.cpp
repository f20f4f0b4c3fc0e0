// The desktop's services on Windows: the system's message box, owned by the form, and the
// caption height the system gives.

#include <cstring>
#include <iostream>

#include "ui/desktop.h"
#include "ui/form.h"
#include "ui/win32/win32_desktop.h"
#include "ui/win32/win32_folder_chooser.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

void Box(ui::Form* owner, const std::string& text, const std::string& title, UINT icon) {
  std::cerr << "[" << title << "] " << text << std::endl;
  HWND window = owner ? reinterpret_cast<HWND>(owner->NativeWindowId()) : nullptr;
  // Without an owner the box keeps the program's other windows from input, as an owned one does.
  UINT flags = MB_OK | icon | MB_SETFOREGROUND | (window ? 0u : static_cast<UINT>(MB_TASKMODAL));
  MessageBoxW(window, Wide(text).c_str(), Wide(title).c_str(), flags);
}

class Win32Desktop : public Desktop {
 public:
  MessageBoxes& Messages() override { return messages_; }
  SystemMetrics& Metrics() override { return metrics_; }
  FolderChooser& Folders() override { return folders_; }

 private:
  Win32MessageBoxes messages_;
  Win32SystemMetrics metrics_;
  Win32FolderChooser folders_;
};

}  // namespace

void Win32MessageBoxes::Show(ui::Form* owner, const std::string& text, const std::string& title) {
  Box(owner, text, title, 0);
}

void Win32MessageBoxes::ShowError(ui::Form* owner, const std::string& text, const std::string& title) {
  Box(owner, text, title, MB_ICONERROR);
}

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

Desktop& Desktop::Default() {
  static Win32Desktop desktop;
  return desktop;
}

}  // namespace tarvik::ui
