// Runs a one-click style clean of one folder through the real Win32 platform: every
// entry ScanPath reports is deleted at once and logged in the cleaning log beside this
// program. Prints what it listed and deleted.
#include <cstdio>
#include <string>

#include "app/clean_log.h"
#include "engine/cleaner_base.h"
#include "platform/win32/win32_platform.h"

namespace {

struct FolderCleaner : ICleanerBase {
  void Scan() override {}
};

FolderCleaner* g_cleaner = nullptr;
int g_listed = 0, g_deleted = 0;

void DeleteOnReport(const std::wstring& text, uint32_t code, TreeItem, uint64_t size) {
  if (code != NotifyEntryFound) return;
  ++g_listed;
  g_deleted += g_cleaner->DeleteEntry(text, size);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: one_click_folder FOLDER\n");
    return 2;
  }
  platform::win32::Win32Platform system;
  OpenCleanLog();
  AppendCleaningTimeLine();
  FolderCleaner cleaner;
  cleaner.title = L"示例垃圾文件";
  cleaner.resultCallback = DeleteOnReport;
  g_cleaner = &cleaner;
  cleaner.ScanPath(std::wstring(argv[1]) + L"\\*.*");
  std::printf("listed %d deleted %d\n", g_listed, g_deleted);
  return 0;
}
