/*
 * Tests the catalogue's system items on a small in-memory system drive. SystemJunkTest adds
 * one-byte junk files for every item, plus decoys that no item may list. Each case makes one item
 * by its settings key, scans it and compares what it listed with an exact list, so order matters
 * and any extra path fails. Further tests check the base folders that patterns are built on, the
 * skip while a messenger process runs, what happens without a profile folder, and the stop on an
 * empty temp path.
 */
#include "support/catalogue_items.h"
#include "support/engine_fixture.h"

namespace {

// A small system drive with junk for every system item and decoys that none may list.
class SystemJunkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    memory.system.windowsFolder = L"C:\\WINDOWS";
    // The temp path keeps its trailing backslash; the temp item's expected paths show the doubled
    // separator this leaves after joining.
    memory.system.tempPath = L"C:\\Users\\u\\AppData\\Local\\Temp\\";
    memory.system.knownFolders[platform::KnownFolder::Profile] = L"C:\\Users\\u";
    memory.system.knownFolders[platform::KnownFolder::ProgramFiles] = L"C:\\Program Files\\";
    for (const wchar_t* path :
         {L"C:\\Users\\u\\AppData\\Local\\Temp\\t1.tmp", L"C:\\Users\\u\\AppData\\Local\\Temp\\d\\t2.dat",
          L"C:\\WINDOWS\\Prefetch\\A.pf", L"C:\\WINDOWS\\Prefetch\\Layout\\B.pf",
          L"C:\\Program Files\\Common Files\\Windows Live\\.cache\\m.dat", L"C:\\Users\\u\\Recent\\doc.lnk",
          L"C:\\Users\\u\\Application Data\\Microsoft\\Office\\Recent\\x.lnk", L"C:\\Users\\u\\PrintHood\\p.lnk",
          L"C:\\WINDOWS\\MEMORY.DMP", L"C:\\WINDOWS\\Minidump\\m1.dmp", L"C:\\WINDOWS\\setup.bak",
          L"C:\\WINDOWS\\Temp\\w\\x.tmp", L"C:\\a.tmp", L"C:\\b._mp", L"C:\\c.LOG", L"C:\\d.gid", L"C:\\e.chk",
          L"C:\\f.syd", L"C:\\g.$$$", L"C:\\h.@@@", L"C:\\i.~1", L"C:\\j.gts", L"C:\\k.bak", L"C:\\l.old", L"C:\\m.wbk",
          L"C:\\n.xlk", L"C:\\o.ckr_", L"C:\\WINDOWS\\Inf\\oem1.pnf",
          L"C:\\WINDOWS\\System\\ReinstallBackups\\0001\\drv.sys",
          L"C:\\WINDOWS\\SoftwareDistribution\\Download\\kb.cab",
          // decoys
          L"C:\\keep\\deep.log", L"C:\\WINDOWS\\Inf\\sub\\oem2.pnf", L"C:\\WINDOWS\\Inf\\oem1.inf",
          L"C:\\WINDOWS\\notes.txt", L"C:\\WINDOWS\\Minidump\\sub\\m2.dmp", L"C:\\readme.txt"})
      fs.AddFile(path, 1);
    // The file is held open, yet the prefetch item must still list it.
    fs.HoldOpen(L"C:\\WINDOWS\\Prefetch\\A.pf");
  }

  // Makes the catalogue's item of that key, titled as the test cleaner is, scans it and
  // gives what it listed.
  std::vector<std::wstring> Listed(const std::wstring& key) {
    CleanerItemDesc desc;
    // Titled like the test cleaner, so a totals text with no counts reads as that bare title.
    desc.title = cleaner.title;
    // Each call replaces the item; it is a member so a test can read its status note or report its
    // totals after the scan.
    item = MakeCatalogueFileItemWhere([&](const CatalogueItem& row) { return row.settingsKey == key; }, desc);
    item->run = &g_run;
    g_reports.clear();
    item->Scan();
    return ReportedTexts(NotifyEntryFound);
  }
  std::unique_ptr<ICleanerBase> item;
};

using Paths = std::vector<std::wstring>;

}  // namespace

