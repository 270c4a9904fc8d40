#include "support/engine_fixture.h"

using platform::memory::ProcessExit;

namespace {

const std::wstring kTemp = L"C:\\Users\\user\\AppData\\Local\\Temp";

// Deletes each entry as it is reported, as the window does in a one-click run.
ICleanerBase* g_deletingCleaner = nullptr;
void DeleteOnReport(const std::wstring& text, uint32_t code, TreeItem node, uint64_t tag) {
  RecordReport(text, code, node, tag);
  if (code == NotifyEntryFound) g_deletingCleaner->DeleteEntry(text, tag);
}

void StopOnFirstFind(const std::wstring& text, uint32_t code, TreeItem node, uint64_t tag) {
  RecordReport(text, code, node, tag);
  if (code == NotifyEntryFound) RunState = kRunStateStopRequested;
}

}  // namespace

TEST_F(EngineTest, CheckPathSafetyStopsOnPathsWithoutARealFolder) {
  struct Case {
    std::wstring path;
    bool stops;
  } cases[] = {
      {L"C:\\*.*", true},           {L"\\*.*", true},       {L"*.*", true},     {L"", true}, {L"c:", true},
      {L"C:\\Windows\\*.*", false}, {L"D:\\a\\*.*", false}, {L"C:\\ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    if (c.stops) {
      try {
        ICleanerBase::CheckPathSafety(c.path);
        ADD_FAILURE() << "no stop";
      } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.exitCode, 0);
        EXPECT_EQ(
            exit.message,
            L"清理工具检测到您的系统异常,为了避免因为异常误删系统文件清理工具被迫退出，给您带来的不便敬请谅解！谢谢！");
      }
    } else {
      EXPECT_NO_THROW(ICleanerBase::CheckPathSafety(c.path));
    }
  }
}

TEST_F(EngineTest, EveryScanOperationChecksItsPathBeforeTouchingAFile) {
  fs.AddFile(L"C:\\junk.tmp", 5);
  EXPECT_THROW(cleaner.ScanPath(L"C:\\*.*"), ProcessExit);
  EXPECT_THROW(cleaner.ScanPath(L"c:\\*.*"), ProcessExit);
  EXPECT_THROW(cleaner.ScanFolderTree(L"\\*.*"), ProcessExit);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_TRUE(fs.PathExists(L"C:\\junk.tmp"));
}

TEST_F(EngineTest, RecursiveScanListsFilesThenTheirFolderAndCountsThem) {
  fs.AddFile(kTemp + L"\\a.tmp", 100);
  fs.AddFile(kTemp + L"\\sub\\b.log", 2000);
  fs.AddFile(kTemp + L"\\sub\\deep\\c.dat", 3);
  fs.AddFolder(kTemp + L"\\empty");

  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\*.*"), kScanUsable);

  const std::vector<std::wstring> expected = {
      kTemp + L"\\a.tmp",     kTemp + L"\\empty", kTemp + L"\\sub\\b.log", kTemp + L"\\sub\\deep\\c.dat",
      kTemp + L"\\sub\\deep", kTemp + L"\\sub",
  };
  EXPECT_EQ(ReportedTexts(NotifyEntryFound), expected);
  EXPECT_EQ(cleaner.fileCount, 3);
  EXPECT_EQ(cleaner.folderCount, 3);
  EXPECT_EQ(cleaner.totalBytes, 2103u);
  for (const Report& r : g_reports) EXPECT_EQ(r.node, cleaner.itemNode);
}

TEST_F(EngineTest, PatternKindsDecideWhatIsScanned) {
  fs.AddFile(kTemp + L"\\one.TMP", 1);
  fs.AddFile(kTemp + L"\\two.tmp", 2);
  fs.AddFile(kTemp + L"\\three.log", 4);
  fs.AddFile(kTemp + L"\\sub\\four.tmp", 8);
  struct Case {
    std::wstring pattern;
    int files;
    int folders;
  } cases[] = {
      {L"\\*.tmp", 2, 0},                        // one folder, either letter case, no recursion
      {L"\\*.TMP", 2, 0},     {L"\\*.*", 4, 1},  // recursive
      {L"\\ab*.tmp", 0, 0},                      // a star that does not start the name: nothing
      {L"\\three.log", 1, 0}, {L"\\missing.log", 0, 0}, {L"\\nowhere\\*.*", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.pattern));
    cleaner.ResetCounters();
    const ScanOutcome outcome = cleaner.ScanPath(kTemp + c.pattern);
    EXPECT_EQ(cleaner.fileCount, c.files);
    EXPECT_EQ(cleaner.folderCount, c.folders);
    EXPECT_EQ(outcome, c.pattern == L"\\missing.log" ? kScanFailed : kScanUsable);
  }
}

