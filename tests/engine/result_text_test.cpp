/*
 * Checks the result-text formatters against exact wide strings: size units and where they switch,
 * the per-item totals suffix, the run summary in both its wordings, and a finding's tooltip. The
 * tooltip case runs on EngineTest so it can set the UTC offset that the last-write time is shifted
 * by.
 */
#include <gtest/gtest.h>

#include "engine/cleaner_base.h"
#include "engine/result_text.h"
#include "support/engine_fixture.h"

namespace {

class Item : public ICleanerBase {
 public:
  void Scan() override {}
};

}  // namespace

// A unit is used only above its boundary. 1024 bytes stays in bytes and 1025 becomes 1.00 KB.
// 1048576 stays 1024.00 KB and 1048577 becomes 1.00 MB. MB is the largest unit, so 5,000,000,000
// bytes reads 4768.37 MB.
TEST(ResultText, UnitThresholdsAreStrict) {
  struct Case {
    uint64_t bytes;
    std::wstring totals;
  } cases[] = {
      {1048577, L"(共 1 个文件, 0 个文件夹, 1.00 MB)"},
      {1048576, L"(共 1 个文件, 0 个文件夹, 1024.00 KB)"},
      {1025, L"(共 1 个文件, 0 个文件夹, 1.00 KB)"},
      {1024, L"(共 1 个文件, 0 个文件夹, 1024 字节)"},
      {4608, L"(共 1 个文件, 0 个文件夹, 4.50 KB)"},
      {0, L"(共 1 个文件, 0 个文件夹, 0 字节)"},
      {5'000'000'000ull, L"(共 1 个文件, 0 个文件夹, 4768.37 MB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FormatFileTotals(1, 0, c.bytes, false), c.totals);
  }
}

// The suffix appears only once the item has a file or a folder; a null item gives an empty string
// too. 4608 bytes is 4.5 × 1024, shown as 4.50 KB.
TEST(ResultText, ItemTotalsNeedAFileOrAFolder) {
  EXPECT_EQ(FormatItemTotals(nullptr), L"");
  Item item;
  item.totalBytes = 500;
  EXPECT_EQ(FormatItemTotals(&item), L"");  // bytes alone give no suffix
  item.fileCount = 12;
  item.folderCount = 3;
  item.totalBytes = 4608;
  item.skippedRunning = 1;  // the running suffix never carries the skip wording
  EXPECT_EQ(L"用户临时文件" + FormatItemTotals(&item), L"用户临时文件(共 12 个文件, 3 个文件夹, 4.50 KB)");
}

// The last argument picks the wording: 1 for the scan sentence, 0 for the clean one. The exact
// byte count follows the unit form in parentheses.
TEST(ResultText, RunSummaryInBothWordings) {
  EXPECT_EQ(FormatRunSummary(2, 120, 4, 5242880.0, 1),
            L"共扫描到 2 条注册表信息, 120 个文件, 4 个文件夹, 共 5.00 MB (5242880 字节)\n");
  EXPECT_EQ(FormatRunSummary(0, 0, 0, 0.0, 1), L"共扫描到 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
  EXPECT_EQ(FormatRunSummary(0, 0, 0, 0.0, 0), L"共清理 0 条注册表信息, 0 个文件, 0 个文件夹, 共 0 字节 (0 字节)\n");
  EXPECT_EQ(FormatRunSummary(1, 2, 3, 1048576.0, 0),
            L"共清理 1 条注册表信息, 2 个文件, 3 个文件夹, 共 1024.00 KB (1048576 字节)\n");
  EXPECT_EQ(FormatRegistryTotals(7), L"(共7条注册表)");
}

TEST_F(EngineTest, AFindingsTipGivesItsSizeAndLocalLastWriteTime) {
  // 2026-12-13 01:05:07 UTC as a file time; the machine is 8 hours ahead of UTC.
  constexpr uint64_t kFileTime = (uint64_t(1797123907) + 11644473600ull) * 10000000ull;
  // At +480 minutes the 01:05 UTC write shows as 09:05; at −120 minutes it falls back across
  // midnight to 23:05 of the day before.
  memory.system.utcOffsetMinutes = 8 * 60;
  EXPECT_EQ(FormatFindingDetails(Finding::File(L"C:\\t\\a.tmp", 2560, kFileTime)),
            L"大小: 2.50 KB  修改时间: 2026-12-13 09:05");
  EXPECT_EQ(FormatFindingDetails(Finding::File(L"C:\\t\\b.tmp", 10)), L"大小: 10 字节");  // time not read
  EXPECT_EQ(FormatFindingDetails(Finding::Folder(L"C:\\t\\sub", kFileTime)), L"文件夹  修改时间: 2026-12-13 09:05");
  memory.system.utcOffsetMinutes = -2 * 60;  // back over midnight
  EXPECT_EQ(FormatFindingDetails(Finding::Folder(L"C:\\t\\sub", kFileTime)), L"文件夹  修改时间: 2026-12-12 23:05");
}
