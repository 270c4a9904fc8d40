#include "registry/registry_backup.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "platform/own_files.h"
#include "platform/text.h"

using platform::RegistryRoot;

namespace {

// Appends the key's values, then each subkey the same way, as export text, and what
// it held to saved; false when any of it cannot be read or written, since a key is only
// deleted whole. A registry link in the tree is neither followed nor backed up: the
// key is then left.
bool ExportKeyTree(RegistryRoot root, const std::wstring& path, std::string& text, std::vector<BackedUpKey>& saved) {
  if (!CanWriteKeyPath(path) || platform::Registry().IsLink(root, path)) return false;
  auto key = platform::Registry().OpenKey(root, path, platform::kKeyRead);
  if (!key) return false;
  text += RegFileKeyLine(root, path);
  saved.push_back({path, {}});
  std::wstring name;
  for (uint32_t i = 0; key->EnumValue(i, name); ++i) {
    RegFileValue value;
    value.name = name;
    // A name holding a zero cannot be read or set by name: the key cannot be restored.
    if (name.find(L'\0') != std::wstring::npos || !key->ReadValue(name, value.type, value.data)) return false;
    text += RegFileValueLines(value);
    saved.back().valueNames.push_back(name);
  }
  std::vector<std::wstring> subkeys;
  for (uint32_t i = 0; key->EnumKey(i, name); ++i) subkeys.push_back(name);
  for (const std::wstring& subkey : subkeys)
    if (!ExportKeyTree(root, path + L"\\" + subkey, text, saved)) return false;
  return true;
}

bool ParseDigits(std::wstring_view text, int& number) {
  if (text.empty() || text.size() > 8) return false;
  number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    number = number * 10 + (c - L'0');
  }
  return true;
}

// "20261213-093005.reg" or "20261213-093005_2.reg".
std::optional<RegistryBackupInfo> BackupNamed(std::wstring_view name) {
  constexpr std::wstring_view kExtension = L".reg";
  if (name.size() < 15 + kExtension.size() || name.substr(name.size() - kExtension.size()) != kExtension ||
      name[8] != L'-')
    return std::nullopt;
  RegistryBackupInfo info;
  platform::LocalTime& t = info.time;
  int date = 0, time = 0;
  if (!ParseDigits(name.substr(0, 8), date) || !ParseDigits(name.substr(9, 6), time)) return std::nullopt;
  t = {date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100, time % 100};
  const std::wstring_view rest = name.substr(15, name.size() - 15 - kExtension.size());
  if (!rest.empty() && (rest[0] != L'_' || !ParseDigits(rest.substr(1), info.sequence))) return std::nullopt;
  info.name = name;
  return info;
}

// The run's start, then its place among the runs of the same second.
auto SortKey(const RegistryBackupInfo& i) {
  return std::make_tuple(i.time.year, i.time.month, i.time.day, i.time.hour, i.time.minute, i.time.second, i.sequence);
}

}  // namespace

CRegistryBackupFile::CRegistryBackupFile(std::wstring folder, const platform::LocalTime& start)
    : folder_(std::move(folder)),
      baseName_(platform::FormatText(L"%04d%02d%02d-%02d%02d%02d", start.year, start.month, start.day, start.hour,
                                     start.minute, start.second)) {}

bool CRegistryBackupFile::Create() {
  // The folder is beside the program, in a folder the user owns: a link planted in its
  // place would carry the backups, and the bound's deletions, elsewhere.
  if (!platform::Files().CreateFolder(folder_) || !IsOwnBackupFolder(folder_)) return false;
  // Another run may have started in the same second: a name after its, so that the
  // names sort as the runs came.
  int sequence = 1;
  for (const RegistryBackupInfo& backup : ListRegistryBackups(folder_))
    if (backup.name.compare(0, baseName_.size(), baseName_) == 0) sequence = std::max(sequence, backup.sequence + 1);
  for (const int last = sequence + 100; sequence < last && !file_; ++sequence) {
    path_ = folder_ + baseName_ + (sequence > 1 ? platform::FormatText(L"_%d", sequence) : L"") + L".reg";
    file_ = platform::Files().CreateForAppend(path_);
  }
  if (!file_) {
    path_.clear();
    return false;
  }
  const std::string start = RegBackupStart();
  if (!platform::ReachesItself(file_->FinalPath(), path_) || !file_->Write(start.data(), start.size())) {
    // No empty file is left behind to be taken for a backup.
    file_.reset();
    platform::RemoveOwnFile(path_);
    path_.clear();
    return false;
  }
  written_ = start.size();
  if (onCreated) onCreated(path_);
  return true;
}

