// The workflow run headless: a recording view, the in-memory tree and platform, and a
// real worker thread.
#include <condition_variable>
#include <functional>
#include <future>
#include <map>

#include "app/clean_confirmation.h"
#include "app/finding_details.h"
#include "app/keep_list_file.h"
#include "catalogue/memory_tree.h"
#include "engine/recycle_bin.h"
#include "registry/registry_data.h"
#include "registry/scan_rules.h"
#include "skin/resource_ids.h"
#include "support/engine_fixture.h"

namespace {

// Stands in for the window: each view call is recorded as a text event under one mutex, because
// the worker thread and the test thread both call in. The view also tracks which button ids are
// visible and counts run starts.
class RecordingView : public WorkflowView {
 public:
  void SetStatusText(const std::wstring& text) override {
    Record(L"status:" + text);
    // The hook runs after Record has released the lock, so it may call Shown or StopRun without
    // deadlocking.
    if (onStatus) onStatus(text);
  }
  // Called with each status line, on the thread that set it.
  std::function<void(const std::wstring&)> onStatus;
  void ShowButton(RunButton button, bool show) override {
    static const std::map<RunButton, int> kIds = {{RunButton::Scan, IDC_SCAN},
                                                  {RunButton::OneClick, IDC_ONE_CLICK},
                                                  {RunButton::Clean, IDC_CLEAN},
                                                  {RunButton::Pause, IDC_PAUSE},
                                                  {RunButton::Stop, IDC_STOP}};
    // at() throws for a button left out of the map.
    const int id = kIds.at(button);
    {
      std::lock_guard lock(mutex_);
      visible_[id] = show;
      // Every run start shows the Stop button, so counting those shows gives the runs started.
      // Hiding it does not count.
      if (id == IDC_STOP && show) ++runsStarted_;
    }
    // Called outside the lock, after visible_ already holds the new state.
    if (onButton) onButton(button, show);
  }
  // Called with each button shown or hidden, on the thread that did it, once it is.
  std::function<void(RunButton, bool)> onButton;
  void SetPauseButtonSkin(bool resume) override {
    // The event carries both bitmap ids, so a test can tell which skin was set by the event's
    // text.
    const int normal = resume ? IDB_RESUME : IDB_PAUSE, hover = resume ? IDB_RESUME_HOT : IDB_PAUSE_HOT;
    Record(L"pause-skin:" + std::to_wstring(normal) + L"/" + std::to_wstring(hover));
  }
  void RepaintWindow() override { Record(L"repaint"); }
  void PostBrowserNotice() override { Record(L"post-notice"); }
  void ShowBrowserNoticeDialog() override { Record(L"notice-dialog"); }

  std::vector<std::wstring> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::wstring LastStatus() {
    std::lock_guard lock(mutex_);
    // Searches from the newest event; substr(7) drops the "status:" prefix.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
      if (it->rfind(L"status:", 0) == 0) return it->substr(7);
    return L"";
  }
  size_t Count(const std::wstring& event) {
    std::lock_guard lock(mutex_);
    return size_t(std::count(events_.begin(), events_.end(), event));
  }
  // The buttons shown, in id order.
  std::vector<int> Shown() {
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    for (auto [id, show] : visible_)
      if (show) ids.push_back(id);
    return ids;
  }
  int RunsStarted() {
    std::lock_guard lock(mutex_);
    return runsStarted_;
  }

