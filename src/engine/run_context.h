// What one scan or clean run shares with the items it runs, in place of process-wide
// state: the stop request, the processes running when it started, where it reports, the
// cleaning log, the registry backup and the probing threads. The workflow keeps one for
// its runs.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/probe_ahead.h"

class CCleanLog;
class IRegistryBackup;
class IScanEvents;
class KeepList;

// Browsers whose running makes the cookie, history, saved-form and IE items skip.
extern const std::array<std::wstring_view, 18> BrowserProcessNames;

class RunContext {
 public:
  // Set by the window thread, tested by the worker before every step.
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }
  void RequestStop() { stop_ = true; }
  void ClearStop() { stop_ = false; }

  // Takes a new snapshot of the running processes; it stays empty when none can be taken.
  void RefreshRunningProcesses();
  // Whether the executable is in the snapshot, ignoring letter case.
  bool IsNameRunning(std::wstring_view exeName) const;
  bool IsAnyBrowserRunning() const { return !RunningBrowser().empty(); }
  // The first browser of BrowserProcessNames in the snapshot; empty when none runs.
  std::wstring_view RunningBrowser() const;

  // Executable names of the processes running when the run started; duplicates kept.
  std::vector<std::wstring> runningProcesses;
  // Files accounted since the last scanning notice (worker thread).
  uint32_t progressTick = 0;
  IScanEvents* events = nullptr;              // none: nothing is reported
  CCleanLog* log = nullptr;                   // none: deletions are not logged
  IRegistryBackup* registryBackup = nullptr;  // none: no registry finding is deleted
  const KeepList* keep = nullptr;             // what the user keeps; none: nothing is kept
  // The threads the run's scans probe ahead on, made at the first file one of them
  // probes ahead and kept for the rest of the run; whoever ends the run ends them.
  std::unique_ptr<ProbeAhead> probes;

 private:
  std::atomic<bool> stop_{false};
};
