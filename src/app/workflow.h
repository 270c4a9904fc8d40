// The scan and clean runs: one worker thread at a time walks the items in catalogue
// order and reports to the window through WorkflowView and the selection tree.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue/selection_tree.h"
#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/keep_list.h"
#include "platform/sync.h"
#include "registry/registry_backup.h"

// The window message that opens the browser-running notice.
inline constexpr unsigned kMsgShowBrowserNotice = 2025;

// One scan or clean at a time in the user's session, whichever program runs it: two
// runs would delete the same files, count them twice and write the log and config.ini
// over each other.
inline constexpr wchar_t kRunLockName[] = L"QuibCleaner-Run";
inline constexpr wchar_t kAnotherRunText[] = L"另一个扫描或清理正在进行，请等它结束后再试。\n";
// Put before the summary of a clean that left registry entries because their backup
// could not be written.
// What a run says, instead of running, when the keep-list is there but cannot be read:
// its path and why.
inline constexpr wchar_t kKeepListUnreadableText[] =
    L"保留列表 %ls 无法读取（%ls），为免清理要保留的内容，本次没有扫描或清理任何项目。";
inline constexpr wchar_t kRegistryBackupFailedText[] = L"注册表备份无法写入，未备份的注册表项没有删除。";

// The window's buttons that the runs show and hide.
enum class RunButton { Scan, OneClick, Clean, Pause, Stop };

// What the workflow needs of the window besides its tree. The calls made on the worker
// thread run synchronously on the window thread.
class WorkflowView {
 public:
  virtual ~WorkflowView() = default;
  virtual void SetStatusText(const std::wstring& text) = 0;
  virtual void ShowButton(RunButton button, bool show) = 0;
  // The pause button's look: "resume" while a run is paused, "pause" otherwise.
  virtual void SetPauseButtonSkin(bool resume) = 0;
  virtual void RepaintWindow() = 0;
  // Posts kMsgShowBrowserNotice to the window thread, which calls ShowBrowserNotice.
  virtual void PostBrowserNotice() = 0;
  // Shows the browser-running notice modally (window thread).
  virtual void ShowBrowserNoticeDialog() = 0;
  // A finding of a scan, as it is listed (worker thread). The window shows findings in its
  // tree instead, which the workflow fills; a view without a tree of findings (the
  // console's report) shows them here.
  virtual void ShowFinding(const ICleanerBase&, const Finding&) {}
  // A finding a clean tried to delete, its outcome set (worker thread). The window's tree
  // shows what is left; a view without one (the console's report) records it here.
  virtual void ShowCleaned(const ICleanerBase&, const Finding&) {}
};

extern const std::array<std::wstring_view, 16> BrowserWarningList;

class ScanWorkflow : public IScanEvents {
 public:
  // Reports to the view, and lists findings and labels in the tree, which the view owns.
  ScanWorkflow(WorkflowView& view, ISelectionTree& tree);
  // Ends a run still going (see Shutdown).
  ~ScanWorkflow() override;
  ScanWorkflow(const ScanWorkflow&) = delete;
  ScanWorkflow& operator=(const ScanWorkflow&) = delete;

  // The window's commands. A start is ignored while a worker exists, including a
  // stopped worker that is still finishing its item: two runs never overlap.
  void StartScan();
  void StartOneClickClean();
  void StartClean();
  void PauseRun();
  void StopRun();
  void ShowBrowserNotice();

  // What the items report as they run (worker thread), passed on to the view and the tree.
  void OnFound(const ICleanerBase& item, const Finding& finding, size_t index) override;
  void OnScanning(const ICleanerBase& item, const std::wstring& where) override;
  void OnItemText(const ICleanerBase& item, const std::wstring& label) override;
  void OnStatus(const std::wstring& text) override;
  void OnCleaning(const ICleanerBase& item) override;
  void OnCleaned(const ICleanerBase& item, const Finding& finding) override;

  // The user came to keep entries: takes what the keep-list now covers off every item's
  // list and mends the items' labels (window thread, between runs). The number taken off.
  size_t TakeOffKept(const KeepList& keep);

  bool IsRunning() const { return workerActive_.load(); }
  // A start command is ignored while a run goes on; but once the run has shown its
  // summary it has only its last calls to the view left, and a start given then, from a
  // button the run has just shown again, is meant for after it. So if the run has shown
  // its summary this waits until its worker has ended, calling serve meanwhile (the
  // window serves there the worker's last calls sent to it); otherwise it returns at once.
  void WaitForEndingRun(const std::function<void()>& serve);
  // A stop (or pause) was asked for and no run has started since.
  bool StopRequested() const { return run_.StopRequested(); }
  // The last start command found another run holding the run lock, and started nothing.
  bool RunRefused() const { return runRefused_.load(); }
  // The last run did nothing: the keep-list is there but could not be read (the status
  // line and Summary say why).
  bool KeepListUnreadable() const { return keepListUnreadable_.load(); }
  // Findings reported by the current or last run so far; any thread may read it.
  uint64_t FindingsSoFar() const { return findingsSoFar_.load(); }
  // The item the running worker is processing (while a scan starts, the item it is
  // resetting); null before the first run. Any thread may read it.
  const ICleanerBase* CurrentItem() const { return current_.load(); }
  // The status line the last run ended with: its summary. Read once the run has ended.
  const std::wstring& Summary() const { return summary_; }
  // The last clean's registry backup file (empty when it deleted no registry entry), and
  // whether some entry was left because its backup could not be written. Read once the
  // run has ended.
  const std::wstring& RegistryBackupPath() const { return registryBackupPath_; }
  bool RegistryBackupFailed() const { return registryBackupFailed_; }
  // The last cleaning run's totals could not be added to the counters in config.ini.
  bool CountersNotSaved() const { return countersNotSaved_; }
  // Waits until the worker, if any, has ended.
  void WaitForWorker();
  // Waits at most timeout for the run in progress to end; whether none goes on. A front
  // end that polls between waits (for its progress line, a stop) hears of the end at once
  // rather than at its next poll.
  bool WaitForRunEnd(std::chrono::milliseconds timeout);
  // The window is going away: requests a stop and no longer lets results reach it.
  // The worker ends at its next stop test (after the registry item in hand, at most)
  // and runs its ending, so no thread is killed mid-write. The window must keep
  // serving its messages until WaitForWorker returns, since the worker's last calls
  // to the window are sent to it; then it may be destroyed.
  void BeginShutdown();
  // BeginShutdown, then WaitForWorker.
  void Shutdown();

