// A fresh in-memory platform and process-wide engine state for each test, with a
// cleaner whose reports are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/workflow.h"
#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/run_context.h"
#include "platform/memory/memory_platform.h"
#include "platform/text.h"
#include "registry/registry_backup.h"
#include "targets/program_folders.h"

// The kinds of event a test tells apart.
enum ReportCode : uint32_t { NotifyEntryFound = 2, NotifyStatusText = 4, NotifyScanning = 5, NotifyItemText = 6 };

struct Report {
  std::wstring text;
  uint32_t code;
  TreeItem node;
  uint64_t tag = 0;
  bool operator==(const Report&) const = default;
};

// What the cleaners reported, in order; filled by g_recorder.
inline std::vector<Report> g_reports;

// Records every event of the items that report to it in g_reports, a code per kind of
// event; a test may act on each report as it comes (afterEach).
class ReportRecorder : public IScanEvents {
 public:
  void OnFound(const ICleanerBase& item, const Finding& finding, size_t index) override {
    Record({finding.Shown(), NotifyEntryFound, item.itemNode, index});
  }
  void OnScanning(const ICleanerBase& item, const std::wstring& where) override {
    Record({where, NotifyScanning, item.itemNode});
  }
  void OnItemText(const ICleanerBase& item, const std::wstring& label) override {
    Record({label, NotifyItemText, item.itemNode});
  }
  void OnStatus(const std::wstring& text) override { Record({text, NotifyStatusText, 0}); }

  void (*afterEach)(const Report& report) = nullptr;

 private:
  void Record(const Report& report) {
    g_reports.push_back(report);
    if (afterEach) afterEach(report);
  }
};
inline ReportRecorder g_recorder;
// The run the test cleaners belong to, reporting to g_recorder; each test starts it afresh.
inline RunContext g_run;

// Texts reported with one code, in order.
inline std::vector<std::wstring> ReportedTexts(uint32_t code) {
  std::vector<std::wstring> texts;
  for (const Report& r : g_reports)
    if (r.code == code) texts.push_back(r.text);
  return texts;
}

class TestCleaner : public ICleanerBase {
 public:
  TestCleaner() {
    title = L"用户临时文件";
    itemNode = 42;
    run = &g_run;
  }
  void Scan() override {}
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    g_recorder.afterEach = nullptr;
    g_run.ClearStop();
    g_run.progressTick = 0;
    g_run.runningProcesses.clear();
    g_run.events = &g_recorder;
    g_run.log = &log;
    g_run.registryBackup = nullptr;
    g_run.probes.reset();  // the threads an earlier test's run made
    Settings = CIniFile();
    fs.AddFolder(L"C:\\QuibSafe");
  }
  void TearDown() override {
    log.Close();
    g_run.log = nullptr;
  }

  // Opens the cleaning log beside the (in-memory) program file.
  void OpenLog() {
    memory.files.AddFolder(L"C:\\Program Files\\QuibCleaner");
    log.Open();
  }
  std::string LogBytes() const { return memory.files.FileBytes(CCleanLog::Path()); }

  platform::memory::MemoryPlatform memory;
  CCleanLog log;  // the cleaning log of g_run
  platform::memory::MemoryFileSystem& fs = memory.files;
  TestCleaner cleaner;
  // A backup for the registry cleans a test runs itself (a run makes its own).
  static constexpr wchar_t kBackupFolder[] = L"C:\\QuibSafe\\RegistryBackup\\";
  CRegistryBackupFile registryBackup{kBackupFolder, {2026, 12, 13, 9, 30, 5}};
};
