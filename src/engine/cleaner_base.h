// The cleaner of one scan item, and the file engine that file-based cleaners share.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/item_tree.h"
#include "engine/probe_ahead.h"
#include "platform/platform.h"

// Codes of the one reporting function, ResultCallback.
enum ResultCode : uint32_t {
  NotifyDeleting = 0,
  NotifyCleaning = 1,
  NotifyEntryFound = 2,
  NotifyMessage = 3,
  NotifyStatusText = 4,
  NotifyScanning = 5,
  NotifyItemText = 6,
};

// A file finding's tag is its listed size; a folder finding's is this bit alone, so that
// a clean opens each entry as the kind it was listed as.
inline constexpr uint64_t kFolderFindingTag = uint64_t(1) << 63;

// What the scan operations return: the path was usable, or a file failed the write probe.
enum ScanOutcome : int32_t { kScanFailed = 0, kScanUsable = 10 };

class ICleanerBase;
class IRegistryBackup;

// tag: with NotifyEntryFound, what the cleaner needs back to clean the finding (a file's
// size, a registry finding's index); the window keeps it in the finding's node. 0 otherwise.
using ResultCallbackFn = void (*)(const std::wstring& text, uint32_t code, TreeItem node, uint64_t tag);
using PathProvider = void (*)(ICleanerBase* cleaner);
using RegistryScanFn = void (*)(platform::RegistryRoot root, const std::wstring& keyPath, ICleanerBase* cleaner);
using RegistryCleanFn = void (*)(ICleanerBase* cleaner);

// Everything the catalogue knows about an item; each cleaner copies what it uses.
struct CleanerItemDesc {
  platform::RegistryRoot rootKey = platform::RegistryRoot::None;
  int32_t recommended = 0;
  TreeItem categoryNode = 0;
  std::wstring description;
  std::wstring title;
  std::wstring settingsKey;
  ResultCallbackFn resultCallback = nullptr;
  RegistryScanFn registryScan = nullptr;
  RegistryCleanFn registryClean = nullptr;
  PathProvider pathProvider = nullptr;
};

// One registry key or value as a scan read it. A clean deletes exactly this, never what
// the finding's shown text might be parsed back into: a value name may hold a backslash.
// A key of a whole-key finding as its backup holds it: what its clean may delete.
struct BackedUpKey {
  std::wstring path;  // below the finding's root
  std::vector<std::wstring> valueNames;
};

struct RegistryFinding {
  platform::RegistryRoot root = platform::RegistryRoot::None;
  std::wstring keyPath;  // below root
  std::wstring valueName;
  bool wholeKey = false;  // the key itself with its subkeys and values, not one value
  uint32_t weight = 1;    // what it adds to registryCount
  bool selected = false;  // to be deleted by the clean in hand
  bool deleted = false;   // set by the clean rule once it is gone
  // Of a whole key: the keys (parents first) and values its backup holds, set by the backup.
  std::vector<BackedUpKey> backedUp;
};

// What cleaning the last scan's findings really deleted, and what it left.
struct CleanedTotals {
  int32_t files = 0;
  int32_t folders = 0;
  uint32_t registry = 0;
  uint64_t bytes = 0;
  // Findings not deleted: still listed after a clean, or failed in a one-click run.
  uint32_t left = 0;
  bool DeletedAny() const { return files || folders || registry || bytes; }
};

class ICleanerBase {
 public:
  ICleanerBase() = default;
  ICleanerBase(const ICleanerBase&) = delete;
  ICleanerBase& operator=(const ICleanerBase&) = delete;

  // Gathers the findings: each is reported with NotifyEntryFound and counted.
  virtual void Scan() = 0;
  // Zeroes the counters, the cleaned totals and the skip flag and forgets the registry
  // findings and scanned folders, so that a clean never reaches what an earlier scan
  // found; always 0.
  virtual int ResetCounters();
  // Deletes the ticked findings listed under itemNode and removes their nodes; findings
  // that are unticked or fail to delete stay listed. With no tree (a one-click run,
  // whose findings were deleted as they were reported) nothing.
  virtual void Clean(IItemTree* tree);
  // Writes the item's final label through NotifyItemText.
  virtual void ReportTotals();
  virtual ~ICleanerBase() = default;

  // File engine: scans one pattern path ("*.*" recursively, "*.ext" in one folder, or
  // one file), listing every file that passes the write probe and every folder after
  // its contents. Folder links, and names that are not one plain name, are neither
  // listed nor entered.
  ScanOutcome ScanPath(const std::wstring& path);
  // Counts every file below a "*.*" folder pattern without the write probe; lists no folder.
  int ScanFolderTree(const std::wstring& path);
  // Deletes one listed file or empty folder (tag: as it was reported) through one
  // handle of the entry itself, and only while it is still what the scan listed: at
  // the same place below the scanned folder, and of the same kind, a folder being no
  // link. Logs the deletion, or the skip of a changed entry, and adds a deletion to the
  // cleaned totals (a file with its listed size); 1 on success, 0 with nothing counted.
  int DeleteEntry(const std::wstring& path, uint64_t tag);
  // Ends the program with a message when a path has lost its folder part.
  static void CheckPathSafety(const std::wstring& path);
  // 1 when the executable runs (case-blind), noting it in statusNote.
  int IsProcessRunning(const std::wstring& exeName);

