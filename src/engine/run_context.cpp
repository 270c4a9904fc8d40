/*
 * Keeps a run's snapshot of running processes and answers lookups against it by a linear,
 * case-insensitive comparison of executable names.
 */
#include "engine/run_context.h"

#include "platform/platform.h"
#include "platform/text.h"

const std::array<std::wstring_view, 18> BrowserProcessNames = {
    L"iexplore.exe", L"360se.exe",     L"sogouexplorer.exe", L"theworld.exe", L"maxthon.exe", L"safari.exe",
    L"netscape.exe", L"ttraveler.exe", L"qqbrowser.exe",     L"Opera.exe",    L"Chrome.exe",  L"firefox.exe",
    L"tango3.exe",   L"TangoWeb.exe",  L"GreenBrowser.exe",  L"msedge.exe",   L"brave.exe",   L"vivaldi.exe",
};

void RunContext::RefreshRunningProcesses() {
  platform::Processes().RunningNames(runningProcesses);  // a failed snapshot leaves it empty
}

bool RunContext::IsNameRunning(std::wstring_view exeName) const {
  for (const std::wstring& running : runningProcesses)
    if (platform::EqualsNoCase(running, exeName)) return true;
  return false;
}

// Returns the first match in BrowserProcessNames order, not in process order, so when several
// browsers run, the one listed earliest is named.
std::wstring_view RunContext::RunningBrowser() const {
  for (std::wstring_view browser : BrowserProcessNames)
    if (IsNameRunning(browser)) return browser;
  return {};
}
