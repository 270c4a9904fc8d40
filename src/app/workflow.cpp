#include "app/workflow.h"

#include <chrono>

#include "app/keep_list_file.h"
#include "app/settings.h"
#include "engine/result_text.h"
#include "platform/text.h"

const std::array<std::wstring_view, 16> BrowserWarningList = {
    L"iexplore.exe", L"360se.exe",     L"sogouexplorer.exe", L"maxthon.exe", L"maxthon3.exe", L"safari.exe",
    L"netscape.exe", L"ttraveler.exe", L"qqbrowser.exe",     L"Opera.exe",   L"Chrome.exe",   L"115br.exe",
    L"tangoweb.exe", L"360Chrome.exe", L"theworld.exe",      L"firefox.exe",
};

namespace {

// Findings are listed in batches: each call to a window's tree is a round trip to the
// window's thread, which costs more than listing the finding. A slow scan still shows
// its findings within a moment.
constexpr size_t kFindingBatch = 256;
constexpr auto kFindingDelay = std::chrono::milliseconds(100);

}  // namespace

ScanWorkflow::ScanWorkflow(WorkflowView& view, ISelectionTree& tree) : view_(view), tree_(tree) {
  run_.events = this;
  run_.log = &cleanLog;
}

ScanWorkflow::~ScanWorkflow() { Shutdown(); }

void ScanWorkflow::RunTotals::AddFound(const ICleanerBase& item) {
  registry += int32_t(item.registryCount);
  files += item.fileCount;
  folders += item.folderCount;
  bytes += item.totalBytes;
  sites += item.siteCount;
  cookies += item.cookieCount;
}

void ScanWorkflow::RunTotals::AddCleaned(const CleanedTotals& now, const CleanedTotals& before) {
  registry += int32_t(now.registry - before.registry);
  files += now.files - before.files;
  folders += now.folders - before.folders;
  bytes += now.bytes - before.bytes;
  sites += now.sites - before.sites;
  cookies += now.cookies - before.cookies;
}

bool ScanWorkflow::RunLockFree() {
  runRefused_ = !platform::System().TakeLock(kRunLockName, 0);
  if (runRefused_) view_.SetStatusText(kAnotherRunText);
  return !runRefused_;
}

void ScanWorkflow::StartWorker(void (ScanWorkflow::*routine)()) {
  if (worker_.joinable()) worker_.join();  // the previous worker has run its ending already
  workerActive_ = true;
  ending_ = false;
  findingsSoFar_ = 0;
  worker_ = std::thread(&ScanWorkflow::WorkerMain, this, routine);
}

void ScanWorkflow::WorkerMain(void (ScanWorkflow::*routine)()) {
  {
    // Held by this thread for the whole run. Another run may have taken it since the
    // start command found it free: then this one does nothing.
    const auto lock = platform::System().TakeLock(kRunLockName, 0);
    runRefused_ = !lock;
    if (!lock)
      view_.SetStatusText(kAnotherRunText);
    else if (TakeKeepList())
      (this->*routine)();
    ending_ = true;
  }
  std::lock_guard<platform::Lock> end(endLock_);
  workerActive_ = false;  // last: a new run may start only once this one has fully ended
  runEnded_.notify_all();
}

bool ScanWorkflow::TakeKeepList() {
  const std::wstring path = KeepListPath();
  KeepListRead read = ReadKeepList(path);
  keepListUnreadable_ = !read.error.empty();
  if (keepListUnreadable_) {
    summary_ = platform::FormatText(kKeepListUnreadableText, path.c_str(), read.error.c_str());
    OnStatus(summary_);
    return false;
  }
  keepList_ = std::move(read.list);
  run_.keep = &keepList_;
  return true;
}

size_t ScanWorkflow::TakeOffKept(const KeepList& keep) {
  size_t taken = 0;
  tree_.Batch([&] {
    for (const auto& item : items) {
      const size_t fromItem = item->TakeOffKept(keep, tree_);
      if (!fromItem) continue;
      taken += fromItem;
      const bool cleanedSince = item->cleaned.DeletedAny() || item->cleaned.left > 0;
      tree_.SetItemText(item->itemNode, cleanedSince ? FormatCleanedLabel(*item, true) : item->ScannedLabel());
    }
  });
  return taken;
}