 private:
  void Record(const std::wstring& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::mutex mutex_;
  std::vector<std::wstring> events_;
  // The idle window starts with only Scan and OneClick shown.
  std::map<int, bool> visible_{{IDC_SCAN, true}, {IDC_ONE_CLICK, true}};
  int runsStarted_ = 0;
};

// Holds its scan until the test lets it go, so that commands can arrive mid-run.
class GatedCleaner : public ICleanerBase {
 public:
  // Marks that the scan has begun, wakes WaitUntilScanning, and blocks until Release. Only then
  // does it report one 10-byte file finding.
  void Scan() override {
    {
      std::unique_lock lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      // The predicate covers spurious wakeups and a Release that comes before the wait.
      changed_.wait(lock, [&] { return released_; });
    }
    ++fileCount;
    totalBytes += 10;
    ListFinding(Finding::File(L"C:\\gated.tmp", 10));
  }
  void WaitUntilScanning() {
    std::unique_lock lock(mutex_);
    // Returns at once if the scan has already begun.
    changed_.wait(lock, [&] { return entered_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
};

const std::wstring kTemp = L"C:\\Temp";
const std::wstring kDownload = L"C:\\Windows\\SoftwareDistribution\\Download";

class WorkflowTest : public EngineTest {
 protected:
  // Settings are bound to a config.ini beside the module, the clean log is opened, and one group
  // node is made to hold every item.
  void SetUp() override {
    EngineTest::SetUp();
    memory.system.modulePath = L"C:\\QuibSafe\\QuibCleaner.exe";
    fs.AddFolder(L"C:\\QuibSafe");
    ASSERT_TRUE(BindSettings());
    workflow.cleanLog.Open();
    group = tree.InsertItem(L"普通路径", 0);
  }
  void TearDown() override {
    // The workflow is shut down before the base fixture's own teardown runs.
    workflow.Shutdown();
    EngineTest::TearDown();
  }

  template <typename Cleaner>
  Cleaner* Add(std::unique_ptr<Cleaner> cleaner, bool ticked) {
    Cleaner* raw = cleaner.get();
    raw->categoryNode = group;
    raw->itemNode = tree.InsertItem(raw->title, group);
    if (ticked) SetItemCheck(tree, raw->itemNode, 1);
    workflow.items.push_back(std::move(cleaner));
    return raw;
  }
  CFileCleaner* AddFileCleaner(const wchar_t* title, const std::wstring& pattern, bool ticked) {
    CleanerItemDesc desc;
    desc.title = title;
    return Add(std::make_unique<CFileCleaner>(desc, FileItemPaths{{pattern}, false}), ticked);
  }
  // Temporary files (ticked), update downloads (not ticked) and the recycle bin (ticked).
  void AddStandardItems() {
    // Sizes used by many tests: temp holds 100 + 2000 bytes in two files and one folder, and the
    // bin holds 3 items of 2048 bytes. A scan of the ticked items therefore finds 5 files, 1
    // folder and 4148 bytes.
    fs.AddFile(kTemp + L"\\a.tmp", 100);
    fs.AddFile(kTemp + L"\\sub\\b.tmp", 2000);
    fs.AddFile(kDownload + L"\\u.cab", 5000);
    memory.recycleBin.items = 3;
    memory.recycleBin.bytes = 2048;
    temp = AddFileCleaner(L"用户临时文件", kTemp + L"\\*.*", true);
    updates = AddFileCleaner(L"Windows更新补丁", kDownload + L"\\*.*", false);
    CleanerItemDesc binDesc;
    binDesc.settingsKey = L"ScanRecycleBin";
    bin = Add(std::make_unique<RecycleBin>(binDesc), true);
  }
  // The texts of the item's findings, in order.
  std::vector<std::wstring> Listed(TreeItem item) {
    std::vector<std::wstring> texts;
    for (TreeItem child : tree.Children(item)) texts.push_back(tree.GetItemText(child));
    return texts;
  }
  // The same, each of them ticked.
  std::vector<std::wstring> ChildTexts(TreeItem item) {
    for (TreeItem child : tree.Children(item)) EXPECT_EQ(tree.GetCheckIndex(child), kCheckTicked);
    return Listed(item);
  }
  // Starts the command and joins the worker. No run may still be going afterwards.
  void Run(void (ScanWorkflow::*command)()) {
    (workflow.*command)();
    workflow.WaitForWorker();
    EXPECT_FALSE(workflow.IsRunning());
  }

  // view and tree are declared before workflow, so they are built first and destroyed after it.
  RecordingView view;
  MemoryTree tree;
  ScanWorkflow workflow{view, tree};
  TreeItem group = 0;
  CFileCleaner* temp = nullptr;
  CFileCleaner* updates = nullptr;
  RecycleBin* bin = nullptr;
};

}  // namespace

TEST_F(WorkflowTest, ScanListsFindingsThenCleanDeletesThemAndRaisesTheCounters) {
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);

  // The folder sub is listed after the file it holds.
  EXPECT_EQ(ChildTexts(temp->itemNode),
            (std::vector<std::wstring>{kTemp + L"\\a.tmp", kTemp + L"\\sub\\b.tmp", kTemp + L"\\sub"}));
  // 100 + 2000 = 2100 bytes, shown as 2.05 KB.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)");
  EXPECT_EQ(tree.GetItemText(updates->itemNode), L"Windows更新补丁");
  EXPECT_TRUE(tree.Children(updates->itemNode).empty());
  EXPECT_EQ(tree.GetItemText(bin->itemNode), L"回收站(共 3 个文件, 0 个文件夹, 2.00 KB)");
  EXPECT_TRUE(tree.Children(bin->itemNode).empty());
  EXPECT_TRUE(tree.IsExpanded(group));
  // Two temp files and three bin items make 5 files. 100 + 2000 + 2048 = 4148 bytes.
  EXPECT_EQ(view.LastStatus(), L"共扫描到 0 条注册表信息, 5 个文件, 1 个文件夹, 共 4.05 KB (4148 字节)\n");
  // After a scan, Clean is offered in place of Scan.
  EXPECT_EQ(view.Shown(), (std::vector<int>{IDC_ONE_CLICK, IDC_CLEAN}));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_EQ(memory.recycleBin.items, 3u);
  EXPECT_FALSE(Settings.HasSection(kSettingsSection));  // a scan never touches the counters
  EXPECT_EQ(LogBytes(), "");

  Run(&ScanWorkflow::StartClean);
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\sub"));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(kDownload + L"\\u.cab"));  // not ticked
  EXPECT_TRUE(tree.Children(temp->itemNode).empty());
  EXPECT_EQ(memory.recycleBin.emptyCalls, std::vector<uint32_t>{3});
  // The cleaned mark is added after the scan's totals.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)(已清理)");
  EXPECT_EQ(tree.GetItemText(bin->itemNode), L"回收站(共 3 个文件, 0 个文件夹, 2.00 KB)(已清理)");
  EXPECT_EQ(tree.GetItemText(updates->itemNode), L"Windows更新补丁");  // nothing found: no mark
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 5 个文件, 1 个文件夹, 共 4.05 KB (4148 字节)\n");
  EXPECT_EQ(view.Shown(), (std::vector<int>{IDC_SCAN, IDC_ONE_CLICK}));
  // The counters rise by the 5 files and the 4148 bytes cleaned.
  EXPECT_EQ(GetClearedCount(), 5);
  EXPECT_EQ(GetClearedSize(), 4148);
  const std::string log = LogBytes();
  // The log entry begins with a line break.
  EXPECT_EQ(log.substr(0, 2), "\r\n");
  EXPECT_NE(log.find("用户临时文件-文件-C:\\Temp\\sub\\b.tmp\r\n用户临时文件-文件夹-C:\\Temp\\sub\r\n"),
            std::string::npos);
  EXPECT_EQ(view.Count(L"post-notice"), 0u);
}

TEST_F(WorkflowTest, AfterAScanTheListShowsItsTopAndTheFirstItemThatFoundSomething) {
  AddFileCleaner(L"空的项目", L"C:\\Nothing\\*.*", true);
  Run(&ScanWorkflow::StartScan);
  // With nothing found, the list is shown from its top.
  EXPECT_EQ(tree.shownFromTop.load(), 0u);  // nothing found: the top alone
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  EXPECT_EQ(tree.shownFromTop.load(), temp->itemNode);
}

TEST_F(WorkflowTest, ACleanShowsItsProgressAndItsStopButtonAndAStopSaysSo) {
  // 600 files of 10 bytes each, so the clean is still going when its first progress line arrives.
  for (int i = 0; i < 600; ++i) fs.AddFile(kTemp + L"\\f" + std::to_wstring(i) + L".tmp", 10);
  temp = AddFileCleaner(L"用户临时文件", kTemp + L"\\*.*", true);
  Run(&ScanWorkflow::StartScan);
  std::wstring progress;
  std::vector<int> shownWhileCleaning;
  view.onStatus = [&](const std::wstring& text) {
    // Only the first progress line is acted on; later lines return at once.
    if (!progress.empty() || text.rfind(L"正在清理: ", 0) != 0) return;
    progress = text;
    shownWhileCleaning = view.Shown();
    // StopRun is called from inside the status hook, on the worker thread.
    workflow.StopRun();  // between two entries
  };
  Run(&ScanWorkflow::StartClean);
  view.onStatus = nullptr;
  // Progress is first reported after 256 files: 256 × 10 = 2560 bytes, shown as 2.50 KB.
  EXPECT_EQ(progress, L"正在清理: 用户临时文件  已删除 0 条注册表信息, 256 个文件, 0 个文件夹, 共 2.50 KB");
  EXPECT_EQ(shownWhileCleaning, (std::vector<int>{IDC_ONE_CLICK, IDC_STOP}));
  EXPECT_EQ(view.LastStatus(), L"已停止，共清理 0 条注册表信息, 256 个文件, 0 个文件夹, 共 2.50 KB (2560 字节)\n");
  // 600 − 256 = 344 findings stay listed.
  EXPECT_EQ(tree.Children(temp->itemNode).size(), 344u);  // the rest stays listed
  EXPECT_EQ(GetClearedCount(), 256);
  EXPECT_EQ(view.Shown(), (std::vector<int>{IDC_SCAN, IDC_ONE_CLICK}));
}

TEST_F(WorkflowTest, TheConfirmationNamesWhatWillGoAndWarnsWhereItMatters) {
  EXPECT_EQ(CleanConfirmationText(workflow.items, tree, false), L"");  // no item at all
  AddStandardItems();
  EXPECT_EQ(
      CleanConfirmationText(workflow.items, tree, false),
      L"将清理以下项目：\r\n用户临时文件、回收站\r\n\r\n请注意：\r\n· 回收站将被清空，其中的文件无法再恢复。\r\n");
  Run(&ScanWorkflow::StartScan);
  // Unticking a.tmp leaves b.tmp, sub and the 3 bin items, 5 in all, with 2000 + 2048 = 4048
  // bytes, shown as 3.95 KB.
  const TreeItem kept = tree.Children(temp->itemNode).front();  // a.tmp, 100 bytes
  ClickCheckBox(tree, kept);
  EXPECT_EQ(CleanConfirmationText(workflow.items, tree, true),
            L"将清理以下项目：\r\n用户临时文件、回收站\r\n共删除 5 个文件和文件夹、0 条注册表信息，3.95 KB。\r\n"
            L"\r\n请注意：\r\n· 回收站将被清空，其中的文件无法再恢复。\r\n");
  SetItemCheck(tree, bin->itemNode, 0);
  for (TreeItem node : tree.Children(temp->itemNode)) SetItemCheck(tree, node, 0);
  // With nothing ticked, the confirmation text is empty.
  EXPECT_EQ(CleanConfirmationText(workflow.items, tree, true), L"");  // nothing ticked is left to clean
}

TEST_F(WorkflowTest, KeepingAFindingTakesItOffTheListAndEveryCleanPassesItOver) {
  fs.AddFile(kTemp + L"\\project\\build.log", 700);
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  // Five findings: a.tmp, b.tmp, sub, build.log and the project folder.
  ASSERT_EQ(tree.Children(temp->itemNode).size(), 5u);

  // Kept from the window after the scan: its folder, and with it the folder's entries.
  const std::wstring listPath = L"C:\\QuibSafe\\KeepList.txt";
  ASSERT_EQ(ChangeKeepList(listPath,
                           [&](KeepList& list) {
                             return list.Add(KeptFolderOf(Finding::File(kTemp + L"\\project\\build.log", 700)));
                           }),
            L"");
  const KeepList keep = ReadKeepList(listPath).list;
  // Keeping the project folder takes off two listings, the folder and build.log, and the item's
  // totals are worked out again without them.
  EXPECT_EQ(workflow.TakeOffKept(keep), 2u);
  EXPECT_EQ(Listed(temp->itemNode),
            (std::vector<std::wstring>{kTemp + L"\\a.tmp", kTemp + L"\\sub\\b.tmp", kTemp + L"\\sub"}));
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)");

