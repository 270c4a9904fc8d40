// What the window costs: QuibCleaner.exe scans a temporary folder of 50,000 files into its
// tree and cleans what it listed, timed from outside, with the process's peak memory;
// then the same work through quibclean.exe, which has no window. Runs under Wine on a
// display (tools/run.sh --benchmark starts a virtual one).
// Usage: window_bench QuibCleaner.exe|- quibclean.exe [folders [rounds]]
// The folder is scanned once before any timing. Each round then runs the window's and the
// console's work, in turns that alternate which goes first; every figure is the median of
// the rounds with the lowest and highest, and the ratios are taken round by round.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "process_timing.h"
#include "support/program_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quib_driver;

constexpr int kFilesPerFolder = 100;
// 500 folders unless the first argument after the programs asks for another number.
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

struct Figure {
  double seconds = 0;
  size_t peakBytes = 0;
  std::wstring summary;
};

// One kind of run over the rounds.
struct Runs {
  std::vector<double> seconds;
  size_t peakBytes = 0;
  std::wstring summary;
  void Add(const Figure& figure) {
    seconds.push_back(figure.seconds);
    peakBytes = std::max(peakBytes, figure.peakBytes);
    summary = figure.summary;
  }
};

void Print(const char* what, const Runs& runs) {
  const bench::Spread spread = bench::SpreadOf(runs.seconds);
  std::printf("%-40s %7.2f s (%.2f - %.2f) %8.1f us/finding %7.1f MB peak\n", what, spread.median, spread.low,
              spread.high, spread.median * 1e6 / kFindings, double(runs.peakBytes) / 1048576.0);
  if (!runs.summary.empty()) {
    std::string utf8(runs.summary.size() * 3, '\0');
    utf8.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, runs.summary.data(), int(runs.summary.size()), utf8.data(),
                                           int(utf8.size()), nullptr, nullptr)));
    std::printf("    %s", utf8.c_str());
  }
}

// A run of the window: presses the button and waits for the summary.
Figure TimeWindowRun(RunningProgram& program, int button, const wchar_t* summary) {
  const auto start = Clock::now();
  std::wstring shown = program.RunAndWait(button, summary, std::chrono::minutes(30));
  return {std::chrono::duration<double>(Clock::now() - start).count(), bench::PeakMemory(program.process()), shown};
}

// A run of the console front end, its output thrown away; the peak is sampled while it runs.
Figure TimeConsoleRun(const fs::path& exe, const wchar_t* command) {
  const bench::ProcessRun run = bench::RunProcess(exe, std::wstring(command) + L" --items ScanUserTempFile");
  return {run.seconds, run.peakBytes, {}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: window_bench QuibCleaner.exe|- quibclean.exe [folders [rounds]]   (-: the console "
                 "alone)\n");
    return 2;
  }
  if (argc > 3) kFolders = std::max(1, std::atoi(argv[3]));
  const int rounds = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
  kFindings = kFolders * kFilesPerFolder + kFolders + 1;  // files, their folders, the top folder
  const fs::path home = L"C:\\QuibBench";
  fs::remove_all(home);
  fs::create_directories(home);
  const bool window = std::string(argv[1]) != "-";
  if (window) fs::copy_file(bench::FromUnix(argv[1]), home / L"QuibCleaner.exe");
  fs::copy_file(bench::FromUnix(argv[2]), home / L"quibclean.exe");
  TickOnly(home / L"config.ini", {L"ScanUserTempFile"});
  CleanWithoutAsking(home / L"config.ini");
  std::printf("%d files in %d folders of the temporary folder: %d findings; %d rounds\n", kFolders * kFilesPerFolder,
              kFolders, kFindings, rounds);

  MakeJunk();
  TimeConsoleRun(home / L"quibclean.exe", L"scan");  // the tree and the program warm
  Runs windowScan, windowClean, windowOneClick, consoleScan, consoleClean;
  auto runWindow = [&] {
    RunningProgram program;
    if (!program.Start(home / L"QuibCleaner.exe")) return false;
    windowScan.Add(TimeWindowRun(program, IDC_SCAN, kScanSummary));
    windowClean.Add(TimeWindowRun(program, IDC_CLEAN, kCleanSummary));
    MakeJunk();
    windowOneClick.Add(TimeWindowRun(program, IDC_ONE_CLICK, kCleanSummary));
    program.Close(std::chrono::seconds(30));
    MakeJunk();
    return true;
  };
  auto runConsole = [&] {
    consoleScan.Add(TimeConsoleRun(home / L"quibclean.exe", L"scan"));
    consoleClean.Add(TimeConsoleRun(home / L"quibclean.exe", L"clean"));
    MakeJunk();
  };
  for (int round = 0; round < rounds; ++round) {
    if (window && round % 2 == 0 && !runWindow()) return 1;
    runConsole();
    if (window && round % 2 == 1 && !runWindow()) return 1;
  }
  fs::remove_all(Junk());
  fs::remove_all(home);

  Print("console: scan (findings printed)", consoleScan);
  Print("console: one-click clean", consoleClean);
  if (!window) return 0;
  Print("window: scan listing every finding", windowScan);
  Print("window: clean of what the scan listed", windowClean);
  Print("window: one-click clean", windowOneClick);
  std::printf("window / console, round by round: scan ");
  bench::PrintSpread(bench::RatiosOf(windowScan.seconds, consoleScan.seconds));
  std::printf(", one-click clean ");
  bench::PrintSpread(bench::RatiosOf(windowOneClick.seconds, consoleClean.seconds));
  std::printf("\n");
  return 0;
}
