// The cleaner of one scan item, and the file engine that file-based cleaners share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/finding.h"
#include "engine/item_tree.h"
#include "engine/probe_ahead.h"
#include "engine/run_context.h"
#include "engine/scan_events.h"
#include "platform/platform.h"

// What the scan operations return: the path was usable, or a file failed the write probe.
enum ScanOutcome : int32_t { kScanFailed = 0, kScanUsable = 10 };

class ICleanerBase;
class IRegistryBackup;
class KeepList;

using RegistryScanFn = void (*)(platform::RegistryRoot root, const std::wstring& keyPath, ICleanerBase* cleaner);
// Deletes the chosen findings (indexes into cleaner->findings) and notes what became of each.
using RegistryCleanFn = void (*)(ICleanerBase* cleaner, const std::vector<size_t>& chosen);

// Everything the catalogue knows about an item; each cleaner copies what it uses.
struct CleanerItemDesc {
  platform::RegistryRoot rootKey = platform::RegistryRoot::None;
  bool recommended = false;
  TreeItem categoryNode = 0;
  std::wstring description;
  std::wstring title;
  std::wstring settingsKey;
  std::wstring alias;
  RegistryScanFn registryScan = nullptr;
  RegistryCleanFn registryClean = nullptr;
};

// What cleaning the last scan's findings really deleted, and what it left.
struct CleanedTotals {
  int32_t files = 0;
  int32_t folders = 0;
  uint32_t registry = 0;
  uint64_t bytes = 0;
  uint32_t sites = 0;    // whose cookies were deleted from their stores
  uint64_t cookies = 0;  // of those sites
  // Findings not deleted: still listed after a clean, or failed in a one-click run.
  uint32_t left = 0;
  bool DeletedAny() const { return files || folders || registry || bytes || sites; }
};

// What an item is: its texts, its settings key, its default tick and its place in the tree.
struct ItemDescription {
  std::wstring title;
  std::wstring description;
  std::wstring settingsKey;
  std::wstring alias;        // the catalogue's name for scripts (see CatalogueItem)
  bool recommended = false;  // ticked unless the user chose otherwise
  bool present = false;      // the program the item belongs to was found
  bool countsFiles = true;   // its totals are files and folders, not registry entries
  // Some of its folders are the system's and this run lacks the administrator rights to
  // clean them: they are left unscanned, and the label says why.
  bool lacksRights = false;
  TreeItem categoryNode = 0;
  TreeItem itemNode = 0;
};

// What an item's last scan found, and what the cleans since deleted.
struct ItemTotals {
  int32_t fileCount = 0;
  int32_t folderCount = 0;
  uint32_t registryCount = 0;
  uint64_t totalBytes = 0;
  uint32_t siteCount = 0;       // cookie sites listed
  uint64_t cookieCount = 0;     // their cookies
  bool skippedRunning = false;  // not scanned: the program it belongs to runs
  std::wstring skippedFor;      // the running program's file name that made it skip
  std::wstring statusNote;      // "已经过滤正在运行的相关项" once a running program was passed over
  bool stopped = false;         // the last run was stopped before it had done this item
  CleanedTotals cleaned;
};

// The engine an item uses: it scans for the item's findings, keeps them, and deletes the
// ticked ones through the checked deletion.
class ICleanerBase : public ItemDescription, public ItemTotals {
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
  // Deletes the findings whose nodes under itemNode are ticked and removes those nodes;
  // findings that are unticked or fail to delete stay listed. A node leads to its finding
  // by its tag alone: no label is read back. With no tree, what a one-click run leaves
  // to its clean (its file findings were deleted as they were reported): nothing here.
  virtual void Clean(IItemTree* tree);
  // Deletes the findings ticked in the records themselves: a run that lists no findings
  // in a tree (the console's).
  virtual void CleanTicked();
  // Tells the item's final label.
  virtual void ReportTotals();
  // The label after a scan: the title with what was found, or why nothing was.
  std::wstring ScannedLabel(bool stopped = false) const;
  // Takes the listed findings the keep-list now covers off the list: their nodes go, and
  // they no longer count in the totals. The number taken off.
  size_t TakeOffKept(const KeepList& keep, IItemTree& tree);
  virtual ~ICleanerBase() = default;