  // Kept by the console between the scan and the clean: read anew, passed over though ticked.
  ASSERT_EQ(ChangeKeepList(listPath, [&](KeepList& list) { return list.Add(*ParseKeptEntry(kTemp + L"\\a.tmp")); }),
            L"");
  // The clean reads the keep list again, so a.tmp, added after the scan, is passed over even
  // though it is ticked.
  Run(&ScanWorkflow::StartClean);
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\project\\build.log"));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\sub"));
  EXPECT_TRUE(tree.Children(temp->itemNode).empty()) << "what is kept is no longer listed";
  // Only b.tmp (2000 bytes, 1.95 KB) and sub are counted. Kept findings are not reported as left
  // uncleaned.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 1 个文件, 1 个文件夹, 1.95 KB)(已清理)")
      << "nothing is said to be left";

  Run(&ScanWorkflow::StartScan);
  EXPECT_EQ(Listed(temp->itemNode), std::vector<std::wstring>{}) << "a.tmp and project are kept; the rest is gone";
}

TEST_F(WorkflowTest, AnUnreadableKeepListStopsTheRunBeforeItTouchesAnything) {
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  // A byte order mark followed by one odd byte.
  fs.SetFileBytes(L"C:\\QuibSafe\\KeepList.txt", "\xFF\xFE\x41");  // half a UTF-16 unit
  for (auto command : {&ScanWorkflow::StartClean, &ScanWorkflow::StartOneClickClean, &ScanWorkflow::StartScan}) {
    // Every command is refused the same way, and the scan left over from earlier is not touched.
    Run(command);
    EXPECT_TRUE(workflow.KeepListUnreadable());
    EXPECT_EQ(view.LastStatus(),
              L"保留列表 C:\\QuibSafe\\KeepList.txt 无法读取（不是 UTF-16 或 UTF-8 文本），为免清理要保留的内容，"
              L"本次没有扫描或清理任何项目。");
  }
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_EQ(memory.recycleBin.items, 3u);
  EXPECT_EQ(tree.Children(temp->itemNode).size(), 3u) << "the scan's list stays as it was";
  fs.Remove(L"C:\\QuibSafe\\KeepList.txt");
  // With the file gone the list is empty again and the clean goes ahead.
  Run(&ScanWorkflow::StartClean);
  EXPECT_FALSE(workflow.KeepListUnreadable());
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
}