TEST_F(EngineTest, PlainFileNameTakesItsSizeFromTheFile) {
  fs.AddFile(kTemp + L"\\report.txt", 4608);
  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\REPORT.TXT"), kScanUsable);
  EXPECT_EQ(cleaner.totalBytes, 4608u);
  EXPECT_EQ(ReportedTexts(NotifyEntryFound), std::vector<std::wstring>{kTemp + L"\\REPORT.TXT"});
}

TEST_F(EngineTest, ReadOnlyFileIsListedAfterItsAttributesAreReset) {
  fs.AddFile(kTemp + L"\\locked.tmp", 10, platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\*.tmp"), kScanUsable);
  EXPECT_EQ(cleaner.fileCount, 1);
  EXPECT_EQ(fs.GetAttributes(kTemp + L"\\locked.tmp"), platform::kAttrNormal);
}

TEST_F(EngineTest, FileHeldOpenIsLeftOutAndItsFolderWithIt) {
  fs.AddFile(kTemp + L"\\sub\\a.tmp", 1);
  fs.AddFile(kTemp + L"\\sub\\b.tmp", 2);  // the last entry of its folder
  fs.AddFile(kTemp + L"\\z.tmp", 4);
  fs.HoldOpen(kTemp + L"\\sub\\b.tmp");

  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\*.*"), kScanUsable);  // z.tmp, the last entry, was usable
  EXPECT_EQ(ReportedTexts(NotifyEntryFound), (std::vector<std::wstring>{kTemp + L"\\sub\\a.tmp", kTemp + L"\\z.tmp"}));
  EXPECT_EQ(cleaner.folderCount, 0);
  EXPECT_EQ(cleaner.totalBytes, 5u);

  cleaner.ResetCounters();
  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\sub\\*.*"), kScanFailed);
}

TEST_F(EngineTest, StopRequestEndsTheScanKeepingWhatWasFound) {
  for (int i = 0; i < 5; ++i) fs.AddFile(kTemp + L"\\f" + std::to_wstring(i) + L".tmp", 1);
  cleaner.resultCallback = StopOnFirstFind;
  EXPECT_EQ(cleaner.ScanPath(kTemp + L"\\*.*"), kScanUsable);
  EXPECT_EQ(cleaner.fileCount, 1);
  EXPECT_EQ(ReportedTexts(NotifyEntryFound).size(), 1u);
}

TEST_F(EngineTest, ScanningNoticeComesWithThe22ndFileThenEvery21) {
  for (int i = 0; i < 63; ++i) fs.AddFile(kTemp + L"\\f" + std::to_wstring(100 + i), 1);
  cleaner.ScanPath(kTemp + L"\\*.*");
  const auto found = ReportedTexts(NotifyEntryFound);
  const auto notices = ReportedTexts(NotifyScanning);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], found[21]);
  EXPECT_EQ(notices[1], found[42]);
  EXPECT_EQ(ProgressTick, 21u);  // carries over: the next run's first file brings a notice
}

