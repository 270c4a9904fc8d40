#include "registry/registry_restore.h"

#include <set>

#include "platform/platform.h"
#include "platform/text.h"
#include "registry/registry_items.h"

BackupRefusal ReadBackupToRestore(const std::wstring& path, bool anyFile, RegBackupRead& read) {
  std::optional<RegBackupRead> file = ReadRegBackupAt(path);
  if (!file) return BackupRefusal::Unreadable;
  read = std::move(*file);
  if (!read.isBackup && !anyFile) return BackupRefusal::NotABackup;
  if (!read.parse.error.empty()) return BackupRefusal::Malformed;
  return BackupRefusal::None;
}

RegistryRestore ImportRegFileKeys(const std::vector<RegFileKey>& keys) {
  RegistryRestore restored;
  std::set<std::wstring> keysSeen;  // a key may have several sections; it counts once
  for (const RegFileKey& entry : keys) {
    const std::wstring keyText = RootKeyName(entry.root) + L"\\" + entry.path;
    // A file can name any key: only what the items clean is put back, so that a file
    // made to look like a backup cannot add, say, a program started at every logon.
    if (!IsInCleanedArea(entry.root, entry.path)) {
      restored.outside.push_back(keyText);
      continue;
    }
    auto key = platform::Registry().CreateKey(entry.root, entry.path);
    if (!key) {
      restored.failed.push_back(keyText);
      continue;
    }
    std::wstring folded = keyText;
    for (wchar_t& c : folded) c = platform::FoldCase(c);
    if (keysSeen.insert(folded).second) ++restored.keys;
    for (const RegFileValue& value : entry.values) {
      // A value there already was written since the clean, by the user or a program:
      // it is theirs now, and stays.
      uint32_t type = 0;
      std::vector<uint8_t> data;
      if (key->ReadValue(value.name, type, data))
        restored.existing.push_back(keyText + L":" + value.name);
      else if (key->SetValue(value.name, value.type, value.data))
        ++restored.values;
      else
        restored.failed.push_back(keyText + L":" + value.name);
    }
  }
  return restored;
}
