// What the window costs: QuibCleaner.exe scans a temporary folder of 50,000 files into its
// tree and cleans what it listed, timed from outside, with the process's peak memory;
// then the same work through quibclean.exe, which has no window. Runs under Wine on a
// display (tools/run.sh --benchmark starts a virtual one).
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quib_driver;

constexpr int kFilesPerFolder = 100;
// 500 folders unless the first argument after the programs asks for fewer (a quicker look).
int kFolders = 500;
int kFindings = 0;

fs::path Junk() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return fs::path(temp) / L"quib-bench";
}

void MakeJunk() {
  fs::remove_all(Junk());
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = Junk() / (L"d" + std::to_wstring(folder));
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file)
      std::ofstream(dir / (L"f" + std::to_wstring(file) + L".tmp"), std::ios::binary) << "junk";
  }
}

size_t PeakMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

struct Figure {
  double seconds = 0;
  size_t peakBytes = 0;
  std::wstring summary;
};

void Print(const char* what, const Figure& figure) {
  std::printf("%-44s %8.2f s %9.1f us/finding %8.1f MB peak\n", what, figure.seconds, figure.seconds * 1e6 / kFindings,
              double(figure.peakBytes) / 1048576.0);
  if (!figure.summary.empty()) {
    std::string utf8(figure.summary.size() * 3, '\0');
    utf8.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, figure.summary.data(), int(figure.summary.size()), utf8.data(),
                                           int(utf8.size()), nullptr, nullptr)));
    std::printf("    %s", utf8.c_str());
  }
}

// A run of the window: presses the button and waits for the summary.
Figure TimeWindowRun(RunningProgram& program, int button, const wchar_t* summary) {
  const auto start = Clock::now();
  std::wstring shown = program.RunAndWait(button, summary, std::chrono::minutes(30));
  return {std::chrono::duration<double>(Clock::now() - start).count(), PeakMemory(program.process()), shown};
}

// A run of the console front end, its output thrown away; the peak is sampled while it runs.
Figure TimeConsoleRun(const fs::path& exe, const wchar_t* command) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  std::wstring commandLine = L"\"" + exe.wstring() + L"\" " + command + L" --items ScanUserTempFile";
  PROCESS_INFORMATION process{};
  const auto start = Clock::now();
  Figure figure;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, exe.parent_path().c_str(),
                      &startup, &process))
    return figure;
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT)
    figure.peakBytes = std::max(figure.peakBytes, PeakMemory(process.hProcess));
  figure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(nul);
  return figure;
}

fs::path FromUnix(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return fs::path("Z:" + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_bench QuibCleaner.exe|- quibclean.exe [folders]   (-: the console alone)\n");
    return 2;
  }
  if (argc > 3) kFolders = std::max(1, std::atoi(argv[3]));
  kFindings = kFolders * kFilesPerFolder + kFolders + 1;  // files, their folders, the top folder
  const fs::path home = L"C:\\QuibBench";
  fs::remove_all(home);
  fs::create_directories(home);
  const bool window = std::string(argv[1]) != "-";
  if (window) fs::copy_file(FromUnix(argv[1]), home / L"QuibCleaner.exe");
  fs::copy_file(FromUnix(argv[2]), home / L"quibclean.exe");
  TickOnly(home / L"config.ini", {L"ScanUserTempFile"});
  CleanWithoutAsking(home / L"config.ini");
  std::printf("%d files in %d folders of the temporary folder: %d findings\n", kFolders * kFilesPerFolder, kFolders,
              kFindings);

  MakeJunk();
  Figure windowScan, windowClean, windowOneClick;
  if (window) {
    RunningProgram program;
    if (!program.Start(home / L"QuibCleaner.exe")) return 1;
    windowScan = TimeWindowRun(program, IDC_SCAN, kScanSummary);
    windowClean = TimeWindowRun(program, IDC_CLEAN, kCleanSummary);
    MakeJunk();
    windowOneClick = TimeWindowRun(program, IDC_ONE_CLICK, kCleanSummary);
    program.Close(std::chrono::seconds(30));
  }
  MakeJunk();
  const Figure consoleScan = TimeConsoleRun(home / L"quibclean.exe", L"scan");
  const Figure consoleClean = TimeConsoleRun(home / L"quibclean.exe", L"clean");
  fs::remove_all(Junk());
  fs::remove_all(home);

  Print("console: scan (findings printed)", consoleScan);
  Print("console: one-click clean", consoleClean);
  if (!window) return 0;
  Print("window: scan listing every finding", windowScan);
  Print("window: clean of what the scan listed", windowClean);
  Print("window: one-click clean", windowOneClick);
  std::printf("window / console: scan %.2fx, one-click clean %.2fx\n", windowScan.seconds / consoleScan.seconds,
              windowOneClick.seconds / consoleClean.seconds);
  return 0;
}