  platform::RegistryRoot rootKey = platform::RegistryRoot::None;
  // Registry cleaners: the findings of the last scan, in the order listed; a finding's
  // node carries its index.
  std::vector<RegistryFinding> foundEntries;
  std::list<std::wstring> locations;
  // A one-click run: every file finding is deleted as soon as it has been reported,
  // through the write probe's handle, and counted in cleaned.left when it cannot be.
  bool deleteAsFound = false;
  // Threads that probe a scan's files ahead of it (ProbeAhead); 0 probes each file on
  // the worker as it comes, as the benchmark's single-threaded floor does.
  size_t probeThreads = ProbeAhead::ThreadCount();
  // Registry cleaners: where a clean writes each finding before deleting it. Set by the
  // run for its cleans; with none, no registry finding is deleted.
  IRegistryBackup* registryBackup = nullptr;
  int32_t skippedRunning = 0;
  int32_t countsFiles = 1;
  int32_t recommended = 0;
  int32_t present = 0;
  uint64_t totalBytes = 0;
  int32_t fileCount = 0;
  int32_t folderCount = 0;
  uint32_t registryCount = 0;
  CleanedTotals cleaned;
  TreeItem categoryNode = 0;
  TreeItem itemNode = 0;
  std::wstring categoryName;
  std::wstring title;
  std::wstring description;
  std::wstring settingsKey;
  std::wstring statusNote;
  ResultCallbackFn resultCallback = nullptr;
  RegistryScanFn registryScan = nullptr;
  RegistryCleanFn registryClean = nullptr;

  // Takes the item's texts, tick default, group node and reporting function.
  void TakeItemDescription(const CleanerItemDesc& desc);
  // Reports through resultCallback, for this item's node.
  void Report(const std::wstring& text, uint32_t code, uint64_t tag = 0) {
    if (resultCallback) resultCallback(text, code, itemNode, tag);
  }

 protected:
  // A finding listed under itemNode, as a clean reads it.
  struct ListedFinding {
    TreeItem node;
    std::wstring text;
    uint64_t tag;
    bool ticked;
    bool deleted = false;  // set by the clean: the node is then removed
  };
  // Hands the listed findings to clean a chunk at a time, in order, until they are done
  // or a stop is requested; removes the nodes of those it deleted and sets cleaned.left
  // to the number still listed.
  void CleanListed(IItemTree& tree, const std::function<void(std::vector<ListedFinding>&)>& clean);

 private:
  // A folder a scan pattern named, and the path the file system reaches it by then.
  struct ScannedFolder {
    std::wstring listed;  // as the findings below it begin
    std::wstring final;
  };

  ScanOutcome ScanPattern(const std::wstring& path);
  // The files of a "*.*" or "*.ext" pattern's folder, and with entersFolders its folders.
  ScanOutcome ScanFolder(const std::wstring& pattern, bool entersFolders);
  void ScanTree(const std::wstring& path);
  // Lists a file whose write probe opened, its size (when 0) read from the probe; with
  // a failed probe, clears its attributes and probes once more, or fails.
  ScanOutcome AccountFile(const std::wstring& path, uint32_t size, ProbeOutcome probe);
  ProbeAhead& Probes();
  void NoteScannedFolder(const std::wstring& pattern);
  // Whether an opened entry is still the listed one: its final path is that of the
  // scanned folder it was found in, followed by the rest of its listed path.
  bool IsListedEntry(platform::IOpenEntry& entry, const std::wstring& path, platform::EntryKind kind);
  // Deletes the entry through its handle, which it closes, if IsListedEntry.
  int DeleteOpened(std::unique_ptr<platform::IOpenEntry> entry, const std::wstring& path, platform::EntryKind kind,
                   uint64_t listedSize);
  // Opens the listed entry as the kind it was listed as and deletes it as DeleteOpened does.
  int DeleteListed(const std::wstring& path, platform::EntryKind kind, uint64_t listedSize);
  void ReportProgress(const std::wstring& path);

  std::vector<ScannedFolder> scannedFolders_;
  std::unique_ptr<ProbeAhead> probes_;  // during a ScanPath call
};

// A cleaner whose findings are files and folders named by its path provider.
class CFileCleaner : public ICleanerBase {
 public:
  explicit CFileCleaner(const CleanerItemDesc& desc);
  void Scan() override;

  PathProvider pathProvider = nullptr;
};

// The names of the folders directly inside a folder (given with or without its final
// backslash), in the file system's order. Folder links and names that are not one plain
// name are left out, as the engine leaves them out: patterns built on a listed name must
// never reach outside the folder.
std::vector<std::wstring> RealSubfolderNames(const std::wstring& folder);

// Files accounted since the last scanning notice, shared by every cleaner.
extern uint32_t ProgressTick;
