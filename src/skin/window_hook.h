// A window whose messages an object takes first: the one way this program subclasses a
// window (its skinned controls, its dialogs' frames, the selection tree).
#pragma once

#include <windows.h>

#include <functional>

class CWindowHook {
 public:
  virtual ~CWindowHook();
  CWindowHook(const CWindowHook&) = delete;
  CWindowHook& operator=(const CWindowHook&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The object hooked to a window, or null.
  static CWindowHook* FromWindow(HWND hwnd);
  // Runs the calls on the window's thread and waits for them: at once when called there,
  // otherwise in one message sent to the window. A worker reaches windows only this way.
  void RunOnWindowThread(const std::function<void()>& calls);

 protected:
  CWindowHook() = default;
  // From here on the window's messages reach OnWindowMessage first, until the window is
  // destroyed or this object is, whichever comes first: then the window has its own
  // procedure back.
  void Hook(HWND hwnd);
  // Return true when handled, with the result in result; otherwise the window's own
  // procedure handles the message.
  virtual bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // The window's own handling of a message.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Unhook();

  HWND hwnd_ = nullptr;
  WNDPROC platformProc_ = nullptr;
};
