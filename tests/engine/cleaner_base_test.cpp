/*
 * Tests for the shared cleaner base. They cover how ReportTotals picks its label from the counters
 * and the stop flag, what ResetCounters clears, and how Clean works through the item's children in
 * the tree. Clean deletes ticked findings, removes their nodes, logs each deletion and records an
 * outcome for every finding. CleanTest adds a MemoryTree, lists the scan's NotifyEntryFound
 * reports as children the way the window does, and reads them back. g_reports collects every
 * report and g_run holds the stop flag, so each case clears or sets them before it acts.
 */
#include <map>
#include <set>

#include "catalogue/memory_tree.h"
#include "support/engine_fixture.h"

TEST_F(EngineTest, ReportTotalsPicksTheWordingFromTheCounters) {
  // Each row sets every input ReportTotals reads. The rows pin the unit steps: the unit moves up
  // only when the size is strictly above 1024 or 1048576 bytes, so 1048576 prints as 1024.00 KB
  // and 1048577 as 1.00 MB. registryCount replaces the file wording, and a stop hides the totals
  // unless something was skipped.
  struct Case {
    const char* name;
    int32_t countsFiles, files, folders;
    uint64_t bytes;
    uint32_t registry;
    int32_t skipped;
    bool stopped;
    std::optional<std::wstring> label;  // nullopt: no callback at all
  } cases[] = {
      {"no findings: bare title", 1, 0, 0, 0, 0, 0, false, L"用户临时文件"},
      {"bytes alone give no totals", 1, 0, 0, 99, 0, 0, false, L"用户临时文件"},
      {"registry item without findings: silent", 0, 0, 0, 0, 0, 0, false, std::nullopt},
      {"registry wording wins over files", 0, 2, 1, 10, 7, 0, false, L"用户临时文件(共7条注册表)"},
      {"one byte over 1 MiB", 1, 3, 1, 1048577, 0, 0, false, L"用户临时文件(共 3 个文件, 1 个文件夹, 1.00 MB)"},
      {"exactly 1 MiB is KB", 1, 1, 0, 1048576, 0, 0, false, L"用户临时文件(共 1 个文件, 0 个文件夹, 1024.00 KB)"},
      {"exactly 1 KiB is bytes", 1, 1, 0, 1024, 0, 0, false, L"用户临时文件(共 1 个文件, 0 个文件夹, 1024 字节)"},
      {"folders only", 1, 0, 2, 0, 0, 0, false, L"用户临时文件(共 0 个文件, 2 个文件夹, 0 字节)"},
      {"skipped with findings", 1, 2, 0, 2048, 0, 1, false,
       L"用户临时文件(共 2 个文件, 0 个文件夹, 2.00 KB 已跳过正在运行的相关项)"},
      {"skipped, nothing listed", 1, 0, 0, 0, 0, 1, false, L"用户临时文件(相关项正在运行，跳过)"},
      {"stopped: bare title", 1, 5, 1, 5000, 0, 0, true, L"用户临时文件"},
      {"stopped and skipped", 1, 5, 1, 5000, 0, 1, true, L"用户临时文件(相关项正在运行，跳过)"},
      {"recycle bin style, nothing found: silent", 0, 0, 0, 0, 0, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_reports.clear();
    cleaner.countsFiles = c.countsFiles;
    cleaner.fileCount = c.files;
    cleaner.folderCount = c.folders;
    cleaner.totalBytes = c.bytes;
    cleaner.registryCount = c.registry;
    cleaner.skippedRunning = c.skipped;
    // The stop flag is shared run state, so it is set or cleared on every row to keep a stopped
    // case from leaking into the next.
    c.stopped ? g_run.RequestStop() : g_run.ClearStop();
    cleaner.ReportTotals();
    if (c.label) {
      // When a label is expected, exactly one report goes out, of kind NotifyItemText, for the
      // item's own node.
      EXPECT_EQ(g_reports, (std::vector<Report>{{*c.label, NotifyItemText, cleaner.itemNode}}));
    } else {
      EXPECT_TRUE(g_reports.empty());
    }
  }
  cleaner.run = nullptr;
  cleaner.ReportTotals();  // no events: nothing to report through, and no crash
}

TEST_F(EngineTest, ResetCountersZeroesCountsAndForgetsFindingsButKeepsNotes) {
  cleaner.fileCount = cleaner.folderCount = 3;
  cleaner.totalBytes = 9;
  cleaner.registryCount = 4;
  cleaner.skippedRunning = 1;
  cleaner.present = 1;
  cleaner.statusNote = L"note";
  cleaner.cleaned.files = 2;
  cleaner.cleaned.left = 1;
  // A scan starts from nothing: what an earlier scan found can never reach a clean.
  cleaner.findings.push_back(
      Finding::Registry(FindingKind::RegistryValue, platform::RegistryRoot::CurrentUser, L"Software\\Loc", L"stale"));
  // ResetCounters returns 0 and clears the clean tallies along with the scan counts. present and
  // statusNote describe the item rather than a scan, so they survive.
  EXPECT_EQ(cleaner.ResetCounters(), 0);
  EXPECT_EQ(cleaner.fileCount + cleaner.folderCount + int(cleaner.registryCount) + cleaner.skippedRunning, 0);
  EXPECT_EQ(cleaner.totalBytes, 0u);
  EXPECT_FALSE(cleaner.cleaned.DeletedAny());
  EXPECT_EQ(cleaner.cleaned.left, 0u);
  EXPECT_TRUE(cleaner.findings.empty());
  EXPECT_EQ(cleaner.present, 1);
  EXPECT_EQ(cleaner.statusNote, L"note");
}

class CleanTest : public EngineTest {
 protected:
  // Each test starts with the log open and the item's own ticked top-level node, and findings are
  // listed under that node.
  void SetUp() override {
    EngineTest::SetUp();
    OpenLog();
    cleaner.itemNode = tree.InsertItem(cleaner.title, 0, kCheckTicked);
  }
  // Scans the folder and lists every finding under the item, as the window does, ticked
  // but for those named.
  void ScanAndList(const std::set<std::wstring>& unticked = {}) {
    // The scan sends each finding as NotifyEntryFound with its tag. Only those reports become
    // child nodes, and each carries the tag through which Clean reaches the finding.
    cleaner.ScanPath(temp + L"\\*.*");
    for (const Report& report : g_reports)
      if (report.code == NotifyEntryFound)
        tree.InsertItem(report.text, cleaner.itemNode, unticked.count(report.text) ? kCheckUnticked : kCheckTicked,
                        report.tag);
    // Clearing here lets the tests assert that Clean itself reports nothing.
    g_reports.clear();
  }
  std::vector<std::wstring> Listed() {
    std::vector<std::wstring> texts;
    for (TreeItem child : tree.Children(cleaner.itemNode)) texts.push_back(tree.GetItemText(child));
    return texts;
  }
  MemoryTree tree;
  const std::wstring temp = L"C:\\Temp";
};

TEST_F(CleanTest, DeletesOnlyTickedFindingsAndCountsOnlyWhatIsGone) {
  fs.AddFile(temp + L"\\a.tmp", 10);
  fs.AddFile(temp + L"\\held.tmp", 1);
  fs.AddFile(temp + L"\\keep.tmp", 4);
  fs.AddFile(temp + L"\\sub\\b.tmp", 20);
  ScanAndList({temp + L"\\keep.tmp"});                 // unticked by the user
  const int hold = fs.HoldOpen(temp + L"\\held.tmp");  // opened by another program since the scan
  // A ticked node under another item shows that Clean walks only its own item's children.
  const TreeItem other = tree.InsertItem(L"其他", 0, kCheckTicked);
  tree.InsertItem(temp + L"\\other.tmp", other, kCheckTicked, 1);  // another item's finding

  cleaner.Clean(&tree);
  // The nodes left are those not deleted: the unticked one and the one held open.
  EXPECT_EQ(Listed(), (std::vector<std::wstring>{temp + L"\\held.tmp", temp + L"\\keep.tmp"}));
  EXPECT_EQ(tree.Children(other).size(), 1u);
  EXPECT_FALSE(fs.PathExists(temp + L"\\a.tmp"));
  // sub goes too once b.tmp is gone, and it is counted as a folder.
  EXPECT_FALSE(fs.PathExists(temp + L"\\sub"));
  EXPECT_TRUE(fs.PathExists(temp + L"\\held.tmp"));
  EXPECT_TRUE(fs.PathExists(temp + L"\\keep.tmp"));
  EXPECT_EQ(cleaner.cleaned.files, 2);
  EXPECT_EQ(cleaner.cleaned.folders, 1);
  // 10 + 20 bytes deleted; left counts held.tmp and keep.tmp.
  EXPECT_EQ(cleaner.cleaned.bytes, 30u);
  EXPECT_EQ(cleaner.cleaned.left, 2u);
  EXPECT_TRUE(g_reports.empty());
  // Each log line reads title, kind and path, with the files first and then the folder that held
  // them.
  EXPECT_EQ(LogBytes(),
            "用户临时文件-文件-C:\\Temp\\a.tmp\r\n用户临时文件-文件-C:\\Temp\\sub\\b.tmp\r\n"
            "用户临时文件-文件夹-C:\\Temp\\sub\r\n");

  // Ticked again later, what was kept is cleaned by the next clean, and only that.
  fs.Release(hold);
  // Ticking the item again ticks both remaining children. Tallies add up across cleans: 2 + 2
  // files, and 30 + 1 + 4 = 35 bytes.
  SetItemCheck(tree, cleaner.itemNode, 1);
  cleaner.Clean(&tree);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(cleaner.cleaned.files, 4);
  EXPECT_EQ(cleaner.cleaned.bytes, 35u);
  EXPECT_EQ(cleaner.cleaned.left, 0u);
}

// Each finding's record tells what became of it, and a record is reached through its
// node's tag alone: a node whose text no longer names the file still cleans that file.
TEST_F(CleanTest, TheRecordsSayWhatBecameOfEachFinding) {
  fs.AddFile(temp + L"\\a.tmp", 10);
  fs.AddFile(temp + L"\\held.tmp", 1);
  fs.AddFile(temp + L"\\keep.tmp", 4);
  fs.AddFile(temp + L"\\moved.tmp", 4);
  ScanAndList({temp + L"\\keep.tmp"});
  fs.HoldOpen(temp + L"\\held.tmp");
  fs.Remove(temp + L"\\moved.tmp");
  // After the scan, moved.tmp becomes a link to a user's document, so deleting it must remove only
  // the link.
  fs.AddFileLink(temp + L"\\moved.tmp", L"C:\\Users\\user\\Documents\\thesis.doc");
  fs.AddFile(L"C:\\Users\\user\\Documents\\thesis.doc", 4);
  // The first node's text now names another file. Clean goes by the tag, so that other file
  // survives.
  tree.SetItemText(tree.Children(cleaner.itemNode).front(), L"C:\\Users\\user\\Documents\\thesis.doc");

  cleaner.Clean(&tree);
  std::map<std::wstring, FindingOutcome> outcomes;
  for (const Finding& finding : cleaner.findings) outcomes[finding.path] = finding.outcome;
  EXPECT_EQ(outcomes, (std::map<std::wstring, FindingOutcome>{{temp + L"\\a.tmp", FindingOutcome::Deleted},
                                                              {temp + L"\\held.tmp", FindingOutcome::Failed},
                                                              {temp + L"\\keep.tmp", FindingOutcome::Kept},
                                                              {temp + L"\\moved.tmp", FindingOutcome::Deleted}}));
  EXPECT_FALSE(fs.PathExists(temp + L"\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(L"C:\\Users\\user\\Documents\\thesis.doc"));  // a file link goes, never its target
  // bytes records the size found at the scan, 10 for a.tmp.
  EXPECT_EQ(cleaner.findings[0].bytes, 10u);

  // Stopped before it starts, a clean leaves every ticked finding as the stop found it.
  fs.AddFile(temp + L"\\late.tmp", 1);
  // ResetCounters empties findings, so the old nodes are removed as well before the rescan,
  // keeping tags and findings in step.
  cleaner.ResetCounters();
  tree.Batch([&] {
    while (const TreeItem child = tree.GetChildItem(cleaner.itemNode)) tree.DeleteItem(child);
  });
  ScanAndList();
  // Stop is requested before Clean starts.
  g_run.RequestStop();
  cleaner.Clean(&tree);
  for (const Finding& finding : cleaner.findings)
    EXPECT_EQ(finding.outcome, FindingOutcome::LeftByStop) << platform::ToUtf8(finding.path);
}

TEST_F(CleanTest, ManyFindingsKeptAmongDeletedOnesAreAllReached) {
  // More findings than one chunk of the walk, every other one kept.
  std::set<std::wstring> kept;
  // 700 is more than one chunk of the walk; odd-numbered paths are kept, so there are 350 of each.
  for (int i = 0; i < 700; ++i) {
    const std::wstring path = temp + L"\\f" + std::to_wstring(i);
    fs.AddFile(path, 1);
    if (i % 2) kept.insert(path);
  }
  ScanAndList(kept);
  cleaner.Clean(&tree);
  EXPECT_EQ(cleaner.cleaned.files, 350);
  EXPECT_EQ(cleaner.cleaned.left, 350u);
  // kept is a std::set, so the nodes left must come back in its sorted order.
  EXPECT_EQ(Listed(), std::vector<std::wstring>(kept.begin(), kept.end()));
  EXPECT_EQ(fs.FileCount(), 350u + 1);  // and the log
}

TEST_F(CleanTest, WithoutTreeOrAfterStopDeletesNothingAndLeavesEverythingListed) {
  fs.AddFile(temp + L"\\a.tmp", 1);
  ScanAndList();
  // Without a tree there are no ticks to read, so nothing is deleted, and the stopped clean after
  // it deletes nothing either.
  cleaner.Clean(nullptr);
  g_run.RequestStop();
  cleaner.Clean(&tree);
  EXPECT_TRUE(fs.PathExists(temp + L"\\a.tmp"));
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(cleaner.cleaned.left, 1u);  // a stop is no clean
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(EngineTest, FileCleanerScansItsPatterns) {
  fs.AddFile(L"C:\\Temp\\a.tmp", 12);
  CleanerItemDesc desc;
  desc.recommended = 1;
  desc.categoryNode = 5;
  desc.title = L"用户临时文件";
  desc.description = L"临时文件";
  desc.settingsKey = L"ScanUserTempFile";
  // One pattern with the false flag. Before any scan, countsFiles is 1 and present is 0, and the
  // other fields are copied from desc.
  CFileCleaner fileCleaner(desc, {{L"C:\\Temp\\*.*"}, false});
  EXPECT_EQ(fileCleaner.countsFiles, 1);
  EXPECT_EQ(fileCleaner.present, 0);
  EXPECT_EQ(fileCleaner.recommended, 1);
  EXPECT_EQ(fileCleaner.categoryNode, 5u);
  EXPECT_EQ(fileCleaner.settingsKey, L"ScanUserTempFile");
  fileCleaner.Scan();
  EXPECT_EQ(fileCleaner.fileCount, 1);
  EXPECT_EQ(fileCleaner.totalBytes, 12u);

  // With no patterns, a scan finds and counts nothing.
  CFileCleaner withoutPatterns(desc, {});
  withoutPatterns.Scan();
  EXPECT_EQ(withoutPatterns.fileCount, 0);
}
