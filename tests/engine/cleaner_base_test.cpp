#include <map>

#include "support/engine_fixture.h"

namespace {

// A tree of text nodes under the item node, as the selection tree holds a scan's findings.
class FakeTree : public IItemTree {
 public:
  std::map<TreeItem, std::vector<std::pair<TreeItem, std::wstring>>> children;
  TreeItem nextId = 1000;

  void Add(TreeItem parent, const std::wstring& text) { children[parent].push_back({nextId++, text}); }
  TreeItem GetChildItem(TreeItem item) override {
    auto& list = children[item];
    return list.empty() ? 0 : list.front().first;
  }
  TreeItem GetNextSiblingItem(TreeItem item) override {
    for (auto& [parent, list] : children)
      for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].first == item) return list[i + 1].first;
    return 0;
  }
  std::wstring GetItemText(TreeItem item) override {
    for (auto& [parent, list] : children)
      for (auto& [id, text] : list)
        if (id == item) return text;
    return std::wstring();
  }
  void DeleteItem(TreeItem item) override {
    for (auto& [parent, list] : children) std::erase_if(list, [&](const auto& c) { return c.first == item; });
  }
};

}  // namespace

TEST_F(EngineTest, ReportTotalsPicksTheWordingFromTheCounters) {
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
    RunState = c.stopped ? kRunStateStopRequested : kRunStateRunning;
    cleaner.ReportTotals();
    if (c.label) {
      EXPECT_EQ(g_reports, (std::vector<Report>{{*c.label, NotifyItemText, cleaner.itemNode}}));
    } else {
      EXPECT_TRUE(g_reports.empty());
    }
  }
  cleaner.resultCallback = nullptr;
  cleaner.ReportTotals();  // no callback: nothing to report through, and no crash
}

TEST_F(EngineTest, ResetCountersZeroesCountsButKeepsNotesAndLists) {
  cleaner.fileCount = cleaner.folderCount = 3;
  cleaner.totalBytes = 9;
  cleaner.registryCount = 4;
  cleaner.skippedRunning = 1;
  cleaner.present = 1;
  cleaner.statusNote = L"note";
  cleaner.foundEntries.push_back(L"x");
  EXPECT_EQ(cleaner.ResetCounters(), 0);
  EXPECT_EQ(cleaner.fileCount + cleaner.folderCount + int(cleaner.registryCount) + cleaner.skippedRunning, 0);
  EXPECT_EQ(cleaner.totalBytes, 0u);
  EXPECT_EQ(cleaner.present, 1);
  EXPECT_EQ(cleaner.statusNote, L"note");
  EXPECT_EQ(cleaner.foundEntries.size(), 1u);
}

TEST_F(EngineTest, CleanDeletesEveryListedEntryAndRemovesItsNode) {
  OpenLog();
  const std::wstring temp = L"C:\\Temp";
  fs.AddFile(temp + L"\\a.tmp", 1);
  fs.AddFile(temp + L"\\sub\\b.tmp", 1);
  fs.AddFile(temp + L"\\held.tmp", 1);
  fs.HoldOpen(temp + L"\\held.tmp");
  FakeTree tree;
  for (const wchar_t* name : {L"\\a.tmp", L"\\held.tmp", L"\\sub\\b.tmp", L"\\sub"})
    tree.Add(cleaner.itemNode, temp + name);
  tree.Add(7, temp + L"\\other.tmp");  // another item's finding stays

  cleaner.Clean(&tree);
  EXPECT_EQ(tree.GetChildItem(cleaner.itemNode), 0u);  // removed whether or not deleted
  EXPECT_EQ(tree.children[7].size(), 1u);
  EXPECT_FALSE(fs.PathExists(temp + L"\\a.tmp"));
  EXPECT_FALSE(fs.PathExists(temp + L"\\sub"));
  EXPECT_TRUE(fs.PathExists(temp + L"\\held.tmp"));
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(LogBytes(),
            "用户临时文件-文件-C:\\Temp\\a.tmp\r\n用户临时文件-文件-C:\\Temp\\sub\\b.tmp\r\n"
            "用户临时文件-文件夹-C:\\Temp\\sub\r\n");
}

TEST_F(EngineTest, CleanWithoutTreeOrAfterStopDeletesNothing) {
  fs.AddFile(L"C:\\Temp\\a.tmp", 1);
  FakeTree tree;
  tree.Add(cleaner.itemNode, L"C:\\Temp\\a.tmp");
  cleaner.Clean(nullptr);
  RunState = kRunStateStopRequested;
  cleaner.Clean(&tree);
  EXPECT_TRUE(fs.PathExists(L"C:\\Temp\\a.tmp"));
  EXPECT_NE(tree.GetChildItem(cleaner.itemNode), 0u);
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(EngineTest, FileCleanerScansThroughItsPathProvider) {
  fs.AddFile(L"C:\\Temp\\a.tmp", 12);
  CleanerItemDesc desc;
  desc.recommended = 1;
  desc.categoryNode = 5;
  desc.title = L"用户临时文件";
  desc.description = L"临时文件";
  desc.settingsKey = L"ScanUserTempFile";
  desc.resultCallback = RecordReport;
  desc.pathProvider = [](ICleanerBase* c) { c->ScanPath(L"C:\\Temp\\*.*"); };
  CFileCleaner fileCleaner(desc);
  EXPECT_EQ(fileCleaner.countsFiles, 1);
  EXPECT_EQ(fileCleaner.present, 0);
  EXPECT_EQ(fileCleaner.recommended, 1);
  EXPECT_EQ(fileCleaner.categoryNode, 5u);
  EXPECT_EQ(fileCleaner.settingsKey, L"ScanUserTempFile");
  fileCleaner.Scan();
  EXPECT_EQ(fileCleaner.fileCount, 1);
  EXPECT_EQ(fileCleaner.totalBytes, 12u);

  desc.pathProvider = nullptr;
  CFileCleaner withoutProvider(desc);
  withoutProvider.Scan();
  EXPECT_EQ(withoutProvider.fileCount, 0);
}