void ScanWorkflow::StartScanRun(int32_t scanOnly) {
  if (workerActive_ || closing_ || !RunLockFree()) return;
  BrowserWarningPending = 0;
  RunBrowserCheck();
  ScanOnly = scanOnly;
  run_.ClearStop();
  StartWorker(&ScanWorkflow::ScanWorker);
}

void ScanWorkflow::StartScan() { StartScanRun(1); }

void ScanWorkflow::StartOneClickClean() { StartScanRun(0); }

void ScanWorkflow::StartClean() {
  if (workerActive_ || closing_ || !RunLockFree()) return;
  ScanOnly = 0;
  run_.ClearStop();
  StartWorker(&ScanWorkflow::CleanWorker);
}

void ScanWorkflow::PauseRun() {
  if (!workerActive_ || !current_.load() || run_.StopRequested()) return;
  run_.RequestStop();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  view_.SetPauseButtonSkin(true);
  ShowScanning(L"已暂停\n");
  tree_.SetRedraw(true);
}

void ScanWorkflow::StopRun() {
  if (!workerActive_ || !current_.load()) return;
  run_.RequestStop();
  view_.SetPauseButtonSkin(false);
  tree_.SetRedraw(true);
}

void ScanWorkflow::ShowBrowserNotice() {
  view_.ShowBrowserNoticeDialog();
  BrowserWarningPending = 0;
}

void ScanWorkflow::WaitForWorker() {
  if (worker_.joinable()) worker_.join();
}

bool ScanWorkflow::WaitForRunEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<platform::Lock> end(endLock_);
  return runEnded_.wait_for(end, timeout, [&] { return !workerActive_.load(); });
}

void ScanWorkflow::WaitForEndingRun(const std::function<void()>& serve) {
  if (!workerActive_ || !ending_) return;
  while (workerActive_) serve();
  WaitForWorker();
}

void ScanWorkflow::BeginShutdown() {
  // From now on nothing reaches the view; the worker ends at its next stop test instead
  // of being ended here.
  closing_ = true;
  if (workerActive_) run_.RequestStop();
}

void ScanWorkflow::Shutdown() {
  BeginShutdown();
  WaitForWorker();
}

void ScanWorkflow::RunBrowserCheck() {
  if (ReadSettingBool(kShowScanTitleKey, false)) return;
  run_.RefreshRunningProcesses();
  for (std::wstring_view browser : BrowserWarningList)
    if (run_.IsNameRunning(browser)) BrowserWarningPending = 1;
}

void ScanWorkflow::OnFound(const ICleanerBase& item, const Finding& finding, size_t index) {
  if (closing_) return;
  ++findingsSoFar_;
  if (ScanOnly == 1) {
    view_.ShowFinding(item, finding);
    if (listsFindingsInTree && !finding.Shown().empty()) {
      const auto now = std::chrono::steady_clock::now();
      if (pendingFindings_.empty()) pendingSince_ = now;
      pendingFindings_.push_back({finding.Shown(), item.itemNode, index});
      if (pendingFindings_.size() >= kFindingBatch || now - pendingSince_ >= kFindingDelay) FlushFindings();
    }
  }
  // Keeps the node's totals current during a long scan without repainting per finding.
  if (reportsSinceRefresh_ > 500 || run_.StopRequested()) {
    FlushFindings();
    tree_.Batch([&] {
      tree_.SetItemText(item.itemNode, item.title + FormatItemTotals(&item));
      tree_.Repaint();
    });
    reportsSinceRefresh_ = 0;
  }
  ++reportsSinceRefresh_;
}

void ScanWorkflow::OnCleaned(const ICleanerBase& item, const Finding& finding) {
  if (!closing_) view_.ShowCleaned(item, finding);
}

void ScanWorkflow::OnScanning(const ICleanerBase&, const std::wstring& where) { ShowScanning(where); }

void ScanWorkflow::ShowScanning(const std::wstring& where) {
  if (closing_) return;
  view_.SetStatusText(L"正在扫描:" + where);
  ++reportsSinceRefresh_;
}

