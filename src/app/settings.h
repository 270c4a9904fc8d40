// The settings file config.ini and the ini accessor every reader and writer uses.
#pragma once

#include <cstdint>
#include <string>

inline constexpr wchar_t kSettingsSection[] = L"Contribution";

// An ini file. Until a path has been bound, every read gives its empty value (0 or
// the empty text) and every write is dropped.
class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(const std::wstring& path) { SetPath(path); }
  virtual ~CIniFile() = default;

  // Binds the file, creating it when missing; false (and nothing changed) when it can
  // be neither found nor created.
  bool SetPath(const std::wstring& path);
  bool HasSection(const std::wstring& section) const;
  // With escape set, "=" in the key is read and written as "*".
  std::wstring GetString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                         bool escape) const;
  int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue, bool escape) const;
  void WriteInt(const std::wstring& section, const std::wstring& key, int32_t value, bool escape) const;
  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value, bool escape) const;
  // Replaces every "=" by "*"; the number of replacements.
  static int EscapeKey(std::wstring& key);

  const std::wstring& path() const { return path_; }
  bool usable() const { return usable_; }

 private:
  std::wstring path_;
  bool usable_ = false;
};

// The program's settings, bound to config.ini during window set-up.
extern CIniFile Settings;

// The folder that holds config.ini: the program's folder, or the nearest enclosing
// "QuibSafe" folder. Ends in a backslash.
std::wstring SuiteFolder(const std::wstring& modulePath);
// Binds Settings to SuiteFolder + "config.ini"; false when the file cannot be created.
bool BindSettings();

// Lifetime counters of what the cleaning runs deleted.
int64_t GetClearedCount();
void SetClearedCount(int64_t count);
int64_t GetClearedSize();
void SetClearedSize(int64_t size);
// Adds a cleaning run's file and byte totals to the counters.
void AddToClearedCounters(int32_t files, double bytes);
