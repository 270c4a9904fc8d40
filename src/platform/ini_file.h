// An ini file read and changed through the platform's ini reader and writer, whole or
// not at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Held, by every program of the session, while one of its ini files is changed.
inline constexpr wchar_t kSettingsLockName[] = L"QuibCleaner-Settings";

// How a key is written in the file: as it is, or with every "=" as "*" (a key may not
// hold "=", the ini format's separator).
enum class KeyForm { AsIs, EqualsAsStar };

// An ini file. Until a path has been bound, every read gives its empty value (0 or
// the empty text) and every write is dropped.
//
// The file is never rewritten in place, where a program ended halfway would leave it
// torn or empty: every change is made to a copy beside it ("config.ini.new"), written
// through to the disk, then moved over it, so that the file is always either what it
// was or what it became. The copy is changed by the platform's own ini writer, so the
// file's layout and encoding stay exactly as that writer keeps them.
class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(const std::wstring& path) { SetPath(path); }
  // A copy names the same file; a change in progress is not copied.
  CIniFile(const CIniFile& other) : path_(other.path_), usable_(other.usable_) {}
  CIniFile& operator=(const CIniFile& other) {
    path_ = other.path_;
    usable_ = other.usable_;
    return *this;
  }
  virtual ~CIniFile() = default;

  // Binds the file, creating it when missing; false (and nothing changed) when it can
  // be neither found nor created.
  bool SetPath(const std::wstring& path);
  bool HasSection(const std::wstring& section) const;
  std::wstring GetString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                         KeyForm form = KeyForm::AsIs) const;
  int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue,
                 KeyForm form = KeyForm::AsIs) const;
  // False when the write did not reach the file (see Change).
  [[nodiscard]] bool WriteInt(const std::wstring& section, const std::wstring& key, int32_t value,
                              KeyForm form = KeyForm::AsIs) const;
  [[nodiscard]] bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                                 KeyForm form = KeyForm::AsIs) const;
  // Makes every write that writes() does one change of the file: under the settings
  // lock, the reads in it see the writes before them, and the file is replaced once
  // when it returns. A change inside a change joins it, and a write in it that fails
  // fails it. False, with the file as it was, when no file is bound, the lock stays
  // held elsewhere, a write fails or the file cannot be replaced.
  [[nodiscard]] bool Change(const std::function<void()>& writes) const;
  // Replaces every "=" by "*"; the number of replacements.
  static int EscapeKey(std::wstring& key);

  const std::wstring& path() const { return path_; }
  bool usable() const { return usable_; }

 private:
  // The file that reads and writes reach: the copy being changed, on the thread that
  // changes it; the file itself otherwise.
  const std::wstring& Source() const;
  // config.ini holds a line per item and a few more; a file far larger is not ours to copy.
  static constexpr size_t kLargestSettingsBytes = 1 << 20;

  std::wstring path_;
  bool usable_ = false;
  mutable std::wstring draft_;
  mutable bool writeFailed_ = false;  // a write of the change in progress failed
  mutable std::atomic<std::thread::id> changing_{};
};
