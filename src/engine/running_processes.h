// Which applications run: cleaners leave an application's files alone while it runs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Executable names of the processes running when the last scan started; duplicates kept.
extern std::vector<std::wstring> RunningProcessList;

// Browsers whose running makes the cookie, history, saved-form and IE items skip.
extern const std::array<std::wstring_view, 15> BrowserProcessNames;

// Rebuilds RunningProcessList; it stays empty when no process snapshot can be taken.
void RefreshRunningProcessList();
// 1 when the name is in RunningProcessList, ignoring letter case.
int IsNameRunning(std::wstring_view exeName);
int IsAnyBrowserRunning();