TEST_F(WorkflowTest, TheDetailsListSortsFiltersAndTicksInStepWithTheTree) {
  fs.AddFile(kTemp + L"\\big.iso", 90000);
  fs.AddFile(kTemp + L"\\Notes.LOG", 10);
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  FindingDetails details(*temp, tree);
  auto column = [&](DetailColumn which) {
    std::vector<std::wstring> cells;
    for (size_t row = 0; row < details.Count(); ++row) cells.push_back(details.CellText(row, which));
    return cells;
  };
  // Sorted by size, biggest first, with folders last: 90000 bytes is 87.89 KB.
  EXPECT_EQ(column(DetailColumn::Size),
            (std::vector<std::wstring>{L"87.89 KB", L"1.95 KB", L"100 字节", L"10 字节", L"文件夹"}))
      << "biggest first";
  details.SortBy(DetailColumn::Path, false);
  // The path order ignores letter case: Notes.LOG sorts between big.iso and sub.
  EXPECT_EQ(column(DetailColumn::Path),
            (std::vector<std::wstring>{kTemp + L"\\a.tmp", kTemp + L"\\big.iso", kTemp + L"\\Notes.LOG",
                                       kTemp + L"\\sub", kTemp + L"\\sub\\b.tmp"}));
  // The filter ignores letter case.
  details.Filter(L"notes.log");
  ASSERT_EQ(details.Count(), 1u);
  // Unticking a row unticks its tree node, which leaves the item partly ticked.
  details.SetTicked(0, false);
  EXPECT_EQ(tree.GetCheckIndex(temp->itemNode), kCheckPartial);
  details.Filter(L"");
  EXPECT_EQ(details.Count(), 5u);
  // Back in path order, row 2 is Notes.LOG.
  EXPECT_FALSE(details.Ticked(2));
  EXPECT_TRUE(details.Ticked(1));
  // Four ticked: 100 + 90000 + 2000 bytes plus the folder makes 92100 bytes, shown as 89.94 KB.
  EXPECT_EQ(details.Summary(), L"显示 5 项，共 5 项，已勾选 4 项 (89.94 KB)");
  Run(&ScanWorkflow::StartClean);
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\Notes.LOG")) << "unticked in the list, so in the tree";
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\big.iso"));
}

TEST_F(WorkflowTest, CleanMarksAnItemOnce) {
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  // The item already carries the mark before this clean, and the clean does not add a second one.
  tree.SetItemText(temp->itemNode, tree.GetItemText(temp->itemNode) + L"(已清理)");
  Run(&ScanWorkflow::StartClean);
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)(已清理)");
}

TEST_F(WorkflowTest, OneClickDeletesWhileScanningAndListsNothing) {
  AddStandardItems();
  ASSERT_TRUE(SetClearedCount(100));
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\sub"));
  // The temp folder's contents go, but the folder itself stays.
  EXPECT_TRUE(fs.PathExists(kTemp));
  EXPECT_TRUE(tree.Children(temp->itemNode).empty());
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)");
  EXPECT_EQ(memory.recycleBin.items, 0u);
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 5 个文件, 1 个文件夹, 共 4.05 KB (4148 字节)\n");
  EXPECT_EQ(view.Shown(), (std::vector<int>{IDC_SCAN, IDC_ONE_CLICK}));
  // 100 + 5 files = 105.
  EXPECT_EQ(GetClearedCount(), 105);
  EXPECT_EQ(GetClearedSize(), 4148);
  // The log opens with a line break and then the cleaning-time line.
  EXPECT_EQ(LogBytes().find("\r\n清理时间:"), 0u);
  // Nothing is left open in the in-memory file system.
  EXPECT_EQ(fs.OpenEntryCount(), 0u);
}

// A run's counts that config.ini cannot take (held by another program for good) are
// said to be lost, on the status line and to the console, never dropped in silence.
TEST_F(WorkflowTest, CountersThatCannotBeSavedAreReported) {
  AddStandardItems();
  ASSERT_TRUE(SetClearedCount(100));
  // config.ini is held for the whole run, so the counter change cannot be written.
  const int hold = fs.HoldOpen(Settings.path());
  Run(&ScanWorkflow::StartOneClickClean);
  fs.Release(hold);
  EXPECT_TRUE(workflow.CountersNotSaved());
  // The lost-counter notice comes before the run's totals, and the count stays at 100.
  EXPECT_EQ(view.LastStatus(), std::wstring(kSettingsNotSavedText) +
                                   L"共清理 0 条注册表信息, 5 个文件, 1 个文件夹, 共 4.05 KB (4148 字节)\n");
  EXPECT_EQ(GetClearedCount(), 100);

  // With the file free again the next run saves its counters and clears the flag.
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_FALSE(workflow.CountersNotSaved());
}

TEST_F(WorkflowTest, RunWithNothingTickedShowsZeroTotalsAndAddsNothing) {
  AddStandardItems();
  // Unticking the group unticks every item under it.
  SetItemCheck(tree, group, 0);
  ASSERT_TRUE(SetClearedCount(7));
  Run(&ScanWorkflow::StartScan);
  EXPECT_EQ(view.LastStatus(), L"共扫描到 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
  // A run that deletes nothing leaves the counter at 7.
  EXPECT_EQ(GetClearedCount(), 7);
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));
}