  // File engine: scans one pattern path ("*.*" recursively, "*.ext" in one folder, or
  // one file), listing every file that passes the write probe and every folder after
  // its contents. Folder links, and names that are not one plain name, are neither
  // listed nor entered.
  ScanOutcome ScanPath(const std::wstring& path);
  // Counts every file below a "*.*" folder pattern without the write probe; lists no folder.
  int ScanFolderTree(const std::wstring& path);
  // Deletes one listed file or empty folder through one handle of the entry itself, and
  // only while it is still what the scan listed: at the same place below the scanned
  // folder, and of the same kind, a folder being no link. Logs the deletion, or the skip
  // of a changed entry, adds a deletion to the cleaned totals (a file with its listed
  // size) and notes the outcome in the finding; 1 on success, 0 with nothing counted.
  int DeleteEntry(Finding& finding);
  // Ends the program with a message when a path has lost its folder part.
  static void CheckPathSafety(const std::wstring& path);
  // 1 when the executable runs (case-blind), noting it in statusNote.
  int IsProcessRunning(const std::wstring& exeName);

  // The findings of the last scan, in the order listed; a finding's node carries its index.
  std::vector<Finding> findings;
  // Whether a scan keeps its file and folder findings. A run that only shows them as they
  // come (the console's scan) or deletes them as they come (a one-click run) keeps none,
  // and so runs in the same memory whatever their number. Registry findings are always
  // kept: their clean follows the scan.
  bool keepsFileFindings = true;
  // A one-click run: every file finding is deleted as soon as it has been reported,
  // through the write probe's handle, and counted in cleaned.left when it cannot be.
  bool deleteAsFound = false;
  // Threads that may probe a scan's files ahead of it (ProbeAhead), when that is the
  // faster way (ProbeTuner); 0 probes each file on the worker as it comes, as the
  // benchmark's single-threaded floor does.
  size_t probeThreads = ProbeAhead::ThreadCount();
  // The run the item is part of (stop request, running processes, events, log, registry
  // backup); none, and it reports and logs nothing and is never stopped. Set by the run.
  RunContext* run = nullptr;

  // Takes the item's texts, tick default and group node.
  void TakeItemDescription(const CleanerItemDesc& desc);
  // Lists a finding under itemNode with its index, keeping it (see keepsFileFindings);
  // the index it was listed with.
  size_t ListFinding(Finding finding);
  bool StopRequested() const { return run && run->StopRequested(); }
  // Whether the run passes over a finding the user keeps (see KeepList::Covers).
  bool IsKept(const Finding& finding) const;
  // Whether the walk passes over a file or folder: protected, or kept with all below it.
  bool PassesOver(std::wstring_view path) const;
  void ReportScanning(const std::wstring& where) {
    if (IScanEvents* events = Events()) events->OnScanning(*this, where);
  }
  void ReportItemText(const std::wstring& label) {
    if (IScanEvents* events = Events()) events->OnItemText(*this, label);
  }
  void ReportStatus(const std::wstring& text) {
    if (IScanEvents* events = Events()) events->OnStatus(text);
  }
  IScanEvents* Events() const { return run ? run->events : nullptr; }

 protected:
  // Hands the indexes of the ticked findings to clean a chunk at a time, in order, until
  // they are done or a stop is requested; notes what became of the rest and sets
  // cleaned.left to the number not deleted. With a tree the ticks are those of the nodes
  // under itemNode (a node reaches its finding by the index it was listed with; a node
  // that names no finding of this scan is left alone), and the deleted ones' nodes go.
  void CleanListed(IItemTree* tree, const std::function<void(const std::vector<size_t>&)>& clean);
  // A one-click run's deletion of the finding it has just listed: counts what it left in
  // cleaned.left and tells the run what became of it.
  void NoteDeletedAsFound(Finding finding, FindingOutcome outcome);

 private:
  // A folder a scan pattern named, and the path the file system reaches it by then.
  struct ScannedFolder {
    std::wstring listed;  // as the findings below it begin
    std::wstring final;
  };

