// desktop_keeper.exe READY_FILE: holds Wine's desktop up while the Windows tests run.
//
// Wine closes a desktop a second after the last program using it ends, and the desktop's
// own process, with its connection to the X server, ends with it; the next program starts
// a new one. On an X server that resets when its last client leaves, a program starting
// just then is refused the display and so its first window (CreateWindowExW fails, error 0).
// The tests' own X servers do not reset; this also keeps the desktop up on a display given
// from outside, and the programs under test all meet one desktop, as on a player's machine.
//
// It makes one hidden top-level window (which needs the desktop to be up), then writes
// READY_FILE and waits until it is ended (scripts/wine-prefix.sh). Exit status 1: no window.

#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK KeeperProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) return 0;  // a request to close is not an order to
  return ::DefWindowProcW(window, message, w, l);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: desktop_keeper.exe READY_FILE\n", stderr);
    return 2;
  }
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW c{};
  c.lpfnWndProc = KeeperProc;
  c.hInstance = instance;
  c.lpszClassName = L"TarvikTestDesktopKeeper";
  ::RegisterClassW(&c);
  HWND window = ::CreateWindowExW(0, c.lpszClassName, L"desktop keeper", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                                  nullptr, instance, nullptr);
  if (!window) {
    std::fprintf(stderr, "desktop_keeper: no window (error %lu)\n", ::GetLastError());
    return 1;
  }
  HANDLE ready = ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "desktop_keeper: cannot write the ready file (error %lu)\n", ::GetLastError());
    return 1;
  }
  ::CloseHandle(ready);
  MSG m;
  while (::GetMessageW(&m, nullptr, 0, 0) > 0) ::DispatchMessageW(&m);
  return 0;
}
