// The application's Win32 part: COM for the picture decoder, the window classes, the
// message loop and the timers.

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_peer.h"

namespace tarvik::ui {

namespace {

bool initialized = false;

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

}  // namespace

void Application::Initialize() {
  if (initialized) return;
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) throw std::runtime_error("cannot start COM for the picture decoder");
  RegisterWindowClasses();
  initialized = true;
}

bool Application::Initialized() { return initialized; }

void Application::Run(Form& mainForm) {
  if (mainForm.Closed()) return;
  mainForm.Show();
  MSG msg;
  // Only closing ends the loop: a minimised window is not shown, but still open.
  while (!mainForm.Closed()) {
    int got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) break;  // WM_QUIT, or the queue is gone
    DispatchOne(msg);
  }
}

void Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(msg);
  }
}

bool Application::WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return done();
    auto ms = static_cast<DWORD>(std::clamp(left * 1000.0, 1.0, 10.0));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    ProcessMessages();
  }
  return true;
}

void Application::After(double seconds, std::function<void()> action) {
  auto ms = static_cast<UINT>(std::max(0.0, seconds * 1000.0));
  UINT_PTR id = SetTimer(nullptr, 0, std::max<UINT>(ms, USER_TIMER_MINIMUM), OnTimer);
  if (!id) throw std::runtime_error("cannot start a timer");
  Timers()[id] = std::move(action);
}

}  // namespace tarvik::ui
