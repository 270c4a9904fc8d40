// Drives QuibCleaner.exe from another process, as a user would: starts a copy of it,
// finds its window by caption, presses its buttons by id and reads its status line.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/scan_catalogue.h"
#include "skin/resource_ids.h"

namespace quib_driver {

inline constexpr wchar_t kCaption[] = L"Quib一键清理";
// The first words of the run summaries.
inline constexpr wchar_t kScanSummary[] = L"共扫描到";
inline constexpr wchar_t kCleanSummary[] = L"共清理";

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

// Writes the settings file beside the program before it starts: only these items ticked.
inline void TickOnly(const std::filesystem::path& ini, std::initializer_list<const wchar_t*> keys) {
  for (const CatalogueItem& item : CatalogueItems()) {
    bool ticked = false;
    for (const wchar_t* key : keys) ticked |= wcscmp(key, item.settingsKey) == 0;
    WritePrivateProfileStringW(L"Contribution", item.settingsKey, ticked ? L"2" : L"1", ini.c_str());
  }
}

// Cleans start without the confirmation first: the runs timed and checked press a button
// and wait for the summary. The confirmation has a test of its own.
inline void CleanWithoutAsking(const std::filesystem::path& ini) {
  WritePrivateProfileStringW(L"Contribution", L"NoCleanConfirm", L"1", ini.c_str());
}

// One running copy of the program; ended by force if still running when destroyed.
class RunningProgram {
 public:
  RunningProgram() = default;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram() { Kill(); }

  // Starts the program and waits for its window; false if it never showed one.
  bool Start(const std::filesystem::path& exe) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(),
                        &startup, &process_))
      return false;
    if (!WaitFor([&] { return (window_ = WindowOf(process_.dwProcessId)) != nullptr; }, std::chrono::seconds(30)))
      return false;
    Sleep(300);  // the stored ticks are applied 10 ms after start-up
    return true;
  }
  void Kill() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    Forget();
  }
  // Lets go of an ended program's handles.
  void Forget() {
    if (process_.hProcess) CloseHandle(process_.hProcess);
    if (process_.hThread) CloseHandle(process_.hThread);
    process_ = {};
    window_ = nullptr;
  }
  bool Ended(std::chrono::milliseconds limit) const {
    return WaitForSingleObject(process_.hProcess, DWORD(limit.count())) == WAIT_OBJECT_0;
  }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  bool Close(std::chrono::milliseconds limit) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return Ended(limit);
  }

  std::wstring Status() const {
    wchar_t text[512] = {};
    SendMessageW(GetDlgItem(window_, IDC_STATUS), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
  }
  bool Visible(int id) const { return IsWindowVisible(GetDlgItem(window_, id)); }
  // A button press or a menu command, as the window receives it.
  void Press(int id) const {
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window_, id)));
  }
  // Presses a button and waits for the run's summary in the status line; empty if none came.
  std::wstring RunAndWait(int button, const wchar_t* summaryStart, std::chrono::milliseconds limit) const {
    SendMessageW(GetDlgItem(window_, IDC_STATUS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Press(button);
    std::wstring status;
    if (!WaitFor([&] { return (status = Status()).rfind(summaryStart, 0) == 0; }, limit)) return {};
    // The worker's last calls to the window follow the summary.
    WaitFor([&] { return Visible(IDC_SCAN) || Visible(IDC_CLEAN); }, std::chrono::seconds(5));
    return status;
  }

  HWND window() const { return window_; }
  HANDLE process() const { return process_.hProcess; }
  DWORD processId() const { return process_.dwProcessId; }

  static HWND WindowOf(DWORD processId) {
    for (HWND window = FindWindowW(nullptr, kCaption); window;
         window = FindWindowExW(nullptr, window, nullptr, kCaption)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

}  // namespace quib_driver
