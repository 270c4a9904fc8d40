// The settings file config.ini: its keys, and typed reads and writes of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ini_file.h"

inline constexpr wchar_t kSettingsSection[] = L"Contribution";
// The keys of config.ini besides the items' tick states (each item's settings key), each
// named here alone.
inline constexpr wchar_t kShowScanTitleKey[] = L"ShowScanTitle";    // 1: the browser notice is not shown again
inline constexpr wchar_t kNoCleanConfirmKey[] = L"NoCleanConfirm";  // 1: a clean starts without asking first
inline constexpr wchar_t kClearedCountKey[] = L"JunkFilesClearedCount";
inline constexpr wchar_t kClearedSizeKey[] = L"JunkFilesClearedSize";

// The program's settings, bound to config.ini during window set-up.
extern CIniFile Settings;

// The folder that holds config.ini: the program's folder, or the nearest enclosing
// "QuibSafe" folder. Ends in a backslash.
std::wstring SuiteFolder(const std::wstring& modulePath);
// Whether a change of Settings was kept: it reached config.ini, or there is no config.ini
// to keep it in (a folder that cannot hold one), where by design nothing is kept.
bool SettingsKept(bool changed);
// Binds Settings to SuiteFolder + "config.ini"; false when the file cannot be created.
bool BindSettings();
// The folder of the registry backups, beside config.ini; ends in a backslash.
std::wstring RegistryBackupFolder();

// Typed reads and writes of the program's settings (in kSettingsSection). A write is
// false when it did not reach config.ini.
bool ReadSettingBool(const std::wstring& key, bool defaultValue);
[[nodiscard]] bool WriteSettingBool(const std::wstring& key, bool value);
int32_t ReadSettingInt(const std::wstring& key, int32_t defaultValue);
[[nodiscard]] bool WriteSettingInt(const std::wstring& key, int32_t value);
// Signed 64-bit decimal; unreadable text is 0, a number beyond the range its end.
int64_t ReadSettingCounter(const std::wstring& key);
[[nodiscard]] bool WriteSettingCounter(const std::wstring& key, int64_t value);

// Lifetime counters of what the cleaning runs deleted.
int64_t GetClearedCount();
[[nodiscard]] bool SetClearedCount(int64_t count);
int64_t GetClearedSize();
[[nodiscard]] bool SetClearedSize(int64_t size);
// Adds a cleaning run's file and byte totals to the counters; false when config.ini
// exists but could not be changed (the run's totals are then not counted).
[[nodiscard]] bool AddToClearedCounters(int32_t files, double bytes);
// What the status line and the console say when a change of config.ini was lost.
inline constexpr wchar_t kSettingsNotSavedText[] = L"设置无法写入config.ini，本次更改没有保存。";
