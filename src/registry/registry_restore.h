// Putting back what a registry backup holds: restore reads it, then imports it here.
#pragma once

#include <string>
#include <vector>

#include "registry/reg_file.h"

// What importing an export file put back.
struct RegistryRestore {
  size_t keys = 0, values = 0;
  // "root\path" of a key that could not be created or opened, "root\path:name" of a
  // value that could not be set.
  std::vector<std::wstring> failed;
  // "root\path" of a key outside the registry areas the items clean: not touched.
  std::vector<std::wstring> outside;
  // "root\path:name" of a value that is there already: kept as it is.
  std::vector<std::wstring> existing;
  bool Complete() const { return failed.empty() && outside.empty() && existing.empty(); }
};
// Why a file is not restored, or None: it could be read, it is a backup this program
// wrote (unless anyFile), and it is a well-formed export. Nothing is touched either way.
enum class BackupRefusal { None, Unreadable, NotABackup, Malformed };
BackupRefusal ReadBackupToRestore(const std::wstring& path, bool anyFile, RegBackupRead& read);

// Creates every key of the file that lies in the registry areas the items clean, and
// sets every value of it, in file order, exactly as the file gives it; a value already
// there under the same name is kept, never replaced.
RegistryRestore ImportRegFileKeys(const std::vector<RegFileKey>& keys);