void ScanWorkflow::OnItemText(const ICleanerBase& item, const std::wstring& label) {
  if (closing_) return;
  FlushFindings();
  if (item.itemNode && !label.empty()) tree_.SetItemText(item.itemNode, label);
  ++reportsSinceRefresh_;
}

void ScanWorkflow::OnStatus(const std::wstring& text) {
  if (closing_) return;
  view_.SetStatusText(text);
  ++reportsSinceRefresh_;
}

void ScanWorkflow::FlushFindings() {
  if (pendingFindings_.empty()) return;
  tree_.Batch([&] {
    TreeItem tickedParent = 0;
    for (const auto& [text, node, tag] : pendingFindings_) {
      // Under a ticked item a new finding is simply ticked, which is all SetItemCheck
      // does there, in one call to the tree instead of four.
      if (node != tickedParent) tickedParent = tree_.GetCheckIndex(node) == kCheckTicked ? node : 0;
      if (tickedParent)
        tree_.InsertItem(text, node, kCheckTicked, tag);
      else
        SetItemCheck(tree_, tree_.InsertItem(text, node, kCheckUnticked, tag), 1);
    }
  });
  pendingFindings_.clear();
}

std::unique_ptr<CRegistryBackupFile> ScanWorkflow::StartRegistryBackup() {
  const platform::LocalTime start = platform::System().Now().value_or(platform::LocalTime{});
  auto backup = std::make_unique<CRegistryBackupFile>(RegistryBackupFolder(), start);
  backup->onCreated = [this](const std::wstring& path) { cleanLog.Write(L"注册表备份:" + path + L"\r\n"); };
  run_.registryBackup = backup.get();
  return backup;
}

void ScanWorkflow::EndRegistryBackup(const CRegistryBackupFile& backup) {
  run_.registryBackup = nullptr;
  registryBackupPath_ = backup.Path();
  registryBackupFailed_ = backup.Failed();
  if (!backup.Path().empty()) PruneRegistryBackups(RegistryBackupFolder(), kRegistryBackupsKept, backup.Path());
}

void ScanWorkflow::OnCleaning(const ICleanerBase& item) {
  RunTotals soFar = cleanedBeforeItem_;
  soFar.AddCleaned(item.cleaned, itemBeforeClean_);
  OnStatus(FormatCleanProgress(item.title, soFar.registry, soFar.files, soFar.folders, soFar.bytes));
}

void ScanWorkflow::EndCleaningRun(const RunTotals& totals, bool backupFailed) {
  countersNotSaved_ = !AddToClearedCounters(totals.files, double(totals.bytes));
  ShowSummary(totals, 0,
              std::wstring(run_.StopRequested() ? kStoppedText : L"") +
                  (backupFailed ? kRegistryBackupFailedText : L"") + (countersNotSaved_ ? kSettingsNotSavedText : L""));
}

void ScanWorkflow::ShowSummary(const RunTotals& totals, int32_t scanOnly, const std::wstring& notes) {
  summary_ = notes + FormatRunSummary(totals.registry, totals.files, totals.folders, double(totals.bytes), scanOnly,
                                      totals.sites, totals.cookies);
  OnStatus(summary_);
  ending_ = true;  // only the buttons it shows again are left
}

void ScanWorkflow::ShowButtons(std::initializer_list<RunButton> shown, std::initializer_list<RunButton> hidden) {
  for (RunButton button : shown) view_.ShowButton(button, true);
  for (RunButton button : hidden) view_.ShowButton(button, false);
}

void ScanWorkflow::MarkStoppedFrom(size_t place) {
  for (; place < items.size(); ++place)
    if (IsItemChecked(tree_, items[place]->itemNode)) items[place]->stopped = true;
}