// Another program's scan or clean holds the run lock: every start command says so in
// the status line and starts nothing, and works again once that run has ended.
TEST_F(WorkflowTest, AnotherRunInTheSessionRefusesEveryStart) {
  AddStandardItems();
  // Marks the run lock as held by another program in the session.
  memory.system.heldElsewhere.insert(kRunLockName);
  for (auto command : {&ScanWorkflow::StartScan, &ScanWorkflow::StartOneClickClean, &ScanWorkflow::StartClean}) {
    Run(command);
    EXPECT_TRUE(workflow.RunRefused());
    EXPECT_EQ(view.LastStatus(), kAnotherRunText);
  }
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_TRUE(tree.Children(temp->itemNode).empty());
  EXPECT_EQ(memory.recycleBin.items, 3u);
  EXPECT_EQ(LogBytes(), "");  // not even the cleaning-time line
  EXPECT_FALSE(Settings.HasSection(kSettingsSection));

  memory.system.heldElsewhere.clear();
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_FALSE(workflow.RunRefused());
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
  // The run let go of the lock when it ended.
  EXPECT_NE(memory.system.TakeLock(kRunLockName, 0), nullptr);
}

TEST_F(WorkflowTest, StopAfterTheFirstItemEndsTheRunAndRefusesStartsUntilItHasEnded) {
  auto gated = std::make_unique<GatedCleaner>();
  GatedCleaner* first = gated.get();
  first->title = L"先扫描";
  // Added before the standard items, so this item is scanned first.
  Add(std::move(gated), true);  // first in catalogue order
  AddStandardItems();
  // An old label, to show that the start of a run resets it.
  tree.SetItemText(temp->itemNode, L"用户临时文件(旧的)");

  workflow.StartScan();
  first->WaitUntilScanning();
  workflow.StopRun();
  EXPECT_TRUE(workflow.IsRunning());
  // The worker is still held inside the gated scan, so the run cannot end within a millisecond.
  EXPECT_FALSE(workflow.WaitForRunEnd(std::chrono::milliseconds(1)));
  workflow.StartScan();  // refused: the stopped worker is still finishing its item
  workflow.StartClean();
  workflow.StartOneClickClean();
  // Letting the scan go lets the stopped run end after this item.
  first->Release();
  EXPECT_TRUE(workflow.WaitForRunEnd(std::chrono::minutes(1)));
  workflow.WaitForWorker();

  // Only one run began: the three starts made while stopping were all refused.
  EXPECT_EQ(view.RunsStarted(), 1);
  EXPECT_EQ(view.Count(L"pause-skin:197/198"), 1u);
  // Items after the stopped one are reset to their bare titles and left unscanned.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件");  // reset, never scanned
  EXPECT_TRUE(tree.Children(temp->itemNode).empty());
  EXPECT_EQ(tree.GetItemText(first->itemNode), L"先扫描");  // stopped: bare title
  // Only the gated item's 10-byte file is counted.
  EXPECT_EQ(view.LastStatus(), L"共扫描到 0 条注册表信息, 1 个文件, 0 个文件夹, 共 10 字节 (10 字节)\n");
  EXPECT_EQ(view.Shown(), (std::vector<int>{IDC_ONE_CLICK, IDC_CLEAN}));
  // The stop request stays set until the next start.
  EXPECT_TRUE(workflow.StopRequested());  // until the next start

  Run(&ScanWorkflow::StartScan);  // once it has ended, a new run starts
  EXPECT_EQ(view.RunsStarted(), 2);
  EXPECT_FALSE(workflow.StopRequested());
  EXPECT_EQ(ChildTexts(temp->itemNode).size(), 3u);
}