TEST_F(EngineTest, FolderLinksAreNeitherListedNorEntered) {
  const std::wstring documents = L"C:\\Users\\user\\Documents";
  fs.AddFile(documents + L"\\thesis.doc", 500);
  fs.AddFile(kTemp + L"\\junk.tmp", 1);
  fs.AddFolderLink(kTemp + L"\\docs", documents);
  fs.AddFolderLink(kTemp + L"\\sub\\deeper", documents);

  cleaner.ScanPath(kTemp + L"\\*.*");
  EXPECT_EQ(ReportedTexts(NotifyEntryFound), (std::vector<std::wstring>{kTemp + L"\\junk.tmp", kTemp + L"\\sub"}));

  cleaner.ResetCounters();
  cleaner.ScanFolderTree(kTemp + L"\\*.*");
  EXPECT_EQ(cleaner.fileCount, 1);

  // A one-click run deletes while it scans: the documents survive, and so do the links.
  OpenLog();
  g_deletingCleaner = &cleaner;
  cleaner.resultCallback = DeleteOnReport;
  cleaner.ScanPath(kTemp + L"\\*.*");
  EXPECT_TRUE(fs.PathExists(documents + L"\\thesis.doc"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\docs"));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\junk.tmp"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\sub"));  // still holds its link: removal fails silently
}

// Joined to their folder, such names would name the folder's parents: the sentinel
// outside would be listed and deleted, and ".." would walk the same tree without end.
TEST_F(EngineTest, NamesThatAreNotOnePlainNameAreNeitherListedNorEntered) {
  const std::wstring up = L"..\\..\\..\\..\\..";  // from the temporary folder to C:\\ .
  fs.AddFile(L"C:\\sentinel\\keep.txt", 5);
  fs.AddFile(L"C:\\sentinel\\keep2.txt", 5);
  fs.AddFile(kTemp + L"\\junk.tmp", 1);
  fs.AddFile(kTemp + L"\\sub\\junk.tmp", 1);
  fs.AddForeignEntry(kTemp, up + L"\\sentinel", true);
  fs.AddForeignEntry(kTemp, up + L"\\sentinel\\keep2.txt", false);
  fs.AddForeignEntry(kTemp, up + L"/sentinel", true);
  fs.AddForeignEntry(kTemp + L"\\sub", L"..", true);
  fs.AddForeignEntry(kTemp + L"\\sub", L".", false);
  ASSERT_TRUE(fs.PathExists(kTemp + L"\\" + up + L"\\sentinel\\keep.txt"));  // what a joined name reaches

  OpenLog();
  g_deletingCleaner = &cleaner;
  cleaner.resultCallback = DeleteOnReport;
  cleaner.ScanPath(kTemp + L"\\*.*");
  cleaner.ScanPath(kTemp + L"\\*.txt");
  cleaner.ScanFolderTree(kTemp + L"\\*.*");
  EXPECT_EQ(ReportedTexts(NotifyEntryFound),
            (std::vector<std::wstring>{kTemp + L"\\junk.tmp", kTemp + L"\\sub\\junk.tmp", kTemp + L"\\sub"}));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\sub\\junk.tmp"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\sub"));  // still holds what it would not list
  EXPECT_TRUE(fs.PathExists(L"C:\\sentinel\\keep.txt"));
  EXPECT_TRUE(fs.PathExists(L"C:\\sentinel\\keep2.txt"));
  EXPECT_EQ(RealSubfolderNames(kTemp), std::vector<std::wstring>{L"sub"});
}

TEST_F(EngineTest, ScanFolderTreeCountsEveryFileWithoutProbingOrListingFolders) {
  fs.AddFile(L"C:\\Windows\\Prefetch\\A.pf", 7);
  fs.AddFile(L"C:\\Windows\\Prefetch\\sub\\B.pf", 5'000'000'000ull);  // above 32 bits: counted in full
  fs.HoldOpen(L"C:\\Windows\\Prefetch\\A.pf");
  EXPECT_EQ(cleaner.ScanFolderTree(L"C:\\Windows\\Prefetch\\*.*"), 0);
  EXPECT_EQ(cleaner.fileCount, 2);
  EXPECT_EQ(cleaner.folderCount, 0);
  EXPECT_EQ(cleaner.totalBytes, 5'000'000'007ull);
  EXPECT_EQ(ReportedTexts(NotifyEntryFound).size(), 2u);
}

TEST_F(EngineTest, DeleteEntryRemovesFilesAndEmptyFoldersAndLogsEach) {
  OpenLog();
  fs.AddFile(kTemp + L"\\a.tmp", 1, platform::kAttrReadOnly);
  fs.AddFile(kTemp + L"\\full\\keep.tmp", 1);
  fs.HoldOpen(kTemp + L"\\full\\keep.tmp");
  fs.AddFolder(kTemp + L"\\empty");

  EXPECT_EQ(cleaner.DeleteEntry(kTemp + L"\\a.tmp", 7), 1);  // read-only: deleted at the second try
  EXPECT_EQ(cleaner.DeleteEntry(kTemp + L"\\empty", 0), 1);
  EXPECT_EQ(cleaner.DeleteEntry(kTemp + L"\\full\\keep.tmp", 1), 0);
  EXPECT_EQ(cleaner.DeleteEntry(kTemp + L"\\full", 0), 0);
  EXPECT_EQ(cleaner.DeleteEntry(kTemp + L"\\missing", 5), 0);
  // Only what is gone counts as cleaned, a file with the size it was listed with.
  EXPECT_EQ(cleaner.cleaned.files, 1);
  EXPECT_EQ(cleaner.cleaned.folders, 1);
  EXPECT_EQ(cleaner.cleaned.bytes, 7u);

  EXPECT_EQ(LogBytes(),
            "用户临时文件-文件-C:\\Users\\user\\AppData\\Local\\Temp\\a.tmp\r\n"
            "用户临时文件-文件夹-C:\\Users\\user\\AppData\\Local\\Temp\\empty\r\n");
  EXPECT_TRUE(g_reports.empty());
}