IRegistryBackup::Saved CRegistryBackupFile::Save(Finding& finding) {
  std::string text;
  std::vector<BackedUpKey> saved;
  if (finding.IsWholeKey()) {
    if (!ExportKeyTree(finding.root, finding.path, text, saved)) return Saved::CannotBackUp;
  } else {
    if (!CanWriteKeyPath(finding.path) || finding.ValueName().find(L'\0') != std::wstring::npos)
      return Saved::CannotBackUp;
    // Findings of one key come one after another: the key is opened once for them.
    if (!readKey_ || finding.root != readRoot_ || finding.path != readPath_) {
      readKey_ = platform::Registry().OpenKey(finding.root, finding.path, platform::kKeyRead);
      readRoot_ = finding.root;
      readPath_ = finding.path;
    }
    RegFileValue value;
    value.name = finding.ValueName();
    if (!readKey_ || !readKey_->ReadValue(finding.ValueName(), value.type, value.data)) return Saved::CannotBackUp;
    if (finding.root != lastRoot_ || finding.path != lastKey_) text = RegFileKeyLine(finding.root, finding.path);
    text += RegFileValueLines(value);
  }
  // A restore reads a backup whole, up to a bound: an entry that would take the file
  // past it could not be put back, so it is not backed up, and not deleted.
  if (std::max(written_, RegBackupStart().size()) + pending_.size() + text.size() +
          RegBackupSectionEnd(kLargestRegFileBytes).size() >
      kLargestRegFileBytes)
    return Saved::CannotBackUp;
  // A file that failed once is not written again: an entry after a torn one would not
  // import, and the run has said already that its backup failed.
  if (failed_ || (!file_ && !Create())) {
    failed_ = true;
    return Saved::WriteFailed;
  }
  pending_ += text;
  if (finding.registry) finding.registry->backedUp = std::move(saved);
  lastRoot_ = finding.IsWholeKey() ? RegistryRoot::None : finding.root;
  lastKey_ = finding.IsWholeKey() ? std::wstring() : finding.path;
  return Saved::Held;
}

bool CRegistryBackupFile::Commit() {
  readKey_.reset();  // the deletions come next
  if (!file_) return pending_.empty();
  // One write for all that is held: under Wine every write is a round trip to the server.
  // Its end mark comes last, so a write cut short leaves a section a restore refuses.
  if (pending_.empty()) return true;
  pending_ += RegBackupSectionEnd(pending_.size());
  const bool written = file_->Write(pending_.data(), pending_.size());
  written_ += pending_.size();
  pending_.clear();
  if (!written || !file_->Flush()) {
    failed_ = true;
    return false;
  }
  return true;
}

std::vector<RegistryBackupInfo> ListRegistryBackups(const std::wstring& folder) {
  std::vector<RegistryBackupInfo> backups;
  auto find = platform::Files().FindFirst(folder + L"*.reg");
  for (bool more = find != nullptr; more; more = find->Next()) {
    const platform::FindEntry& entry = find->Entry();
    if (entry.isFolder || entry.isReparsePoint) continue;
    if (auto info = BackupNamed(entry.Name())) {
      info->path = entry.fullPath;
      backups.push_back(std::move(*info));
    }
  }
  std::sort(backups.begin(), backups.end(),
            [](const RegistryBackupInfo& a, const RegistryBackupInfo& b) { return SortKey(a) > SortKey(b); });
  return backups;
}

bool IsOwnBackupFolder(const std::wstring& folder) {
  return platform::IsOwnFolder(!folder.empty() && folder.back() == L'\\' ? folder.substr(0, folder.size() - 1)
                                                                         : folder);
}

void PruneRegistryBackups(const std::wstring& folder, size_t keep, const std::wstring& current) {
  if (!IsOwnBackupFolder(folder)) return;
  const std::optional<RegistryBackupInfo> newest = BackupNamed(platform::FileNamePart(current));
  if (!newest) return;
  // Names are dates, and a clock that was once ahead leaves backups dated later than
  // this run: those are neither counted nor removed, so that they cannot push out the
  // backup of this run or the one before it. Of the others the newest are kept.
  size_t kept = 0;
  for (const RegistryBackupInfo& backup : ListRegistryBackups(folder)) {
    if (SortKey(backup) > SortKey(*newest) || ++kept <= keep || platform::EqualsNoCase(backup.path, current)) continue;
    // Only a plain file of ours at its place goes: never a link's target.
    platform::RemoveOwnFile(backup.path);
  }
}
