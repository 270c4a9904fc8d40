/*
 * Binds a CIniFile to a file and passes every read and write to the platform's ini reader and
 * writer, with every write going through Change. Change takes the session's settings lock, copies
 * the file into a draft with NewOwnDraft and runs the writes. It then moves the draft over the
 * file with PutDraftInPlace, or removes the draft when a write failed. While a change runs, Source
 * sends this thread's reads and writes to the draft, so a change sees its own writes; a Change
 * called inside it joins it, and writeFailed_ carries a failed write to the outermost call.
 */
#include "platform/ini_file.h"

#include <optional>

#include "platform/own_files.h"
#include "platform/platform.h"

namespace {

constexpr size_t kValueBufferChars = 260;

std::wstring Escaped(const std::wstring& key, KeyForm form) {
  std::wstring copy = key;
  if (form == KeyForm::EqualsAsStar) CIniFile::EscapeKey(copy);
  return copy;
}

}  // namespace

bool CIniFile::SetPath(const std::wstring& path) {
  platform::IFileSystem& files = platform::Files();
  const auto attributes = files.GetAttributes(path);
  // A path that is missing or names a folder goes to CreateIfMissing, and only a failure there
  // leaves the earlier binding in place.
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
  // ReadWhole gives nothing for a missing file as well. Only a file that exists yet cannot be read
  // stops the change here.
  if (!before && files.GetAttributes(path_)) return false;  // there, and cannot be read
  // Gone since it was bound (removed by hand): there is nothing to tear, so the writes
  // make it anew in place, as the ini writer makes a missing file.
  draft_ = before ? platform::NewOwnDraft(path_, *before) : path_;
  if (draft_.empty()) return false;
  writeFailed_ = false;
  changing_ = std::this_thread::get_id();
  struct Changing {  // ends the change however writes() ends
    std::atomic<std::thread::id>& changing;
    ~Changing() { changing = std::thread::id(); }
  } changing{changing_};
  writes();
  // With no draft (the file was made anew in place), the writes have already landed in the file
  // itself and there is nothing to move.
  if (draft_ == path_) return !writeFailed_;
  if (writeFailed_) {
    platform::RemoveOwnFile(draft_);
    return false;
  }
  return platform::PutDraftInPlace(draft_, path_);
}

bool CIniFile::HasSection(const std::wstring& section) const {
  if (!usable_) return false;
  return !platform::IniFiles().ReadString(Source(), section, nullptr, L"", kValueBufferChars).empty();
}

std::wstring CIniFile::GetString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                                 KeyForm form) const {
  if (!usable_) return std::wstring();
  const std::wstring name = Escaped(key, form);
  return platform::IniFiles().ReadString(Source(), section, &name, defaultValue, kValueBufferChars);
}

int32_t CIniFile::GetInt(const std::wstring& section, const std::wstring& key, int32_t defaultValue,
                         KeyForm form) const {
  if (!usable_) return 0;
  return platform::IniFiles().ReadInt(Source(), section, Escaped(key, form), defaultValue);
}

bool CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int32_t value, KeyForm form) const {
  return WriteString(section, key, std::to_wstring(value), form);
}

bool CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                           KeyForm form) const {
  return Change([&] {
    if (!platform::IniFiles().WriteString(Source(), section, Escaped(key, form), value)) writeFailed_ = true;
  });
}

// Example: "a=b=c" becomes "a*b*c" and 2 is returned.
int CIniFile::EscapeKey(std::wstring& key) {
  int replaced = 0;
  for (wchar_t& c : key)
    if (c == L'=') c = L'*', ++replaced;
  return replaced;
}
