/*
 * Keeps a process-wide snapshot of running executable names and answers lookups against it by a
 * linear, case-insensitive name comparison, returning 1 or 0.
 */
#include "engine/running_processes.h"

#include "platform/platform.h"
#include "platform/text.h"

std::vector<std::wstring> RunningProcessList;

const std::array<std::wstring_view, 15> BrowserProcessNames = {
    L"iexplore.exe", L"360se.exe",    L"sogouexplorer.exe", L"theworld.exe",  L"maxthon.exe",
    L"safari.exe",   L"netscape.exe", L"ttraveler.exe",     L"qqbrowser.exe", L"Opera.exe",
    L"Chrome.exe",   L"firefox.exe",  L"tango3.exe",        L"TangoWeb.exe",  L"GreenBrowser.exe",
};

void RefreshRunningProcessList() {
  platform::Processes().RunningNames(RunningProcessList);  // a failed snapshot leaves it empty
}

int IsNameRunning(std::wstring_view exeName) {
  for (const std::wstring& running : RunningProcessList)
    if (platform::EqualsNoCase(running, exeName)) return 1;
  return 0;
}

// Stops at the first browser of BrowserProcessNames found in the snapshot; an empty snapshot
// reports none running.
int IsAnyBrowserRunning() {
  for (std::wstring_view browser : BrowserProcessNames)
    if (IsNameRunning(browser)) return 1;
  return 0;
}
