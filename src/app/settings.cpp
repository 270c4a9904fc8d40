#include "app/settings.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"
#include "platform/text.h"

CIniFile Settings;

namespace {

// Signed decimal: leading blanks and a sign allowed, reading stops at the first
// non-digit, empty or unreadable text is 0. Saturates instead of overflowing.
int64_t ParseInt64(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
  constexpr uint64_t kLimit = kMax + 1;  // the magnitude of the lowest value
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    value = value > kLimit / 10 ? kLimit : std::min(kLimit, value * 10 + uint64_t(text[i] - L'0'));
  if (negative) return value > kMax ? std::numeric_limits<int64_t>::min() : -int64_t(value);
  return value > kMax ? std::numeric_limits<int64_t>::max() : int64_t(value);
}

}  // namespace

std::wstring SuiteFolder(const std::wstring& modulePath) {
  static constexpr std::wstring_view kSuite = L"QUIBSAFE\\";
  const size_t slash = modulePath.rfind(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : modulePath.substr(0, slash + 1);
  std::wstring folded = folder;
  for (wchar_t& c : folded) c = platform::FoldCase(c);
  if (folded.size() >= kSuite.size() && folded.compare(folded.size() - kSuite.size(), kSuite.size(), kSuite) == 0)
    return folder;
  // The program lies somewhere below a suite folder: the first one on its path.
  const size_t found = folded.find(kSuite);
  return found == std::wstring::npos ? folder : folder.substr(0, found + kSuite.size());
}

bool SettingsKept(bool changed) { return changed || !Settings.usable(); }

bool BindSettings() { return Settings.SetPath(SuiteFolder(platform::System().ModulePath()) + L"config.ini"); }

std::wstring RegistryBackupFolder() { return SuiteFolder(platform::System().ModulePath()) + L"RegistryBackup\\"; }

bool ReadSettingBool(const std::wstring& key, bool defaultValue) {
  return Settings.GetInt(kSettingsSection, key, defaultValue ? 1 : 0) != 0;
}
bool WriteSettingBool(const std::wstring& key, bool value) { return WriteSettingInt(key, value ? 1 : 0); }
int32_t ReadSettingInt(const std::wstring& key, int32_t defaultValue) {
  return Settings.GetInt(kSettingsSection, key, defaultValue);
}
bool WriteSettingInt(const std::wstring& key, int32_t value) { return Settings.WriteInt(kSettingsSection, key, value); }
int64_t ReadSettingCounter(const std::wstring& key) {
  return ParseInt64(Settings.GetString(kSettingsSection, key, L""));
}
bool WriteSettingCounter(const std::wstring& key, int64_t value) {
  return Settings.WriteString(kSettingsSection, key, std::to_wstring(value));
}

int64_t GetClearedCount() { return ReadSettingCounter(kClearedCountKey); }
bool SetClearedCount(int64_t count) { return WriteSettingCounter(kClearedCountKey, count); }
int64_t GetClearedSize() { return ReadSettingCounter(kClearedSizeKey); }
bool SetClearedSize(int64_t size) { return WriteSettingCounter(kClearedSizeKey, size); }

bool AddToClearedCounters(int32_t files, double bytes) {
  // Read and written in one change: another program's run adds its own, never over ours.
  return SettingsKept(Settings.Change([&] {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const int64_t count = GetClearedCount();
    // A failed write fails the change, whose result is this one.
    (void)SetClearedCount(files > 0 && count > kMax - files ? kMax : count + files);
    // Added as doubles and truncated toward zero; a sum beyond the 64-bit range stays at its end.
    const double size = double(GetClearedSize()) + bytes;
    (void)SetClearedSize(size >= 9.2233720368547758e18    ? kMax
                         : size <= -9.2233720368547758e18 ? -kMax - 1
                                                          : int64_t(size));
  }));
}
