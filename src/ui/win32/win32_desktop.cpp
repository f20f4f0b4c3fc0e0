// The desktop's services on Windows: the system's message box, owned by the form, the
// caption height the system gives, and the folder chooser.

#include <cstring>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

// The widest line a message box is given: the system's box breaks its lines at spaces only,
// so a long path would make it wider than the screen. Three fifths of the work area leave
// room for the box's margins, its icon and its frame.
int WidestBoxLine(HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return (monitor.rcWork.right - monitor.rcWork.left) * 3 / 5;
}

}  // namespace

std::wstring WrappedForMessageBox(const std::wstring& text, int widest) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  auto width = [&](const std::wstring& s) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  std::wstring out;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    // One word: up to a space or a line end, which the box breaks at by itself.
    std::size_t end = text.find_first_of(L" \n", begin);
    if (end == std::wstring::npos) end = text.size();
    std::wstring word = text.substr(begin, end - begin);
    while (width(word) > widest) {
      // The longest head that fits, cut after its last separator (after its last character
      // fitting when it has none).
      std::size_t fits = 1;
      while (fits < word.size() && width(word.substr(0, fits + 1)) <= widest) ++fits;
      const std::size_t separator = word.find_last_of(L"\\/", fits - 1);
      const std::size_t cut = separator != std::wstring::npos && separator > 0 ? separator + 1 : fits;
      out += word.substr(0, cut) + L"\n";
      word.erase(0, cut);
    }
    out += word;
    if (end < text.size()) out += text[end];
    begin = end + 1;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  ::DeleteObject(font);
  return out;
}

void Win32Driver::ShowMessageBox(Form* owner, const std::string& title, const std::string& text, DialogIcon icon) {
  HWND window = owner ? reinterpret_cast<HWND>(owner->NativeWindowId()) : nullptr;
  // Without an owner the box keeps the program's other windows from input, as an owned one does.
  UINT flags = MB_OK | MB_SETFOREGROUND | (icon == DialogIcon::diError ? static_cast<UINT>(MB_ICONERROR) : 0u) |
               (window ? 0u : static_cast<UINT>(MB_TASKMODAL));
  MessageBoxW(window, WrappedForMessageBox(Wide(text), WidestBoxLine(window)).c_str(), Wide(title).c_str(), flags);
}

bool Win32Driver::ShowQuestionBox(Form* owner, const std::string& title, const std::string& text) {
  HWND window = owner ? reinterpret_cast<HWND>(owner->NativeWindowId()) : nullptr;
  const UINT flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND |
                     (window ? 0u : static_cast<UINT>(MB_TASKMODAL));
  return MessageBoxW(window, WrappedForMessageBox(Wide(text), WidestBoxLine(window)).c_str(), Wide(title).c_str(),
                     flags) == IDYES;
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
