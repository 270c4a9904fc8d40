// A fresh in-memory platform and process-wide engine state for each test, with a
// cleaner whose reports are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/clean_log.h"
#include "app/settings.h"
#include "app/workflow.h"
#include "engine/cleaner_base.h"
#include "engine/run_state.h"
#include "engine/running_processes.h"
#include "platform/memory/memory_platform.h"
#include "platform/text.h"
#include "registry/registry_backup.h"
#include "targets/program_folders.h"

struct Report {
  std::wstring text;
  uint32_t code;
  TreeItem node;
  uint64_t tag = 0;
  bool operator==(const Report&) const = default;
};

// What the cleaners reported, in order; filled by RecordReport.
inline std::vector<Report> g_reports;

inline void RecordReport(const std::wstring& text, uint32_t code, TreeItem node, uint64_t tag) {
  g_reports.push_back({text, code, node, tag});
}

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
    resultCallback = RecordReport;
  }
  void Scan() override {}
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    RunState = kRunStateRunning;
    ProgressTick = 0;
    RunningProcessList.clear();
    CleanLog.reset();
    Settings = CIniFile();
    CurrentCleaner = nullptr;
    NodeRefreshCounter = 0;
    WindowsFolder.clear();
    ProfileFolder.clear();
    TempFolder.clear();
    fs.AddFolder(L"C:\\QuibSafe");
  }
  void TearDown() override { CleanLog.reset(); }

  // Opens the cleaning log beside the (in-memory) program file.
  void OpenLog() {
    memory.files.AddFolder(L"C:\\Program Files\\QuibCleaner");
    OpenCleanLog();
  }
  std::string LogBytes() const { return memory.files.FileBytes(CleanLogPath()); }

  platform::memory::MemoryPlatform memory;
  platform::memory::MemoryFileSystem& fs = memory.files;
  TestCleaner cleaner;
  // A backup for the registry cleans a test runs itself (a run makes its own).
  static constexpr wchar_t kBackupFolder[] = L"C:\\QuibSafe\\RegistryBackup\\";
  CRegistryBackupFile registryBackup{kBackupFolder, {2026, 12, 13, 9, 30, 5}};
};
