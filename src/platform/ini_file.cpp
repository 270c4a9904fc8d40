#include "platform/ini_file.h"

#include <chrono>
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

int CIniFile::EscapeKey(std::wstring& key) {
  int replaced = 0;
  for (wchar_t& c : key)
    if (c == L'=') c = L'*', ++replaced;
  return replaced;
}
