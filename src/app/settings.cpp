#include "app/settings.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "platform/own_files.h"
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

bool WriteCounter(const wchar_t* key, int64_t value) {
  return Settings.WriteString(kSettingsSection, key, std::to_wstring(value), false);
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
    return !writeFailed_;
  }
  // Long enough for any other program's change, short enough not to hang the window.
  constexpr uint32_t kLockWaitMs = 5000;
  const auto lock = platform::System().TakeLock(kSettingsLockName, kLockWaitMs);
  if (!lock) return false;
  platform::IFileSystem& files = platform::Files();
  const std::optional<std::string> before = files.ReadWhole(path_, kLargestSettingsBytes);
  if (!before && files.GetAttributes(path_)) return false;  // there, and cannot be read
  // Gone since it was bound (removed by hand): there is nothing to tear, so the writes
  // make it anew in place, as the ini writer makes a missing file.
  draft_ = before ? NewDraft(*before) : path_;
  if (draft_.empty()) return false;
  writeFailed_ = false;
  changing_ = std::this_thread::get_id();
  struct Changing {  // ends the change however writes() ends
    std::atomic<std::thread::id>& changing;
    ~Changing() { changing = std::thread::id(); }
  } changing{changing_};
  writes();
  if (draft_ == path_) return !writeFailed_;
  const bool replaced = !writeFailed_ && files.FlushFile(draft_) && IsOwnDraft(draft_) && ReplaceWith(draft_);
  if (!replaced) platform::RemoveOwnFile(draft_);
  return replaced;
}

// A draft is a file of this change's own, made new: a name already taken, by a link
// another program planted or a draft a stopped program left, is never written through.
// A plain file left by a stopped change is removed; a link is left alone and the next
// name taken.
std::wstring CIniFile::NewDraft(const std::string& contents) const {
  platform::IFileSystem& files = platform::Files();
  for (int attempt = 0; attempt < kDraftNames; ++attempt) {
    std::wstring draft = path_ + L".new" + (attempt ? std::to_wstring(attempt) : L"");
    platform::RemoveOwnFile(draft);
    auto file = files.CreateForAppend(draft);
    if (!file) continue;
    const bool written = file->Write(contents.data(), contents.size()) && file->Flush() &&
                         platform::ReachesItself(file->FinalPath(), draft);
    file.reset();
    if (written) return draft;
    platform::RemoveOwnFile(draft);
  }
  return std::wstring();
}

// The draft is still the file this change made at its place: not swapped for a link
// since, which the move would carry over config.ini.
bool CIniFile::IsOwnDraft(const std::wstring& draft) const {
  auto entry = platform::Files().OpenEntry(draft, platform::EntryKind::File, platform::OpenMode::Deleting);
  return entry && platform::ReachesItself(entry->FinalPath(), draft);
}

// Another program reading config.ini holds it open without delete sharing (the ini
// reader does, outside any change) and the replace is refused while it does: a reader
// is done within milliseconds, so the replace is tried again for a while.
bool CIniFile::ReplaceWith(const std::wstring& draft) const {
  constexpr int kAttempts = 100;
  constexpr auto kPause = std::chrono::milliseconds(20);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt) std::this_thread::sleep_for(kPause);
    if (platform::Files().MoveOver(draft, path_)) return true;
  }
  return false;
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

bool CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int32_t value, bool escape) const {
  return WriteString(section, key, std::to_wstring(value), escape);
}

bool CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                           bool escape) const {
  return Change([&] {
    if (!platform::IniFiles().WriteString(Source(), section, Escaped(key, escape), value)) writeFailed_ = true;
  });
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

bool SettingsKept(bool changed) { return changed || !Settings.usable(); }

bool BindSettings() { return Settings.SetPath(SuiteFolder(platform::System().ModulePath()) + L"config.ini"); }

std::wstring RegistryBackupFolder() { return SuiteFolder(platform::System().ModulePath()) + L"RegistryBackup\\"; }

int64_t GetClearedCount() { return ReadCounter(kClearedCountKey); }
bool SetClearedCount(int64_t count) { return WriteCounter(kClearedCountKey, count); }
int64_t GetClearedSize() { return ReadCounter(kClearedSizeKey); }
bool SetClearedSize(int64_t size) { return WriteCounter(kClearedSizeKey, size); }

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
