// The Win32 driver's application part: COM for the picture decoder, the window classes, the
// message queue and the timers, and the driver itself.

#include <objbase.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

std::map<UINT_PTR, std::function<void()>>& Timers() {
  static std::map<UINT_PTR, std::function<void()>> timers;
  return timers;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto it = Timers().find(id);
  if (it == Timers().end()) return;
  std::function<void()> action = std::move(it->second);
  Timers().erase(it);
  Guarded(action);
}

// Dispatches the messages waiting. False when one was the request to quit, which is left in
// the queue for the loops outside this one.
bool DispatchWaiting() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    DispatchOne(msg);
  }
  return true;
}

}  // namespace

Driver& CurrentDriver() {
  static Win32Driver driver;
  return driver;
}

void Win32Driver::Connect() {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) throw std::runtime_error("cannot start COM for the picture decoder");
  RegisterWindowClasses();
}

void Win32Driver::HandlePendingEvents() { DispatchWaiting(); }

bool Win32Driver::HandleEvents(double seconds) {
  auto ms = static_cast<DWORD>(std::max(1.0, seconds * 1000.0));
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  return DispatchWaiting();
}

void Win32Driver::After(double seconds, std::function<void()> action) {
  auto ms = static_cast<UINT>(std::max(0.0, seconds * 1000.0));
  UINT_PTR id = SetTimer(nullptr, 0, std::max<UINT>(ms, USER_TIMER_MINIMUM), OnTimer);
  if (!id) throw std::runtime_error("cannot start a timer");
  Timers()[id] = std::move(action);
}

}  // namespace tarvik::ui
