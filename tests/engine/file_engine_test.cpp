#include <algorithm>
#include <chrono>
#include <deque>

#include "engine/probe_ahead.h"
#include "engine/protected_paths.h"
#include "support/engine_fixture.h"

using platform::memory::ProcessExit;

namespace {

const std::wstring kTemp = L"C:\\Users\\user\\AppData\\Local\\Temp";

void StopOnFirstFind(const Report& report) {
  if (report.code == NotifyEntryFound) g_run.RequestStop();
}

// Deletes an entry as though a scan had listed it as a file (with its size) or a folder.
int DeleteAsFile(ICleanerBase& cleaner, const std::wstring& path, uint64_t size) {
  Finding finding = Finding::File(path, size);
  return cleaner.DeleteEntry(finding);
}
int DeleteAsFolder(ICleanerBase& cleaner, const std::wstring& path) {
  Finding finding = Finding::Folder(path);
  return cleaner.DeleteEntry(finding);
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
      {L"\\t*.tmp", 1, 0},                       // any other wildcard name: the matching files, no recursion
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
  g_recorder.afterEach = StopOnFirstFind;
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
  EXPECT_EQ(g_run.progressTick, 21u);  // carries over: the next run's first file brings a notice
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
  cleaner.deleteAsFound = true;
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
  cleaner.deleteAsFound = true;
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
  fs.AddFile(kTemp + L"\\a.tmp", 7);
  fs.AddFile(kTemp + L"\\full\\keep.tmp", 1);
  fs.AddFolder(kTemp + L"\\empty");
  fs.AddFile(kTemp + L"\\fixed\\stays.tmp", 3);
  fs.SetImmutable(kTemp + L"\\fixed");
  cleaner.ScanPath(kTemp + L"\\*.*");
  fs.SetAttributes(kTemp + L"\\a.tmp", platform::kAttrReadOnly);  // since the scan
  fs.HoldOpen(kTemp + L"\\full\\keep.tmp");
  g_reports.clear();

  EXPECT_EQ(DeleteAsFile(cleaner, kTemp + L"\\a.tmp", 7), 1);  // read-only: deleted at the second try
  EXPECT_EQ(DeleteAsFolder(cleaner, kTemp + L"\\empty"), 1);
  EXPECT_EQ(DeleteAsFile(cleaner, kTemp + L"\\full\\keep.tmp", 1), 0);
  EXPECT_EQ(DeleteAsFolder(cleaner, kTemp + L"\\full"), 0);
  EXPECT_EQ(DeleteAsFile(cleaner, kTemp + L"\\missing", 5), 0);
  // The deletion is granted, and refused as the handle closes: it is neither counted
  // nor logged as deleted.
  EXPECT_EQ(DeleteAsFile(cleaner, kTemp + L"\\fixed\\stays.tmp", 3), 0);
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\fixed\\stays.tmp"));
  // Only what is gone counts as cleaned, a file with the size it was listed with.
  EXPECT_EQ(cleaner.cleaned.files, 1);
  EXPECT_EQ(cleaner.cleaned.folders, 1);
  EXPECT_EQ(cleaner.cleaned.bytes, 7u);

  EXPECT_EQ(LogBytes(),
            "用户临时文件-文件-C:\\Users\\user\\AppData\\Local\\Temp\\a.tmp\r\n"
            "用户临时文件-文件夹-C:\\Users\\user\\AppData\\Local\\Temp\\empty\r\n");
  EXPECT_TRUE(g_reports.empty());
}

// The scanned folder itself is the user's: reached through a junction (a profile's
// "Application Data"), its findings are cleaned as usual. A path below no folder this
// item scanned is never deleted.
TEST_F(EngineTest, FindingsAreCheckedAgainstTheFolderTheScanNamed) {
  const std::wstring roaming = L"C:\\Users\\user\\AppData\\Roaming";
  fs.AddFolderLink(L"C:\\Users\\user\\Application Data", roaming);
  fs.AddFile(roaming + L"\\Office\\Recent\\a.lnk", 2);
  fs.AddFile(kTemp + L"\\elsewhere.tmp", 2);
  OpenLog();
  cleaner.ScanPath(L"C:\\Users\\user\\Application Data\\Office\\Recent\\*.*");
  EXPECT_EQ(DeleteAsFile(cleaner, L"C:\\Users\\user\\Application Data\\Office\\Recent\\a.lnk", 2), 1);
  EXPECT_EQ(DeleteAsFile(cleaner, kTemp + L"\\elsewhere.tmp", 2), 0);
  EXPECT_FALSE(fs.PathExists(roaming + L"\\Office\\Recent\\a.lnk"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\elsewhere.tmp"));

  // Nor does a new scan leave the folders of the last one open to a clean.
  cleaner.ResetCounters();
  fs.AddFile(roaming + L"\\Office\\Recent\\b.lnk", 2);
  EXPECT_EQ(DeleteAsFile(cleaner, L"C:\\Users\\user\\Application Data\\Office\\Recent\\b.lnk", 2), 0);
}

// Between the scan and the clean, any program may replace what was listed: a clean
// deletes an entry only while it is the one listed, at the place listed, of the kind
// listed, and never through a link. Outside the junk folder nothing changes.
TEST_F(EngineTest, EntriesChangedSinceTheScanAreSkippedAndLogged) {
  const std::wstring outside = L"C:\\Users\\user\\Documents";
  fs.AddFile(outside + L"\\thesis.doc", 500);
  fs.AddFile(outside + L"\\sub\\b.tmp", 9);  // the same name as a listed file
  fs.AddFolder(outside + L"\\emptied");
  for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"was-file", L"sub\\b.tmp", L"x.tmp"})
    fs.AddFile(kTemp + L"\\" + name, 3);
  fs.AddFolder(kTemp + L"\\emptied");
  OpenLog();
  cleaner.ScanPath(kTemp + L"\\*.*");
  std::vector<Report> listed;
  for (const Report& report : g_reports)
    if (report.code == NotifyEntryFound) listed.push_back(report);
  ASSERT_EQ(listed.size(), 7u);

  fs.Remove(kTemp + L"\\a.tmp");
  fs.AddFileLink(kTemp + L"\\a.tmp", outside + L"\\thesis.doc");  // a file swapped for a link
  fs.Remove(kTemp + L"\\emptied");
  fs.AddFolderLink(kTemp + L"\\emptied", outside + L"\\emptied");  // a folder swapped for a junction
  fs.Remove(kTemp + L"\\sub");
  fs.AddFolderLink(kTemp + L"\\sub", outside + L"\\sub");  // a folder on a listed path
  fs.Remove(kTemp + L"\\was-file");
  fs.AddFolder(kTemp + L"\\was-file");  // a file become a folder
  g_reports.clear();
  int deleted = 0;
  for (const Report& report : listed) deleted += cleaner.DeleteEntry(cleaner.findings.at(report.tag));

  // A file link in a listed file's place is opened as itself, as Windows opens it: it
  // is a file at the listed place, and deleting it leaves its target whole.
  EXPECT_EQ(deleted, 3);
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\a.tmp"));
  EXPECT_TRUE(fs.PathExists(outside + L"\\thesis.doc"));
  EXPECT_TRUE(fs.PathExists(outside + L"\\sub\\b.tmp"));
  EXPECT_TRUE(fs.PathExists(outside + L"\\emptied"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\emptied"));
  EXPECT_TRUE(fs.PathExists(kTemp + L"\\was-file"));  // a folder never opens as a file
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\b.tmp"));
  EXPECT_FALSE(fs.PathExists(kTemp + L"\\x.tmp"));
  EXPECT_EQ(cleaner.cleaned.files, 3);
  EXPECT_EQ(cleaner.cleaned.folders, 0);
  const std::string skipped = "用户临时文件-已跳过(扫描后被改变)-C:\\Users\\user\\AppData\\Local\\Temp\\";
  const std::string removed = "用户临时文件-文件-C:\\Users\\user\\AppData\\Local\\Temp\\";
  EXPECT_EQ(LogBytes(), removed + "a.tmp\r\n" + removed + "b.tmp\r\n" + skipped + "emptied\r\n" + skipped +
                            "sub\\b.tmp\r\n" + skipped + "sub\r\n" + removed + "x.tmp\r\n");
  EXPECT_TRUE(g_reports.empty());
}

namespace {

int g_stopAfter = 0;  // findings before a stop is requested; 0 for none

void StopAfterSome(const Report& report) {
  if (report.code == NotifyEntryFound && --g_stopAfter == 0) g_run.RequestStop();
}

}  // namespace

// Probing ahead on threads changes nothing that a scan shows or does: the reports in
// their order, the log, the totals and what is left on the disk are those of probing
// each file on the worker, for a scan and a one-click run, run whole or stopped
// part-way, over files held open, read-only, empty, and links and foreign names. The
// run's two folder patterns are probed on the same threads, and each leaves no file
// open behind it, though a stop leaves probes untaken.
TEST_F(EngineTest, ProbingAheadChangesNothingTheScanShowsOrDoes) {
  struct Outcome {
    std::vector<Report> reports;
    std::string log;
    int files, folders, cleanedFiles, cleanedFolders;
    uint64_t bytes;
    uint32_t left;
    size_t filesLeft;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [](size_t threads, bool oneClick, int stopAfter) {
    platform::memory::MemoryPlatform machine;
    machine.files.AddFolder(L"C:\\Program Files\\QuibCleaner");
    for (int folder = 0; folder < 6; ++folder)
      for (int file = 0; file < 40; ++file)
        machine.files.AddFile(kTemp + L"\\d" + std::to_wstring(folder) + L"\\sub\\f" + std::to_wstring(file) + L".tmp",
                              file % 7);  // some of them empty: their size comes from the probe
    machine.files.AddFile(kTemp + L"\\d1\\ro.tmp", 5, platform::kAttrReadOnly);
    machine.files.HoldOpen(kTemp + L"\\d2\\sub\\f3.tmp");
    machine.files.AddFolderLink(kTemp + L"\\d3\\link", L"C:\\Users\\user\\Documents");
    machine.files.AddFile(L"C:\\Users\\user\\Documents\\keep.doc", 9);
    machine.files.AddForeignEntry(kTemp + L"\\d4", L"..", false);
    for (int file = 0; file < 30; ++file) machine.files.AddFile(kTemp + L"\\top" + std::to_wstring(file) + L".tmp", 3);
    for (int file = 0; file < 200; ++file) machine.files.AddFile(L"C:\\Cache\\c" + std::to_wstring(file), 2);
    CCleanLog machineLog;
    machineLog.Open();
    g_run.log = &machineLog;
    g_reports.clear();
    g_stopAfter = stopAfter;
    g_run.ClearStop();
    g_run.progressTick = 0;
    TestCleaner item;
    g_recorder.afterEach = StopAfterSome;
    item.probeThreads = threads;
    item.deleteAsFound = oneClick;
    item.ScanPath(kTemp + L"\\*.*");
    EXPECT_EQ(machine.files.OpenEntryCount(), 0u);
    const ProbeAhead* pool = g_run.probes.get();
    EXPECT_EQ(pool != nullptr, threads > 0);
    g_run.ClearStop();  // a run's next item, had the run gone on
    item.ScanPath(L"C:\\Cache\\*.*");
    EXPECT_EQ(machine.files.OpenEntryCount(), 0u);
    EXPECT_EQ(g_run.probes.get(), pool);
    g_run.probes.reset();  // as the run ends
    machineLog.Close();
    g_run.log = nullptr;
    return Outcome{g_reports,
                   machine.files.FileBytes(CCleanLog::Path()),
                   item.fileCount,
                   item.folderCount,
                   item.cleaned.files,
                   item.cleaned.folders,
                   item.totalBytes,
                   item.cleaned.left,
                   machine.files.FileCount()};
  };
  for (bool oneClick : {false, true})
    for (int stopAfter : {0, 100}) {
      SCOPED_TRACE(std::string(oneClick ? "one-click" : "scan") + (stopAfter ? ", stopped" : ""));
      const Outcome inlined = run(0, oneClick, stopAfter);
      EXPECT_GT(inlined.files, stopAfter ? 90 : 200);
      EXPECT_EQ(inlined.cleanedFiles > 0, oneClick);
      for (size_t threads : {1, 2, 4}) EXPECT_TRUE(run(threads, oneClick, stopAfter) == inlined) << threads;
    }
  memory.Install();
  g_run.ClearStop();
}

// The scan probes ahead only while a trial finds it faster than inline, changes way once
// the way chosen has become slower than the other was, and tries both again after a while;
// an inline trial ends once it cannot win; with no pool, always inline. The tuner is driven
// as a scan drives it: each file read kOverlapFiles before it is accounted, and taking the
// time of the way it was read with, but for an ahead file read while inline ones were still
// being accounted, which the pool has probed meanwhile and so takes no time of its own.
TEST(ProbeTunerTest, TheFasterWayIsKeptWhileItStaysFaster) {
  using namespace std::chrono_literals;
  using std::chrono::microseconds;
  constexpr uint32_t kLeadIn = ProbeTuner::kLeadInFiles;
  constexpr uint32_t kTrial = ProbeTuner::kTrialFiles, kLag = ProbeTuner::kOverlapFiles;
  constexpr uint32_t kChosen = ProbeTuner::kChosenFiles, kTimed = ProbeTuner::kTimedFiles;
  constexpr uint32_t kChange = 1000;                              // where a case's times change
  constexpr uint32_t kChanged = kChange + 2 * kTimed + 2 * kLag;  // the way changed by then
  constexpr uint32_t kEnd = kLeadIn + 2 * kTrial + kChosen + 2 * kTrial + kTimed;
  struct Case {
    const char* name;
    microseconds inlineEach, aheadEach;
    bool aheadChosen;
    microseconds inlineLater = inlineEach, aheadLater = aheadEach;  // from file kChange on
    bool changesWay = false;                                        // then
  } cases[] = {
      {"ahead faster", 20us, 10us, true},
      {"inline faster", 20us, 40us, false},
      // the second trial follows inline files: it fails if it times the ahead files probed meanwhile
      {"ahead slower but for the files probed before their turn", 20us, 25us, false},
      {"inline faster, then slower", 20us, 30us, false, 60us, 30us, true},
      {"ahead faster, then slower", 20us, 10us, true, 20us, 40us, true},
      // still faster than inline over as many files as a stretch, if not than inline's first files
      {"ahead faster, then a little slower", 20us, 10us, true, 20us, 15us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeTuner::Clock::time_point now{};
    ProbeTuner tuner(true, now);
    std::deque<ProbeTuner::Way> lag;
    std::vector<bool> ahead;  // the way of every file read, in order
    uint32_t sinceInline = kLag;
    for (uint32_t file = 0; file < kEnd; ++file) {
      lag.push_back(tuner.Next());
      ahead.push_back(lag.back().ahead);
      if (lag.size() <= kLag) continue;
      const ProbeTuner::Way accounted = lag.front();
      lag.pop_front();
      sinceInline = accounted.ahead ? sinceInline + 1 : 0;
      const bool later = file >= kChange;
      if (!accounted.ahead)
        now += later ? c.inlineLater : c.inlineEach;
      else if (sinceInline > kLag)
        now += later ? c.aheadLater : c.aheadEach;
      tuner.Counted(accounted, now);
    }
    auto all = [&](uint32_t from, uint32_t to, bool way) {
      return std::all_of(ahead.begin() + from, ahead.begin() + to, [&](bool read) { return read == way; });
    };
    // A trial from `from` on: ahead, then inline until decided. Returns where the way chosen begins.
    auto trial = [&](uint32_t from) {
      EXPECT_TRUE(all(from, from + kTrial, true)) << "a trial probes ahead first";
      if (!c.aheadChosen) {
        EXPECT_TRUE(all(from + kTrial, from + 2 * kTrial, false)) << "then inline";
        return from + 2 * kTrial;
      }
      const uint32_t decided = uint32_t(std::find(ahead.begin() + from + kTrial, ahead.end(), true) - ahead.begin());
      EXPECT_GT(decided, from + kTrial) << "then inline";
      EXPECT_LT(decided, from + 2 * kTrial) << "until inline cannot win";
      return decided;
    };
    EXPECT_TRUE(all(0, kLeadIn, false)) << "a scan's first files are probed inline, with no pool started";
    const uint32_t chosenFrom = trial(kLeadIn);
    if (!c.changesWay) {
      EXPECT_TRUE(all(chosenFrom, chosenFrom + kChosen, c.aheadChosen)) << "kept while it stays faster";
      const uint32_t chosenAgain = trial(chosenFrom + kChosen);
      EXPECT_TRUE(all(chosenAgain, kEnd, c.aheadChosen)) << "the second trial chooses the same";
    } else {
      EXPECT_TRUE(all(chosenFrom, kChange, c.aheadChosen));
      EXPECT_TRUE(all(kChanged, chosenFrom + kChosen, !c.aheadChosen)) << "the other way once the chosen one slowed";
    }
  }
  ProbeTuner none(false);
  for (uint32_t i = 0; i < 2 * kTrial; ++i) EXPECT_FALSE(none.Next().ahead);
}

TEST(ProtectedPathTest, UserDataIsProtectedWhereverItLies) {
  const std::wstring profile = L"C:\\Users\\u\\AppData\\Local\\Google\\Chrome\\User Data\\Profile 1";
  struct Case {
    std::wstring path;
    bool isProtected;
  } cases[] = {
      {profile + L"\\Login Data", true},
      {profile + L"\\login data-journal", true},
      {profile + L"\\Bookmarks", true},
      {profile + L"\\Bookmarks.bak", false},
      {profile + L"\\Preferences", true},
      {profile + L"\\Secure Preferences", true},
      {L"C:\\Users\\u\\AppData\\Local\\Google\\Chrome\\User Data\\Local State", true},
      {profile + L"\\Extensions\\abc\\1.0\\manifest.json", true},
      {profile + L"\\Sync Data\\LevelDB\\000003.log", true},
      {profile + L"\\Service Worker\\Database\\MANIFEST-000001", true},
      {profile + L"\\Service Worker\\CacheStorage\\x\\index", false},
      {profile + L"\\Database", false},
      {profile + L"\\Cache\\Cache_Data\\f_000001", false},
      {profile + L"\\Network\\Cookies", false},
      {L"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\p.default\\places.sqlite-wal", true},
      {L"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\p.default\\logins.json", true},
      {L"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\p.default\\key4.db", true},
      {L"C:\\Users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\p.default\\cookies.sqlite", false},
      {L"C:\\Users\\u\\Documents\\WeChat Files\\wxid_a\\Msg\\MicroMsg.db", true},
      {L"C:\\Users\\u\\Documents\\WeChat Files\\wxid_a\\FileStorage\\File\\2026-01\\report.docx", true},
      {L"C:\\Users\\u\\Documents\\WeChat Files\\wxid_a\\FileStorage\\Cache\\2026-01\\x.dat", false},
      {L"C:\\Users\\u\\Documents\\xwechat_files\\wxid_a_1\\db_storage\\message\\message_0.db", true},
      {L"C:\\Users\\u\\Documents\\xwechat_files\\wxid_a_1\\msg\\file\\2026-01\\a.pdf", true},
      {L"C:\\Users\\u\\Documents\\xwechat_files\\wxid_a_1\\cache\\2026-01\\a.dat", false},
      {L"C:\\Users\\u\\Documents\\Tencent Files\\10001\\nt_qq\\nt_db\\nt_msg.db", true},
      {L"C:\\Users\\u\\AppData\\Local\\Temp\\setup.log", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProtectedPath(c.path), c.isProtected) << platform::ToUtf8(c.path);
}

TEST_F(EngineTest, AProtectedEntryIsNeitherListedNorDeletedNorAreTheFoldersAboveIt) {
  const std::wstring data = L"C:\\Users\\user\\AppData\\Local\\Browser\\User Data\\Default";
  fs.AddFile(data + L"\\Cache\\f_1", 10);
  fs.AddFile(data + L"\\Extensions\\abc\\manifest.json", 20);
  fs.AddFile(data + L"\\Login Data", 30);
  fs.AddFile(data + L"\\Current Session", 40);

  cleaner.deleteAsFound = true;  // a one-click run deletes as it finds
  cleaner.ScanPath(data + L"\\*.*");
  cleaner.ScanPath(data + L"\\Login Data");

  const std::vector<std::wstring> expected = {data + L"\\Cache", data + L"\\Cache\\f_1", data + L"\\Current Session"};
  std::vector<std::wstring> found = ReportedTexts(NotifyEntryFound);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(fs.PathExists(data + L"\\Extensions\\abc\\manifest.json"));
  EXPECT_TRUE(fs.PathExists(data + L"\\Login Data"));
  EXPECT_FALSE(fs.PathExists(data + L"\\Cache"));
  EXPECT_EQ(DeleteAsFile(cleaner, data + L"\\Login Data", 30), 0);  // a record made elsewhere is not trusted
  EXPECT_TRUE(fs.PathExists(data + L"\\Login Data"));
}

TEST_F(EngineTest, AFileAnotherItemDeletedFirstIsGoneNotLeft) {
  fs.AddFile(kTemp + L"\\History", 10);
  fs.AddFile(kTemp + L"\\held.db", 20);
  TestCleaner history, forms;
  history.ScanPath(kTemp + L"\\History");
  for (const wchar_t* name : {L"\\History", L"\\held.db"}) forms.ScanPath(kTemp + name);
  ASSERT_EQ(forms.findings.size(), 2u);
  history.CleanTicked();
  memory.files.HoldOpen(kTemp + L"\\held.db");  // another program opens it after the scan
  forms.CleanTicked();
  EXPECT_EQ(history.findings[0].outcome, FindingOutcome::Deleted);
  EXPECT_EQ(forms.findings[0].outcome, FindingOutcome::Gone);
  EXPECT_EQ(forms.findings[1].outcome, FindingOutcome::Failed);  // still there: left
  EXPECT_EQ(forms.cleaned.files, 0);
  EXPECT_EQ(forms.cleaned.left, 1u);
  EXPECT_EQ(FormatCleanedLabel(forms, true), L"用户临时文件(1 项未清理)");
}
