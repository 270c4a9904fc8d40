// Cleans one folder through the real Win32 platform, logging in the cleaning log beside
// this program, and prints what it listed and deleted.
//   clean_folder FOLDER          a one-click run: each entry is deleted as it is found
//   clean_folder --pause FOLDER  a scan that lists every entry, then waits for a line on
//                                standard input (while a test changes the folder), then
//                                the clean of what it listed, as the window cleans
#include <cstdio>
#include <string>

#include "catalogue/memory_tree.h"
#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "platform/win32/win32_platform.h"

namespace {

struct FolderCleaner : ICleanerBase {
  void Scan() override {}
};

// Lists every finding under its item, ticked, as the window does.
struct TreeLister : IScanEvents {
  void OnFound(const ICleanerBase& item, const Finding& finding, size_t index) override {
    ++listed;
    tree.InsertItem(finding.Shown(), item.itemNode, kCheckTicked, index);
  }
  void OnScanning(const ICleanerBase&, const std::wstring&) override {}
  void OnItemText(const ICleanerBase&, const std::wstring&) override {}
  void OnStatus(const std::wstring&) override {}

  MemoryTree tree;
  int listed = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool pause = argc == 3 && std::wstring(argv[1]) == L"--pause";
  if (argc != 2 && !pause) {
    std::fprintf(stderr, "usage: clean_folder [--pause] FOLDER\n");
    return 2;
  }
  platform::win32::Win32Platform system;
  CCleanLog log;
  log.Open();
  log.AppendCleaningTimeLine();
  TreeLister lister;
  RunContext run;
  run.events = &lister;
  run.log = &log;
  FolderCleaner cleaner;
  cleaner.title = L"示例垃圾文件";
  cleaner.run = &run;
  cleaner.itemNode = lister.tree.InsertItem(cleaner.title, 0, kCheckTicked);
  cleaner.deleteAsFound = !pause;
  cleaner.ScanPath(std::wstring(argv[argc - 1]) + L"\\*.*");
  if (pause) {
    std::printf("listed %d\n", lister.listed);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof(line), stdin)) return 1;
    cleaner.Clean(&lister.tree);
  }
  std::printf("listed %d deleted %d\n", lister.listed, cleaner.cleaned.files + cleaner.cleaned.folders);
  return 0;
}