  // The item list in catalogue order; the workflow owns the cleaners.
  std::vector<std::unique_ptr<ICleanerBase>> items;
  // Whether a scan's findings are listed in the tree (the window), or only shown to the
  // view as they come (the console).
  bool listsFindingsInTree = true;
  // Whether a scan keeps its file findings for a clean to follow. A scan whose findings
  // are only shown keeps none, and runs in the same memory whatever their number.
  bool keepsFindings = true;
  // The cleaning log the runs write; the front end opens it.
  CCleanLog cleanLog;
  std::atomic<int32_t> ScanOnly{0};
  std::atomic<int32_t> BrowserWarningPending{0};

 private:
  struct RunTotals {
    int32_t registry = 0, files = 0, folders = 0;
    uint64_t bytes = 0;
    uint32_t sites = 0;
    uint64_t cookies = 0;
    // What the item's scan found.
    void AddFound(const ICleanerBase& item);
    // What a clean deleted: the item's cleaned totals now, less those before it.
    void AddCleaned(const CleanedTotals& now, const CleanedTotals& before = CleanedTotals());
  };
  // Whether the run lock is free now; says so in the status line when it is not.
  bool RunLockFree();
  void StartWorker(void (ScanWorkflow::*routine)());
  // The worker thread: the routine, under the run lock.
  void WorkerMain(void (ScanWorkflow::*routine)());
  // Reads the keep-list for the run; false, said on the status line, when it is there
  // but cannot be read.
  bool TakeKeepList();
  // A scan, or with scanOnly 0 a one-click run: the browser check comes first.
  void StartScanRun(int32_t scanOnly);
  void RunBrowserCheck();
  void ScanWorker();
  void CleanWorker();
  // Gives every item the backup of this clean run, named by its start time, which notes
  // its file in the cleaning log once made.
  std::unique_ptr<CRegistryBackupFile> StartRegistryBackup();
  // Takes the backup back from the items, keeps what became of it, and removes the
  // oldest backups beyond the bound once this run has made one.
  void EndRegistryBackup(const CRegistryBackupFile& backup);
  // Adds a cleaning run's totals to the lifetime counters, then shows its summary.
  void EndCleaningRun(const RunTotals& totals, bool backupFailed);
  void ShowSummary(const RunTotals& totals, int32_t scanOnly, const std::wstring& notes = std::wstring());
  void ShowButtons(std::initializer_list<RunButton> shown, std::initializer_list<RunButton> hidden);
  // The run stops after the item at this place in items: it and the ticked ones after it
  // are marked stopped.
  void MarkStoppedFrom(size_t place);
  // Lists the findings that are waiting, in one go (worker thread).
  void FlushFindings();
  // "正在扫描:" and where, in the status line.
  void ShowScanning(const std::wstring& where);

  WorkflowView& view_;
  ISelectionTree& tree_;
  std::thread worker_;
  std::atomic<bool> workerActive_{false};
  platform::Lock endLock_;  // workerActive_ turns false under it, and runEnded_ is told
  platform::Condition runEnded_;
  std::atomic<bool> ending_{false};  // the run has shown its summary (see WaitForEndingRun)
  std::atomic<bool> runRefused_{false};
  std::atomic<bool> keepListUnreadable_{false};
  KeepList keepList_;  // what the user keeps, read anew at the start of every run
  std::atomic<uint64_t> findingsSoFar_{0};
  std::atomic<bool> closing_{false};
  std::atomic<const ICleanerBase*> current_{nullptr};
  RunContext run_;
  // Reports since a node's totals were last refreshed (worker thread); never reset per run.
  uint32_t reportsSinceRefresh_ = 0;
  std::wstring summary_;
  std::wstring registryBackupPath_;
  bool registryBackupFailed_ = false;
  bool countersNotSaved_ = false;
  // A scan's findings on their way into the tree, listed a batch at a time (worker thread).
  struct PendingFinding {
    std::wstring text;
    TreeItem node;
    uint64_t tag;
  };
  std::vector<PendingFinding> pendingFindings_;
  // What the cleaning run deleted before the item in hand, and that item's totals before
  // its clean began: the progress line adds the item's deletions since (worker thread).
  RunTotals cleanedBeforeItem_;
  CleanedTotals itemBeforeClean_;
  std::chrono::steady_clock::time_point pendingSince_;
};
