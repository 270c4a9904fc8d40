#include "skin/window_hook.h"

namespace {

// Carries the calls of RunOnWindowThread (a std::function in lParam).
constexpr UINT kMsgRunCalls = WM_APP + 0x51;

}  // namespace

CWindowHook::~CWindowHook() {
  if (hwnd_ && IsWindow(hwnd_)) Unhook();
}

void CWindowHook::Hook(HWND hwnd) {
  hwnd_ = hwnd;
  // The user data, not a window property: this is read for every message, and under Wine
  // reading a property is a round trip to the server.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  platformProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookProc)));
}

void CWindowHook::Unhook() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platformProc_));
  hwnd_ = nullptr;
}

CWindowHook* CWindowHook::FromWindow(HWND hwnd) {
  return reinterpret_cast<CWindowHook*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void CWindowHook::RunOnWindowThread(const std::function<void()>& calls) {
  if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId())
    calls();
  else
    SendMessageW(hwnd_, kMsgRunCalls, 0, reinterpret_cast<LPARAM>(&calls));
}

LRESULT CWindowHook::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(platformProc_, hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CWindowHook::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowHook* self = FromWindow(hwnd);
  if (message == WM_NCDESTROY) {
    const WNDPROC platform = self->platformProc_;
    self->Unhook();
    return CallWindowProcW(platform, hwnd, message, wParam, lParam);
  }
  if (message == kMsgRunCalls) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  LRESULT result = 0;
  return self->OnWindowMessage(message, wParam, lParam, result) ? result : self->Default(message, wParam, lParam);
}