TEST_F(WorkflowTest, ACleanPressedAsTheScanShowsItsButtonWaitsForTheScanToEnd) {
  AddStandardItems();
  // The window can take a press as soon as the scan shows the clean button; the scan's
  // worker is held there until the press has begun waiting (at most 5 s, so a press that
  // does not wait leaves the worker still running and is refused).
  std::promise<void> cleanShown;
  std::atomic<bool> pressWaits{false};
  view.onButton = [&](RunButton button, bool show) {
    if (button != RunButton::Clean || !show) return;
    // Holds the worker here for up to 500 × 10 ms = 5 s, until the press has begun waiting.
    cleanShown.set_value();
    for (int i = 0; i < 500 && !pressWaits; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  workflow.StartScan();
  cleanShown.get_future().wait();
  // The callback runs while the press waits for the ending run, and it frees the held worker.
  workflow.WaitForEndingRun([&] {
    pressWaits = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  workflow.StartClean();
  workflow.WaitForWorker();

  // Two runs started, the scan and then the clean, so the press was not refused.
  EXPECT_EQ(view.RunsStarted(), 2);
  EXPECT_FALSE(workflow.RunRefused());
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
}

TEST_F(WorkflowTest, PauseStopsTheRunAndSaysSo) {
  auto gated = std::make_unique<GatedCleaner>();
  GatedCleaner* first = gated.get();
  Add(std::move(gated), true);
  // With no run going, pausing records no event at all.
  workflow.PauseRun();  // no run: nothing happens
  EXPECT_TRUE(view.Events().empty());
  workflow.StartScan();
  first->WaitUntilScanning();
  workflow.PauseRun();
  // A pause sets the same stop request as StopRun.
  EXPECT_TRUE(workflow.StopRequested());
  EXPECT_EQ(view.LastStatus(), L"正在扫描:已暂停\n");
  EXPECT_EQ(view.Count(L"pause-skin:199/201"), 1u);
  first->Release();
  workflow.WaitForWorker();
}

TEST_F(WorkflowTest, BrowserNoticeIsPostedOnlyAfterACleaningRun) {
  AddStandardItems();
  // The process names differ in letter case from any lower-case form.
  memory.processes.names = {L"explorer.exe", L"CHROME.EXE"};
  Run(&ScanWorkflow::StartScan);
  // The scan only notes the warning; it is posted after a cleaning run.
  EXPECT_EQ(workflow.BrowserWarningPending, 1);
  EXPECT_EQ(view.Count(L"post-notice"), 0u);
  Run(&ScanWorkflow::StartClean);  // the warning found by the scan shows after the clean
  EXPECT_EQ(view.Count(L"post-notice"), 1u);
  workflow.ShowBrowserNotice();
  EXPECT_EQ(view.Count(L"notice-dialog"), 1u);
  // Showing the dialog clears the pending warning.
  EXPECT_EQ(workflow.BrowserWarningPending, 0);

  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_EQ(view.Count(L"post-notice"), 2u);

  // With this setting the notice is neither posted nor left pending.
  ASSERT_TRUE(Settings.WriteInt(kSettingsSection, L"ShowScanTitle", 1));  // "do not show again"
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_EQ(view.Count(L"post-notice"), 2u);
  EXPECT_EQ(workflow.BrowserWarningPending, 0);
}

TEST_F(WorkflowTest, WindowGoingAwayEndsTheRunWithoutReportingToIt) {
  auto gated = std::make_unique<GatedCleaner>();
  GatedCleaner* first = gated.get();
  Add(std::move(gated), true);
  AddStandardItems();

  workflow.StartOneClickClean();
  first->WaitUntilScanning();
  // Status lines from before the shutdown began are allowed; later ones are not.
  const size_t statusBefore = view.Events().size();
  workflow.BeginShutdown();
  first->Release();  // its finding is reported after the window began to go away
  workflow.WaitForWorker();

  const auto events = view.Events();
  // After BeginShutdown, no status line is reported to the view.
  for (size_t i = statusBefore; i < events.size(); ++i)
    EXPECT_NE(events[i].rfind(L"status:", 0), 0u) << platform::ToUtf8(events[i]);
  // The finding made after shutdown began is not listed.
  EXPECT_TRUE(tree.Children(first->itemNode).empty());
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\a.tmp"));  // the run ended after the item in hand
  workflow.StartScan();                            // a closing window starts nothing
  // StartScan is refused once shutdown has begun.
  EXPECT_FALSE(workflow.IsRunning());
}

TEST_F(WorkflowTest, EventsSetTheStatusLineAndNodeTexts) {
  TestCleaner item;
  item.itemNode = tree.InsertItem(L"项目", group);
  TestCleaner unlisted;
  unlisted.itemNode = 0;
  struct Case {
    std::function<void()> report;
    // An empty string means no view event at all; node texts go to the tree, not the view.
    std::wstring status;  // empty: the status line is not set
  } cases[] = {
      {[&] { workflow.OnStatus(L"正在清理回收站......."); }, L"正在清理回收站......."},
      {[&] { workflow.OnScanning(item, L"C:\\y"); }, L"正在扫描:C:\\y"},
      {[&] { workflow.OnItemText(item, L""); }, L""},
      {[&] { workflow.OnItemText(unlisted, L"ignored"); }, L""},
      {[&] { workflow.OnItemText(item, L"项目(共7条注册表)"); }, L""},
  };
  for (const Case& c : cases) {
    const size_t before = view.Events().size();
    c.report();
    if (c.status.empty())
      EXPECT_EQ(view.Events().size(), before);
    else
      EXPECT_EQ(view.LastStatus(), c.status);
  }
  // Only the last, non-empty text reached the item's node.
  EXPECT_EQ(tree.GetItemText(item.itemNode), L"项目(共7条注册表)");
}

TEST_F(WorkflowTest, LongScansRefreshTheNodeTotalsEvery501Reports) {
  TestCleaner item;
  item.itemNode = tree.InsertItem(L"用户临时文件(共 1 个文件, 0 个文件夹, 1 字节)", group);
  item.fileCount = 2;
  item.totalBytes = 10;
  // ScanOnly is set so the reports below are taken as a plain scan.
  workflow.ScanOnly = 1;
  // 500 reports bring the count to 500. At a's report the count is 500, not above 500, so only b's
  // report refreshes the label from fileCount and totalBytes.
  for (int i = 0; i < 500; ++i) workflow.OnScanning(item, L"C:\\");
  const Finding a = Finding::File(L"C:\\a.tmp", 0), b = Finding::File(L"C:\\b.tmp", 0), unnamed;
  workflow.OnFound(item, a, 0);
  EXPECT_EQ(tree.GetItemText(item.itemNode), L"用户临时文件(共 1 个文件, 0 个文件夹, 1 字节)");  // 500 is not above 500
  workflow.OnFound(item, b, 1);
  EXPECT_EQ(tree.GetItemText(item.itemNode), L"用户临时文件(共 2 个文件, 0 个文件夹, 10 字节)");
  EXPECT_EQ(tree.Children(item.itemNode).size(), 2u);
  // A default Finding has no path and is not listed.
  workflow.OnFound(item, unnamed, 2);  // an empty finding is not listed
  EXPECT_EQ(tree.Children(item.itemNode).size(), 2u);
}

TEST_F(WorkflowTest, FindingsUnderAPartlyTickedItemTickItAgain) {
  AddStandardItems();
  // A finding left unticked from an earlier scan leaves the item partly ticked.
  const TreeItem old = tree.InsertItem(L"C:\\old.tmp", temp->itemNode);
  SetItemCheck(tree, old, 1);
  SetItemCheck(tree, tree.InsertItem(L"C:\\kept.tmp", temp->itemNode), 0);
  // One ticked and one unticked child make the item partly ticked.
  ASSERT_EQ(tree.GetCheckIndex(temp->itemNode), kCheckPartial);

  Run(&ScanWorkflow::StartScan);
  // The old children are replaced by the scan's three findings, all ticked.
  EXPECT_EQ(ChildTexts(temp->itemNode).size(), 3u);  // every finding ticked
  EXPECT_EQ(tree.GetCheckIndex(temp->itemNode), kCheckTicked);
  // The group stays partly ticked because the update item is still unticked.
  EXPECT_EQ(tree.GetCheckIndex(group), kCheckPartial);  // the update item is still unticked
}

namespace {

// Adds registry items to the workflow fixture and finds listed findings by their text.
class CleanSelectionTest : public WorkflowTest {
 protected:
  static constexpr wchar_t kTypedUrls[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
  static constexpr wchar_t kSharedDlls[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";
  CRegistryData* AddRegistryItem(const wchar_t* title, platform::RegistryRoot root, const wchar_t* location,
                                 RegistryScanFn scan) {
    CleanerItemDesc desc;
    desc.rootKey = root;
    desc.title = title;
    desc.registryScan = scan;
    desc.registryClean = DeleteFoundEntries;
    // The one location is passed as a one-element array through its address.
    return Add(std::make_unique<CRegistryData>(desc, &location, 1), true);
  }
  // The finding listed under the item with this text.
  TreeItem Finding(TreeItem item, const std::wstring& text) {
    for (TreeItem child : tree.Children(item))
      if (tree.GetItemText(child) == text) return child;
    ADD_FAILURE() << "not listed: " << platform::ToUtf8(text);
    return 0;
  }
  platform::memory::MemoryRegistry& reg = memory.registry;
};

// A file cleaner of one folder.
class FolderCleaner : public ICleanerBase {
 public:
  // Scans the one folder through the base class, with no catalogue rule behind it.
  void Scan() override { ScanPath(L"C:\\Temp\\*.*"); }
};

}  // namespace

TEST_F(CleanSelectionTest, UntickedFindingsAreKeptAndOnlyWhatWasDeletedIsCounted) {
  AddStandardItems();
  CRegistryData* urls =
      AddRegistryItem(L"浏览器地址栏历史记录", platform::RegistryRoot::CurrentUser, kTypedUrls, ScanTypedUrls);
  reg.SetString(platform::RegistryRoot::CurrentUser, kTypedUrls, L"url1", L"http://a.example/");
  reg.SetString(platform::RegistryRoot::CurrentUser, kTypedUrls, L"url2", L"http://b.example/");
  ASSERT_TRUE(SetClearedCount(10));
  Run(&ScanWorkflow::StartScan);

  // The user keeps one file and one typed address.
  const std::wstring kept = kTemp + L"\\a.tmp";
  // A registry finding is listed as hive and key, a colon, the value name, a backslash and the
  // data.
  const std::wstring keptUrl = L"HKEY_CURRENT_USER\\" + std::wstring(kTypedUrls) + L":url2\\http://b.example/";
  ClickCheckBox(tree, Finding(temp->itemNode, kept));
  ClickCheckBox(tree, Finding(urls->itemNode, keptUrl));
  ASSERT_EQ(tree.GetCheckIndex(temp->itemNode), kCheckPartial);
  Run(&ScanWorkflow::StartClean);

  EXPECT_TRUE(fs.PathExists(kept));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\sub"));
  EXPECT_EQ(Listed(temp->itemNode), std::vector<std::wstring>{kept});
  EXPECT_EQ(tree.GetCheckIndex(Finding(temp->itemNode, kept)), kCheckUnticked);
  EXPECT_EQ(reg.ValueNames(platform::RegistryRoot::CurrentUser, kTypedUrls), std::vector<std::wstring>{L"url2"});
  EXPECT_EQ(Listed(urls->itemNode), std::vector<std::wstring>{keptUrl});
  // Only b.tmp (2000 bytes) and sub were cleaned, and the kept a.tmp is counted as one left.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 1 个文件, 1 个文件夹, 1.95 KB)(已清理)(1 项未清理)");
  EXPECT_EQ(tree.GetItemText(urls->itemNode), L"浏览器地址栏历史记录(共1条注册表)(已清理)(1 项未清理)");
  // The deleted files are b.tmp and the 3 bin items: 2000 + 2048 = 4048 bytes.
  EXPECT_EQ(view.LastStatus(), L"共清理 1 条注册表信息, 4 个文件, 1 个文件夹, 共 3.95 KB (4048 字节)\n");
  // The counter rises by files only: 10 + 4 = 14. The registry entry and the folder are not
  // counted.
  EXPECT_EQ(GetClearedCount(), 14);
  EXPECT_EQ(GetClearedSize(), 4048);

  // Ticked again, the kept ones go with the next clean, and the labels say all of it.
  ClickCheckBox(tree, temp->itemNode);
  ClickCheckBox(tree, urls->itemNode);
  Run(&ScanWorkflow::StartClean);
  EXPECT_FALSE(fs.PathExists(kept));
  EXPECT_TRUE(reg.ValueNames(platform::RegistryRoot::CurrentUser, kTypedUrls).empty());
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 2 个文件, 1 个文件夹, 2.05 KB)(已清理)");
  EXPECT_EQ(tree.GetItemText(urls->itemNode), L"浏览器地址栏历史记录(共2条注册表)(已清理)");
  EXPECT_EQ(view.LastStatus(), L"共清理 1 条注册表信息, 1 个文件, 0 个文件夹, 共 100 字节 (100 字节)\n");
  // 14 + 1 for a.tmp.
  EXPECT_EQ(GetClearedCount(), 15);
}

TEST_F(CleanSelectionTest, AnUntickedItemWithOneTickedFindingCleansThatFindingAlone) {
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  SetItemCheck(tree, temp->itemNode, 0);
  ClickCheckBox(tree, Finding(temp->itemNode, kTemp + L"\\a.tmp"));
  ASSERT_EQ(tree.GetCheckIndex(temp->itemNode), kCheckPartial);
  Run(&ScanWorkflow::StartClean);
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\sub\\b.tmp"));
  EXPECT_EQ(Listed(temp->itemNode), (std::vector<std::wstring>{kTemp + L"\\sub\\b.tmp", kTemp + L"\\sub"}));
}

TEST_F(CleanSelectionTest, ARegistryCleanReachesOnlyWhatTheLastScanListed) {
  CRegistryData* dlls =
      AddRegistryItem(L"无效的共享DLL", platform::RegistryRoot::LocalMachine, kSharedDlls, ScanSharedDlls);
  reg.SetString(platform::RegistryRoot::LocalMachine, kSharedDlls, L"C:\\Gone\\x.dll", L"1");
  Run(&ScanWorkflow::StartScan);
  ASSERT_EQ(Listed(dlls->itemNode).size(), 1u);
  // The scan no longer lists the record once the file it names exists again.
  fs.AddFile(L"C:\\Gone\\x.dll");  // the user puts the program back: the record is live again
  Run(&ScanWorkflow::StartScan);
  EXPECT_TRUE(Listed(dlls->itemNode).empty());
  // The clean reaches only what the last scan listed, which is nothing.
  Run(&ScanWorkflow::StartClean);
  EXPECT_EQ(reg.ValueNames(platform::RegistryRoot::LocalMachine, kSharedDlls),
            std::vector<std::wstring>{L"C:\\Gone\\x.dll"});
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
}

TEST_F(CleanSelectionTest, WhatCouldNotBeDeletedStaysListedAndIsNotCounted) {
  AddStandardItems();
  Run(&ScanWorkflow::StartScan);
  // A file held open cannot be deleted, and neither can the folder that holds it.
  fs.HoldOpen(kTemp + L"\\sub\\b.tmp");  // opened by another program since the scan
  memory.recycleBin.emptyFailures = 2;   // and the bin cannot be emptied
  Run(&ScanWorkflow::StartClean);
  EXPECT_EQ(Listed(temp->itemNode), (std::vector<std::wstring>{kTemp + L"\\sub\\b.tmp", kTemp + L"\\sub"}));
  // Only a.tmp was cleaned; b.tmp and sub stay listed as 2 left.
  EXPECT_EQ(tree.GetItemText(temp->itemNode), L"用户临时文件(共 1 个文件, 0 个文件夹, 100 字节)(已清理)(2 项未清理)");
  // The bin was not emptied, so it carries no cleaned mark, only its 3 items left.
  EXPECT_EQ(tree.GetItemText(bin->itemNode), L"回收站(3 项未清理)");
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 1 个文件, 0 个文件夹, 共 100 字节 (100 字节)\n");
  EXPECT_EQ(GetClearedCount(), 1);
  EXPECT_EQ(GetClearedSize(), 100);
}

TEST_F(CleanSelectionTest, OneClickCountsOnlyWhatItDeleted) {
  auto folder = std::make_unique<FolderCleaner>();
  folder->title = L"用户临时文件";
  fs.AddFile(L"C:\\Temp\\a.tmp", 10);
  // A foreign ".." entry stops the folder from being emptied and is never listed.
  fs.AddForeignEntry(L"C:\\Temp\\sub", L"..", true);  // never listed: its folder cannot be emptied
  FolderCleaner* item = Add(std::move(folder), true);
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_FALSE(fs.PathExists(L"C:\\Temp\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(L"C:\\Temp\\sub"));
  EXPECT_EQ(tree.GetItemText(item->itemNode), L"用户临时文件(共 1 个文件, 0 个文件夹, 10 字节)(1 项未清理)");
  EXPECT_EQ(view.LastStatus(), L"共清理 0 条注册表信息, 1 个文件, 0 个文件夹, 共 10 字节 (10 字节)\n");
  EXPECT_EQ(GetClearedCount(), 1);
  EXPECT_EQ(GetClearedSize(), 10);
}

// A clean that deletes registry entries writes them first to a backup named by its start,
// which the log names; the oldest backups go beyond the bound. A clean that cannot write
// its backup deletes none of those entries and says so.
TEST_F(CleanSelectionTest, RegistryCleansAreBackedUpFirstAndOnlyWhenTheBackupCanBeWritten) {
  CRegistryData* urls =
      AddRegistryItem(L"浏览器地址栏历史记录", platform::RegistryRoot::CurrentUser, kTypedUrls, ScanTypedUrls);
  reg.SetString(platform::RegistryRoot::CurrentUser, kTypedUrls, L"url1", L"http://a.example/");
  const std::wstring folder = L"C:\\QuibSafe\\RegistryBackup\\";
  fs.AddFolder(folder);
  // Fills the folder to the bound, so the new backup pushes out the oldest one.
  for (size_t day = 1; day <= kRegistryBackupsKept; ++day)
    fs.AddFile(folder + platform::FormatText(L"202611%02d-080000.reg", int(day)));
  // A file not named as a backup is neither counted nor removed.
  fs.AddFile(folder + L"notes.txt");
  Run(&ScanWorkflow::StartOneClickClean);

  const std::wstring file = folder + L"20261213-090507.reg";
  EXPECT_TRUE(reg.ValueNames(platform::RegistryRoot::CurrentUser, kTypedUrls).empty());
  EXPECT_EQ(workflow.RegistryBackupPath(), file);
  EXPECT_FALSE(workflow.RegistryBackupFailed());
  // The backup holds the one key the clean deleted.
  EXPECT_EQ(ParseRegFile(fs.FileBytes(file)).keys.size(), 1u);
  EXPECT_NE(LogBytes().find("注册表备份:" + platform::ToUtf8(file) + "\r\n"), std::string::npos);
  const std::vector<RegistryBackupInfo> kept = ListRegistryBackups(folder);
  ASSERT_EQ(kept.size(), kRegistryBackupsKept);
  // Backups are listed newest first.
  EXPECT_EQ(kept.front().path, file);
  EXPECT_EQ(kept.back().name, L"20261102-080000.reg");  // the oldest went
  EXPECT_TRUE(fs.PathExists(folder + L"notes.txt"));

  reg.SetString(platform::RegistryRoot::CurrentUser, kTypedUrls, L"url2", L"http://b.example/");
  // With no space the backup cannot be written, so the registry entry stays and the config change
  // is lost too.
  fs.spaceLeft = 0;
  Run(&ScanWorkflow::StartOneClickClean);
  EXPECT_EQ(reg.ValueNames(platform::RegistryRoot::CurrentUser, kTypedUrls), std::vector<std::wstring>{L"url2"});
  EXPECT_TRUE(workflow.RegistryBackupFailed());
  EXPECT_EQ(workflow.RegistryBackupPath(), L"");
  // The full disk takes config.ini's change too, and the status line says so.
  EXPECT_EQ(view.LastStatus(), std::wstring(kRegistryBackupFailedText) + kSettingsNotSavedText +
                                   L"共清理 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
  EXPECT_EQ(tree.GetItemText(urls->itemNode), L"浏览器地址栏历史记录(1 项未清理)");
  // A failed backup removes no old ones.
  EXPECT_EQ(ListRegistryBackups(folder).size(), kRegistryBackupsKept);

  // The scan and clean of the window: the clean writes a backup of its own.
  fs.spaceLeft.reset();
  Run(&ScanWorkflow::StartScan);
  Run(&ScanWorkflow::StartClean);
  EXPECT_TRUE(reg.ValueNames(platform::RegistryRoot::CurrentUser, kTypedUrls).empty());
  // A second backup with the same start name gets a "_2" suffix.
  EXPECT_EQ(workflow.RegistryBackupPath(), folder + L"20261213-090507_2.reg");
  EXPECT_EQ(view.LastStatus(), L"共清理 1 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
}
