/*
 * Tests the recycle-bin item against the in-memory platform's fake bin: its fixed texts, the label
 * that Scan and ReportTotals emit for the bin's item and byte counts, and how Clean empties the
 * bin. Each test builds the item with MakeBin, sets the fake bin's counts, then calls Scan before
 * Clean, which acts only when the scan found something.
 */
#include "engine/recycle_bin.h"

#include "support/engine_fixture.h"

namespace {

class RecycleBinTest : public EngineTest {
 protected:
  // Attaches the item to the shared run with node 7, so its reports can be compared with expected
  // tuples.
  std::unique_ptr<RecycleBin> MakeBin() {
    CleanerItemDesc desc;
    desc.recommended = 1;
    desc.settingsKey = L"ScanRecycleBin";
    desc.title = L"ignored";
    auto bin = std::make_unique<RecycleBin>(desc);
    bin->itemNode = 7;
    bin->run = &g_run;
    return bin;
  }
};

}  // namespace

TEST_F(RecycleBinTest, TakesItsOwnTextsAndListsNothing) {
  auto bin = MakeBin();
  EXPECT_EQ(bin->title, L"回收站");
  EXPECT_EQ(bin->description, L"您放到回收站中的文件");
  EXPECT_EQ(bin->countsFiles, 0);
  EXPECT_EQ(bin->recommended, 1);
  EXPECT_EQ(bin->settingsKey, L"ScanRecycleBin");
}

TEST_F(RecycleBinTest, LabelFollowsTheBinAndCleanEmptiesIt) {
  struct Case {
    uint64_t items, bytes;
    bool queryFails;
    std::optional<std::wstring> label;
  } cases[] = {
      {0, 0, false, std::nullopt},
      {3, 2048, false, L"回收站(共 3 个文件, 0 个文件夹, 2.00 KB)"},
      {1, 0, false, L"回收站(共 1 个文件, 0 个文件夹, 0 字节)"},  // the item count decides
      {5, 100, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    g_reports.clear();
    // Resets the fake bin for each case, so empty calls and failure settings never carry over.
    memory.recycleBin = platform::memory::MemoryRecycleBin();
    memory.recycleBin.items = c.items;
    memory.recycleBin.bytes = c.bytes;
    memory.recycleBin.queryFails = c.queryFails;
    auto bin = MakeBin();
    bin->Scan();
    bin->ReportTotals();  // repeats the label when anything was found, else says nothing
    std::vector<Report> expected;
    if (c.label) expected = {{*c.label, NotifyItemText, 7}, {*c.label, NotifyItemText, 7}};
    EXPECT_EQ(g_reports, expected);

    g_reports.clear();
    bin->Clean(nullptr);
    if (c.label) {
      EXPECT_EQ(g_reports, (std::vector<Report>{{L"正在清理回收站.......", NotifyStatusText, 0}}));
      // The bin is emptied once, with flags 3. With no label, Clean does nothing, not even the
      // status text.
      EXPECT_EQ(memory.recycleBin.emptyCalls, std::vector<uint32_t>{3});
    } else {
      EXPECT_TRUE(g_reports.empty());
      EXPECT_TRUE(memory.recycleBin.emptyCalls.empty());
    }
  }
}

TEST_F(RecycleBinTest, FailedEmptyingIsTriedOnceMoreWithoutSound) {
  memory.recycleBin.items = 2;
  memory.recycleBin.emptyFailures = 5;
  auto bin = MakeBin();
  bin->Scan();
  bin->Clean(nullptr);
  // Five failures are queued, yet only two calls happen: the retry passes 7, and no third call
  // follows.
  EXPECT_EQ(memory.recycleBin.emptyCalls, (std::vector<uint32_t>{3, 7}));
  EXPECT_EQ(bin->fileCount, 2);  // the next scan resets the counters, not the clean
}
