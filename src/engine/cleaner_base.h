// The cleaner of one scan item, and the file engine that file-based cleaners share.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/item_tree.h"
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

// What the scan operations return: the path was usable, or a file failed the write probe.
enum ScanOutcome : int32_t { kScanFailed = 0, kScanUsable = 10 };

class ICleanerBase;

using ResultCallbackFn = void (*)(const std::wstring& text, uint32_t code, TreeItem node);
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

class ICleanerBase {
 public:
  ICleanerBase() = default;
  ICleanerBase(const ICleanerBase&) = delete;
  ICleanerBase& operator=(const ICleanerBase&) = delete;

  // Gathers the findings: each is reported with NotifyEntryFound and counted.
  virtual void Scan() = 0;
  // Zeroes the counters and the skip flag; always 0.
  virtual int ResetCounters();
  // Deletes what the scan listed under itemNode, removing each child node; with no
  // tree (a one-click run, whose findings were deleted as they were reported) nothing.
  virtual void Clean(IItemTree* tree);
  // Writes the item's final label through NotifyItemText.
  virtual void ReportTotals();
  virtual ~ICleanerBase() = default;

  // File engine: scans one pattern path ("*.*" recursively, "*.ext" in one folder, or
  // one file), listing every file that passes the write probe and every folder after
  // its contents. Folder links are neither listed nor entered.
  ScanOutcome ScanPath(const std::wstring& path);
  // Counts every file below a "*.*" folder pattern without the write probe; lists no folder.
  int ScanFolderTree(const std::wstring& path);
  // Lists and counts one file if it can be opened for writing; size 0: read it from the file.
  ScanOutcome AccountFile(const std::wstring& path, uint32_t size);
  // Deletes one listed file or empty folder and logs it; 1 on success.
  int DeleteEntry(const std::wstring& path);
  // Ends the program with a message when a path has lost its folder part.
  static void CheckPathSafety(const std::wstring& path);
  // 1 when the executable runs (case-blind), noting it in statusNote.
  int IsProcessRunning(const std::wstring& exeName);

  platform::RegistryRoot rootKey = platform::RegistryRoot::None;
  std::list<std::wstring> foundEntries;
  std::list<std::wstring> locations;
  int32_t skippedRunning = 0;
  int32_t countsFiles = 1;
  int32_t recommended = 0;
  int32_t present = 0;
  uint64_t totalBytes = 0;
  int32_t fileCount = 0;
  int32_t folderCount = 0;
  uint32_t registryCount = 0;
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
  void Report(const std::wstring& text, uint32_t code) {
    if (resultCallback) resultCallback(text, code, itemNode);
  }

 private:
  void ReportProgress(const std::wstring& path);
};

// A cleaner whose findings are files and folders named by its path provider.
class CFileCleaner : public ICleanerBase {
 public:
  explicit CFileCleaner(const CleanerItemDesc& desc);
  void Scan() override;

  PathProvider pathProvider = nullptr;
};

// Files accounted since the last scanning notice, shared by every cleaner.
extern uint32_t ProgressTick;