  // The file findings' clean, ticks from the tree or (none) from the records.
  void DeleteFiles(IItemTree* tree);
  ScanOutcome ScanPattern(const std::wstring& path);
  // The files of a "*.*" or "*.ext" pattern's folder, and with entersFolders its folders.
  ScanOutcome ScanFolder(const std::wstring& pattern, bool entersFolders);
  void ScanTree(const std::wstring& path);
  // Lists a file whose write probe opened, its size (when 0) read from the probe; with
  // a failed probe, clears its attributes and probes once more, or fails.
  ScanOutcome AccountFile(const std::wstring& path, uint32_t size, uint64_t lastWrite, ProbeOutcome probe);
  std::unique_ptr<ProbeAhead>& ProbePool();
  ProbeAhead& Probes();  // the pool, made when first needed
  void NoteScannedFolder(const std::wstring& pattern);
  // Whether an opened entry is still the listed one: its final path is that of the
  // scanned folder it was found in, followed by the rest of its listed path.
  bool IsListedEntry(platform::IOpenEntry& entry, const std::wstring& path, platform::EntryKind kind);
  // Deletes the entry through its handle, which it closes, if IsListedEntry.
  FindingOutcome DeleteOpened(std::unique_ptr<platform::IOpenEntry> entry, const std::wstring& path,
                              platform::EntryKind kind, uint64_t listedSize);
  // Opens the listed entry as the kind it was listed as and deletes it as DeleteOpened does.
  FindingOutcome DeleteListed(const std::wstring& path, platform::EntryKind kind, uint64_t listedSize);
  void ReportProgress(const std::wstring& path);

  std::vector<ScannedFolder> scannedFolders_;
  std::unique_ptr<ProbeAhead> probes_;  // with no run (ProbePool)
  ProbeTuner probeTuner_{false};        // set for each ScanPath call
};

// Whether a running program keeps a file item from being scanned.
enum class RunningCheck {
  None,
  AnyBrowser,       // any of BrowserProcessNames; the label says the item was skipped
  Program,          // the item's own program; the label says the item was skipped
  ProgramUnmarked,  // the item's own program; the label says nothing of it
};
// How a file item's patterns are scanned: each file probed for writing (ScanPath), or
// every file below a "*.*" pattern counted as it is (ScanFolderTree).
enum class PatternScan { Probed, Counted };

// What a file item scans, found once when it is made.
struct FileItemPaths {
  std::vector<std::wstring> patterns;
  bool present = false;      // the program the item belongs to was found
  bool lacksRights = false;  // patterns were left out for want of administrator rights
};

// A file item: its patterns scanned in order, unless the program it belongs to runs.
class CFileCleaner : public ICleanerBase {
 public:
  // program: with a Program check, the program's file name, or several separated by "|"
  // (one program's older and newer names), any of which running skips the item.
  CFileCleaner(const CleanerItemDesc& desc, FileItemPaths found, RunningCheck check = RunningCheck::None,
               const wchar_t* program = nullptr, PatternScan scan = PatternScan::Probed);
  void Scan() override;

  std::vector<std::wstring> paths;

 protected:
  // Scans one of the item's patterns.
  virtual void ScanItemPattern(const std::wstring& pattern);

 private:
  // The item's running program's file name; empty when none of its names runs.
  std::wstring RunningProgram();

  RunningCheck check_;
  const wchar_t* program_;
  PatternScan scan_;
};

// The running totals suffix of a cleaner; empty while it has no file and no folder.
std::wstring FormatItemTotals(const ICleanerBase* cleaner);
// An item's label after a clean: its title, what the cleans since its scan deleted
// (in the totals wording, marked "(已清理)" when marked is set) and, when findings
// were left, "(%d 项未清理)".
std::wstring FormatCleanedLabel(const ICleanerBase& item, bool marked);

// The names of the folders directly inside a folder (given with or without its final
// backslash), in the file system's order. Folder links and names that are not one plain
// name are left out, as the engine leaves them out: patterns built on a listed name must
// never reach outside the folder.
std::vector<std::wstring> RealSubfolderNames(const std::wstring& folder);
