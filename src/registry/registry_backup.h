// The backup of a run's registry deletions: before a registry finding is deleted, what
// the registry holds for it now (a value, or a key with all its values and subkeys) is
// written to one export file of the run, which a restore, or the system's registry
// editor, imports to undo the clean.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cleaner_base.h"
#include "platform/platform.h"
#include "registry/reg_file.h"

class IRegistryBackup {
 public:
  enum class Saved {
    // Held for the backup: it may be deleted once Commit has succeeded.
    Held,
    // The entry cannot be read whole (it is gone, or access is refused), or has a name
    // that no export can hold: it is not backed up, so it must not be deleted.
    CannotBackUp,
    // The backup file could not be made or written (folder not writable, disk full).
    WriteFailed,
  };
  virtual ~IRegistryBackup() = default;
  // Reads what the registry holds for the finding now, to be written by Commit; of a
  // whole key, what it held is set in finding.registry->backedUp.
  virtual Saved Save(Finding& finding) = 0;
  // Writes everything held since the last commit, and through to the disk; false when
  // that fails, and then none of it may be deleted.
  virtual bool Commit() = 0;
};

// Backups older than the newest this many are removed when a run makes a new one: a
// month of daily cleans, in a few hundred kilobytes for the registry areas cleaned.
inline constexpr size_t kRegistryBackupsKept = 30;

// The export file of one run, in folder (ending in a backslash), named by the run's
// start time ("20261213-093005.reg"; "_2" and on for another run in the same second).
// Neither the folder nor the file is made before the first entry is saved.
class CRegistryBackupFile : public IRegistryBackup {
 public:
  CRegistryBackupFile(std::wstring folder, const platform::LocalTime& start);
  Saved Save(Finding& finding) override;
  bool Commit() override;
  // The file's full path; empty while nothing has been saved.
  const std::wstring& Path() const { return path_; }
  // Some entry was not deleted because the file could not be made or written.
  bool Failed() const { return failed_; }
  // Called once, with the path, when the file has been made.
  std::function<void(const std::wstring& path)> onCreated;

 private:
  bool Create();

  std::wstring folder_;
  std::wstring baseName_;
  std::wstring path_;
  std::unique_ptr<platform::IAppendFile> file_;
  bool failed_ = false;
  // The key whose header the file ends under, so that values of one key share it.
  platform::RegistryRoot lastRoot_ = platform::RegistryRoot::None;
  std::wstring lastKey_;
  // The key the last value was read from, kept open for the next value of the same key.
  std::unique_ptr<platform::IRegistryKey> readKey_;
  platform::RegistryRoot readRoot_ = platform::RegistryRoot::None;
  std::wstring readPath_;
  std::string pending_;  // held since the last commit: one write for them all
  size_t written_ = 0;   // bytes of the file so far
};

// A backup file of the folder, as its name tells.
struct RegistryBackupInfo {
  std::wstring path;
  std::wstring name;
  platform::LocalTime time{};
  int sequence = 1;  // the run's place among those started in the same second
};
// The backups in the folder, newest first; files not named as a backup are left out.
std::vector<RegistryBackupInfo> ListRegistryBackups(const std::wstring& folder);
// True when folder (ending in a backslash) is a real folder at its place, not a link.
bool IsOwnBackupFolder(const std::wstring& folder);
// Deletes every backup but the newest keep, never current (the backup this run wrote)
// nor one dated later than it; nothing when the folder is not a real folder of ours.
void PruneRegistryBackups(const std::wstring& folder, size_t keep, const std::wstring& current);
