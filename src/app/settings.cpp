#include "app/settings.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"
#include "platform/text.h"

CIniFile Settings;

namespace {

constexpr size_t kValueBufferChars = 260;
constexpr wchar_t kClearedCountKey[] = L"JunkFilesClearedCount";
constexpr wchar_t kClearedSizeKey[] = L"JunkFilesClearedSize";

std::wstring Escaped(const std::wstring& key, bool escape) {
  std::wstring copy = key;
  if (escape) CIniFile::EscapeKey(copy);
  return copy;
}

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

int64_t ReadCounter(const wchar_t* key) { return ParseInt64(Settings.GetString(kSettingsSection, key, L"", false)); }

void WriteCounter(const wchar_t* key, int64_t value) {
  Settings.WriteString(kSettingsSection, key, std::to_wstring(value), false);
}

}  // namespace

bool CIniFile::SetPath(const std::wstring& path) {
  platform::IFileSystem& files = platform::Files();
  const auto attributes = files.GetAttributes(path);
  if ((!attributes || (*attributes & platform::kAttrDirectory)) && !files.CreateIfMissing(path)) return false;
  path_ = path;
  usable_ = true;
  return true;
}

const std::wstring& CIniFile::Source() const { return changing_.load() == std::this_thread::get_id() ? draft_ : path_; }

bool CIniFile::Change(const std::function<void()>& writes) const {
  if (!usable_) return false;
  if (changing_.load() == std::this_thread::get_id()) {
    writes();
    return true;
  }
  // Long enough for any other program's change, short enough not to hang the window.
  constexpr uint32_t kLockWaitMs = 5000;
  const auto lock = platform::System().TakeLock(kSettingsLockName, kLockWaitMs);
  if (!lock) return false;
  platform::IFileSystem& files = platform::Files();
  draft_ = path_ + L".new";
  if (!files.CopyWhole(path_, draft_)) {
    // Gone since it was bound (removed by hand): there is nothing to tear, so the
    // writes make it anew in place, as the ini writer makes a missing file.
    if (files.PathExists(path_)) return false;
    writes();
    return true;
  }
  struct Changing {  // ends the change however writes() ends
    std::atomic<std::thread::id>& changing;
    ~Changing() { changing = std::thread::id(); }
  } changing{changing_};
  changing_ = std::this_thread::get_id();
  writes();
  return files.FlushFile(draft_) && files.MoveOver(draft_, path_);
}

bool CIniFile::HasSection(const std::wstring& section) const {
  if (!usable_) return false;
  return !platform::IniFiles().ReadString(Source(), section, nullptr, L"", kValueBufferChars).empty();
}

std::wstring CIniFile::GetString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                                 bool escape) const {
  if (!usable_) return std::wstring();
  const std::wstring name = Escaped(key, escape);
  return platform::IniFiles().ReadString(Source(), section, &name, defaultValue, kValueBufferChars);
}

int32_t CIniFile::GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue,
                         bool escape) const {
  if (!usable_) return 0;
  return platform::IniFiles().ReadInt(Source(), section, Escaped(key, escape), defaultValue);
}

void CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int32_t value, bool escape) const {
  WriteString(section, key, std::to_wstring(value), escape);
}

void CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                           bool escape) const {
  // A failed write is dropped.
  Change([&] { platform::IniFiles().WriteString(Source(), section, Escaped(key, escape), value); });
}

int CIniFile::EscapeKey(std::wstring& key) {
  int replaced = 0;
  for (wchar_t& c : key)
    if (c == L'=') c = L'*', ++replaced;
  return replaced;
}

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

bool BindSettings() { return Settings.SetPath(SuiteFolder(platform::System().ModulePath()) + L"config.ini"); }

std::wstring RegistryBackupFolder() { return SuiteFolder(platform::System().ModulePath()) + L"RegistryBackup\\"; }

int64_t GetClearedCount() { return ReadCounter(kClearedCountKey); }
void SetClearedCount(int64_t count) { WriteCounter(kClearedCountKey, count); }
int64_t GetClearedSize() { return ReadCounter(kClearedSizeKey); }
void SetClearedSize(int64_t size) { WriteCounter(kClearedSizeKey, size); }

void AddToClearedCounters(int32_t files, double bytes) {
  // Read and written in one change: another program's run adds its own, never over ours.
  Settings.Change([&] {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const int64_t count = GetClearedCount();
    SetClearedCount(files > 0 && count > kMax - files ? kMax : count + files);
    // Added as doubles and truncated toward zero; a sum beyond the 64-bit range stays at its end.
    const double size = double(GetClearedSize()) + bytes;
    SetClearedSize(size >= 9.2233720368547758e18 ? kMax : size <= -9.2233720368547758e18 ? -kMax - 1 : int64_t(size));
  });
}