void ScanWorkflow::ScanWorker() {
  const int32_t scanOnly = ScanOnly;
  std::unique_ptr<CRegistryBackupFile> backup;
  if (!scanOnly) {
    cleanLog.AppendCleaningTimeLine();
    backup = StartRegistryBackup();
  }
  ShowButtons({RunButton::Stop}, {RunButton::Clean, RunButton::Scan});
  run_.RefreshRunningProcesses();
  tree_.Batch([&] {
    tree_.SetRedraw(false);
    for (const auto& item : items) {
      current_ = item.get();
      item->run = &run_;
      item->ResetCounters();
      tree_.SetItemText(item->itemNode, item->title);
      while (const TreeItem child = tree_.GetChildItem(item->itemNode)) tree_.DeleteItem(child);
    }
    tree_.SetRedraw(true);
  });

  RunTotals totals;
  for (size_t place = 0; place < items.size(); ++place) {
    const auto& item = items[place];
    current_ = item.get();
    if (!IsItemChecked(tree_, item->itemNode)) continue;
    tree_.Expand(item->categoryNode);
    // A one-click run's file cleaners delete each finding as they report it; one that
    // cannot be deleted is left, and said so in the item's label.
    item->deleteAsFound = !scanOnly;
    item->keepsFileFindings = scanOnly && keepsFindings;
    item->Scan();
    FlushFindings();
    item->ReportTotals();
    if (scanOnly) {
      totals.AddFound(*item);
    } else {
      // The registry and recycle-bin cleaners clean here; a file cleaner has deleted
      // its findings as they were reported. What counts is what was deleted, and a
      // label that shows what was found must not hide what could not be deleted.
      cleanedBeforeItem_ = totals;
      itemBeforeClean_ = item->cleaned;
      item->Clean(nullptr);
      totals.AddCleaned(item->cleaned);
      if (item->cleaned.left > 0) tree_.SetItemText(item->itemNode, FormatCleanedLabel(*item, false));
    }
    if (run_.StopRequested()) {
      MarkStoppedFrom(place);
      break;
    }
  }
  run_.probes.reset();  // no probing thread outlives the run
  // The list starts at its top, with the first item that found something in view.
  TreeItem firstFound = 0;
  for (const auto& item : items)
    if (!firstFound && (item->fileCount || item->folderCount || item->registryCount || item->siteCount))
      firstFound = item->itemNode;
  tree_.ShowTop(firstFound);
  if (scanOnly) {
    ShowSummary(totals, scanOnly);
    ShowButtons({RunButton::Clean}, {RunButton::Scan, RunButton::Pause, RunButton::Stop});
  } else {
    EndRegistryBackup(*backup);
    EndCleaningRun(totals, backup->Failed());
    ShowButtons({RunButton::OneClick, RunButton::Scan}, {RunButton::Clean, RunButton::Pause, RunButton::Stop});
    if (BrowserWarningPending) view_.PostBrowserNotice();
  }
  view_.RepaintWindow();
}

void ScanWorkflow::CleanWorker() {
  cleanLog.AppendCleaningTimeLine();
  const std::unique_ptr<CRegistryBackupFile> backup = StartRegistryBackup();
  ShowButtons({RunButton::Stop}, {RunButton::Clean, RunButton::Scan, RunButton::Pause});
  tree_.SetRedraw(false);
  RunTotals totals;
  for (const auto& item : items) item->stopped = false;
  for (size_t place = 0; place < items.size(); ++place) {
    const auto& item = items[place];
    current_ = item.get();
    item->run = &run_;
    if (!IsItemChecked(tree_, item->itemNode)) continue;
    const CleanedTotals before = item->cleaned;
    cleanedBeforeItem_ = totals;
    itemBeforeClean_ = before;
    if (listsFindingsInTree)
      item->Clean(&tree_);
    else
      item->CleanTicked();
    totals.AddCleaned(item->cleaned, before);
    // The label tells what the cleans since the scan deleted, and what is still listed;
    // an item that listed nothing keeps its label.
    if (item->cleaned.DeletedAny() || item->cleaned.left > 0)
      tree_.SetItemText(item->itemNode, FormatCleanedLabel(*item, true));
    if (run_.StopRequested()) {
      MarkStoppedFrom(place);
      break;
    }
  }
  EndRegistryBackup(*backup);
  EndCleaningRun(totals, backup->Failed());
  ShowButtons({RunButton::OneClick, RunButton::Scan}, {RunButton::Clean, RunButton::Pause, RunButton::Stop});
  tree_.SetRedraw(true);
  if (BrowserWarningPending) view_.PostBrowserNotice();
  view_.RepaintWindow();
}