TEST_F(SystemJunkTest, EachItemListsExactlyWhatItsPatternsName) {
  struct Case {
    const char* key;
    Paths listed;
  } cases[] = {
      {"ScanUserTempFile",
       {L"C:\\Users\\u\\AppData\\Local\\Temp\\\\d\\t2.dat", L"C:\\Users\\u\\AppData\\Local\\Temp\\\\d",
        L"C:\\Users\\u\\AppData\\Local\\Temp\\\\t1.tmp"}},
      // every file, even one held open; sub-folders searched, never listed
      {"ScanWindowPrefetch", {L"C:\\WINDOWS\\Prefetch\\A.pf", L"C:\\WINDOWS\\Prefetch\\Layout\\B.pf"}},
      {"ScanMSNRunTemp", {L"C:\\Program Files\\Common Files\\Windows Live\\.cache\\m.dat"}},
      {"ScanOpenHistroy",
       {L"C:\\Users\\u\\Recent\\doc.lnk", L"C:\\Users\\u\\Application Data\\Microsoft\\Office\\Recent\\x.lnk"}},
      {"ScanPrintfTask", {L"C:\\Users\\u\\PrintHood\\p.lnk"}},
      {"Scansysdirfile",
       {L"C:\\WINDOWS\\MEMORY.DMP",
        L"C:\\WINDOWS\\Minidump\\m1.dmp",
        L"C:\\WINDOWS\\setup.bak",
        L"C:\\WINDOWS\\Temp\\w\\x.tmp",
        L"C:\\WINDOWS\\Temp\\w",
        L"C:\\a.tmp",
        L"C:\\b._mp",
        L"C:\\c.LOG",
        L"C:\\d.gid",
        L"C:\\e.chk",
        L"C:\\f.syd",
        L"C:\\g.$$$",
        L"C:\\h.@@@",
        L"C:\\i.~1",
        L"C:\\j.gts",
        L"C:\\k.bak",
        L"C:\\l.old",
        L"C:\\m.wbk",
        L"C:\\n.xlk",
        L"C:\\o.ckr_"}},
      {"Scandriverbulid", {L"C:\\WINDOWS\\Inf\\oem1.pnf"}},
      {"Scanharddriverbak",
       {L"C:\\WINDOWS\\System\\ReinstallBackups\\0001\\drv.sys", L"C:\\WINDOWS\\System\\ReinstallBackups\\0001"}},
      {"Scanwinupdate", {L"C:\\WINDOWS\\SoftwareDistribution\\Download\\kb.cab"}},
  };
  // SCOPED_TRACE names the key in any failure, since all cases run in one loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Listed(platform::FromUtf8(c.key)), c.listed);
  }
}

TEST_F(SystemJunkTest, BaseFoldersHaveTheirForms) {
  const PatternBases bases = PatternBases::Find();
  EXPECT_EQ(bases.windows, L"C:\\WINDOWS");
  EXPECT_EQ(bases.profile, L"C:\\Users\\u");
  EXPECT_EQ(bases.temp, L"C:\\Users\\u\\AppData\\Local\\Temp\\");
  // The program-files base loses its final backslash, while the temp base above keeps its own.
  EXPECT_EQ(bases.programFiles, L"C:\\Program Files");  // without its final backslash
}

TEST_F(SystemJunkTest, MessengerRunningOrNoProfileMeansNothingToScan) {
  g_run.runningProcesses = {L"MSNMSGR.EXE"};
  EXPECT_TRUE(Listed(L"ScanMSNRunTemp").empty());
  // The skip is noted on the item, yet its totals text stays the bare title.
  EXPECT_EQ(item->statusNote, L"已经过滤正在运行的相关项");
  item->ReportTotals();
  EXPECT_EQ(ReportedTexts(NotifyItemText), std::vector<std::wstring>{L"用户临时文件"});  // bare title, no skip wording

  // With no profile folder known, the item built on it has nothing to scan.
  memory.system.knownFolders[platform::KnownFolder::Profile].clear();
  EXPECT_TRUE(Listed(L"ScanOpenHistroy").empty());
}

TEST_F(SystemJunkTest, EmptyTempFolderStopsTheProgram) {
  memory.system.tempPath.clear();
  // The in-memory platform throws ProcessExit where the program would end, so the stop can be
  // checked here.
  EXPECT_THROW(Listed(L"ScanUserTempFile"), platform::memory::ProcessExit);
}
