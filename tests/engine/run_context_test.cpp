/*
 * Checks how the run context's process list, refreshed from the platform snapshot, drives the
 * per-item and browser-wide running checks.
 */
#include "support/engine_fixture.h"

TEST_F(EngineTest, ProcessListFollowsTheSnapshotAndKeepsDuplicates) {
  memory.processes.names = {L"explorer.exe", L"CHROME.EXE", L"svchost.exe", L"svchost.exe"};
  g_run.RefreshRunningProcesses();
  EXPECT_EQ(g_run.runningProcesses, memory.processes.names);

  // A failed snapshot empties the list instead of keeping the earlier names, so both checks then
  // report nothing running.
  memory.processes.snapshotFails = true;
  g_run.RefreshRunningProcesses();
  EXPECT_TRUE(g_run.runningProcesses.empty());
  EXPECT_EQ(cleaner.IsProcessRunning(L"chrome.exe"), 0);
  EXPECT_EQ(g_run.IsAnyBrowserRunning(), 0);
}

// Names match whatever their letter case. The browser-wide check has its own set of names, so one
// name can count for one check and not the other.
TEST_F(EngineTest, RunningChecksIgnoreLetterCaseAndNoteTheSkip) {
  struct Case {
    std::vector<std::wstring> running;
    std::wstring asked;
    int running1;
    int anyBrowser;
  } cases[] = {
      {{L"CHROME.EXE"}, L"Chrome.exe", 1, 1},
      {{L"maxthon3.exe"}, L"maxthon3.exe", 1, 0},  // the Maxthon item skips, the browser-wide items do not
      {{L"maxthon.exe"}, L"maxthon3.exe", 0, 1},   // and the other way round
      {{L"greenbrowser.EXE", L"x.exe"}, L"y.exe", 0, 1},
      {{L"msnmsgr.exe"}, L"msnmsgr.exe", 1, 0},
      {{}, L"firefox.exe", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.asked));
    g_run.runningProcesses = c.running;
    // Cleared before each case so that a note left by one case cannot pass for the next.
    cleaner.statusNote.clear();
    EXPECT_EQ(cleaner.IsProcessRunning(c.asked), c.running1);
    EXPECT_EQ(cleaner.statusNote, c.running1 ? L"已经过滤正在运行的相关项" : L"");
    EXPECT_EQ(g_run.IsAnyBrowserRunning(), c.anyBrowser);
  }
}
