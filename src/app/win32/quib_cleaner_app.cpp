// QuibCleaner.exe: one instance at a time, one main window.
#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <string>

#include "app/win32/main_dialog.h"
#include "platform/win32/win32_platform.h"

namespace {

constexpr wchar_t kMainWindowCaption[] = L"Quib一键清理";

class CQuibCleanerApp {
 public:
  int InitInstance();
};

// The application's name: the executable's file name without its extension.
std::wstring ApplicationName() {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring name = PathFindFileNameW(module);
  return name.substr(0, name.rfind(L'.'));
}

int CQuibCleanerApp::InitInstance() {
  // Held until the process ends; the system releases it then.
  CreateMutexW(nullptr, TRUE, ApplicationName().c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Minimising and restoring the running window brings it to the front.
    if (HWND running = FindWindowW(nullptr, kMainWindowCaption)) {
      SendMessageW(running, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      SendMessageW(running, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    return 0;
  }
  LoadLibraryW(L"riched20.dll");  // the window's text pane is a rich edit control
  INITCOMMONCONTROLSEX controls{8, 0xFF};
  InitCommonControlsEx(&controls);

  platform::win32::Win32Platform system;
  CQuibCleanerDlg dialog;
  dialog.DoModal(nullptr);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return CQuibCleanerApp().InitInstance(); }
