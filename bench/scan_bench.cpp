// Files per second of the file engine over a synthetic tree, against the floor of a
// bare find-file walk of the same tree: a ScanPath scan (one write probe per file),
// probing inline and probing ahead, against the single-threaded walk with the probe; a
// one-click scan that deletes every entry as it is reported; and the clean of a scan's
// findings, one checked deletion each.
// Usage: scan_bench [files [rounds]]
//        scan_bench --process quibclean.exe walk_probe.exe [files[,files...] [rounds]]   (Windows only)
// The tree is walked once before any timing, so that every variant finds it as warm. The
// variants then take turns, round by round, each round in another order, and each is
// reported as its median with the lowest and highest of its rounds; a ratio is taken in
// each round and reported the same way. Under Wine runs vary by up to 30 %: it is the
// spread that says whether a difference is one.
// With --process, quibclean.exe scan of the temporary folder and walk_probe.exe of the
// same folder, on one thread and on the scan's probing threads, run as whole processes,
// alternated, as a user would run them, on a tree of each size given, the sizes alternated
// too.
// Natively it runs on the in-memory platform, under Wine on the real file system.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bare_walk.h"
#include "bench_figures.h"
#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "engine/probe_ahead.h"
#include "platform/text.h"

#ifdef _WIN32
#include <filesystem>

#include "platform/win32/win32_platform.h"
#include "process_timing.h"
#else
#include "platform/memory/memory_platform.h"
#endif

namespace {

constexpr int kTopFolders = 20, kSubFolders = 10;

struct BenchCleaner : ICleanerBase {
  void Scan() override {}
};

// What a scan listed, in order: each finding's path and size.
std::vector<std::pair<std::wstring, uint64_t>> Found(const ICleanerBase& cleaner) {
  std::vector<std::pair<std::wstring, uint64_t>> found;
  for (const Finding& finding : cleaner.findings) found.emplace_back(finding.path, finding.bytes);
  return found;
}

// The synthetic tree: kTopFolders folders of kSubFolders folders, the files spread evenly.
struct Tree {
  std::wstring root;
  int perFolder = 1;
  int Files() const { return perFolder * kTopFolders * kSubFolders; }
  size_t Entries() const { return size_t(Files()) + kTopFolders * (kSubFolders + 1); }
};

#ifndef _WIN32
platform::memory::MemoryPlatform* g_memory = nullptr;
#endif

void MakeTree(const Tree& tree) {
  for (int t = 0; t < kTopFolders; ++t)
    for (int s = 0; s < kSubFolders; ++s) {
      const std::wstring folder = tree.root + L"\\top" + std::to_wstring(t) + L"\\sub" + std::to_wstring(s);
#ifdef _WIN32
      std::filesystem::create_directories(folder);
#endif
      for (int f = 0; f < tree.perFolder; ++f) {
        const std::wstring file = folder + L"\\junk" + std::to_wstring(f) + L".tmp";
#ifdef _WIN32
        std::ofstream(std::filesystem::path(file)) << "0123456789";
#else
        g_memory->files.AddFile(file, 10);
#endif
      }
    }
}

void PrintRate(const char* what, int files, const bench::Spread& seconds) {
  std::printf("  %-20s %9.0f files/s (%.0f - %.0f)", what, files / seconds.median, files / seconds.high,
              files / seconds.low);
}
void PrintRatio(const char* what, const bench::Spread& ratio) {
  std::printf("   %s ", what);
  bench::PrintSpread(ratio);
  std::printf("\n");
}

#ifdef _WIN32
// quibclean.exe scan of the temporary folder against walk_probe.exe of it, whole processes,
// for each tree size in turn: walk_probe on one thread (the floor the scan must beat) and
// on the scan's number of probing threads (what the machine makes of probing on threads,
// with none of the scan's own work). A round runs the three programs on every size, the
// sizes and the programs each round in the other order, and only the tree in hand lies in
// the temporary folder (the others wait outside it), so that the sizes are compared in the
// same minutes of the machine rather than in runs of their own.
int CompareProcesses(const std::filesystem::path& quibclean, const std::filesystem::path& walkProbe,
                     const std::vector<int>& sizes, int rounds) {
  namespace fs = std::filesystem;
  const fs::path home = L"C:\\QuibBench";
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy_file(quibclean, home / L"quibclean.exe");
  fs::copy_file(walkProbe, home / L"walk_probe.exe");
  const std::wstring temp = platform::System().TempPath();
  const std::wstring walkFolder = temp.back() == L'\\' ? temp.substr(0, temp.size() - 1) : temp;
  const size_t threads = ProbeAhead::ThreadCount();
  enum Program { kScan, kWalk, kParallelWalk, kPrograms };
  const char* const kNames[kPrograms] = {"quibclean scan", "walk_probe", "walk_probe, threads"};
  const std::pair<const wchar_t*, std::wstring> kCommands[kPrograms] = {
      {L"quibclean.exe", L"scan --quiet --items ScanUserTempFile"},
      {L"walk_probe.exe", L"\"" + walkFolder + L"\""},
      {L"walk_probe.exe", L"\"" + walkFolder + L"\" " + std::to_wstring(threads)}};
  struct Size {
    Tree tree;
    fs::path waiting;                        // where the tree lies while another is timed
    std::vector<double> seconds[kPrograms];  // a round each
    size_t scanPeak = 0;
  };
  std::vector<Size> timed;
  for (const int files : sizes) {
    Size& size = timed.emplace_back();
    size.tree = {temp + L"quib-bench", std::max(1, files / (kTopFolders * kSubFolders))};
    size.waiting = home / (L"waiting" + std::to_wstring(timed.size()));
    MakeTree(size.tree);
    fs::rename(fs::path(size.tree.root), size.waiting);
  }
  bool ran = true;
  for (int round = -1; round < rounds && ran; ++round) {  // round -1: the trees and the programs warm
    const bool reversed = round % 2 != 0;
    for (size_t turn = 0; turn < timed.size() && ran; ++turn) {
      Size& size = timed[reversed ? timed.size() - 1 - turn : turn];
      fs::rename(size.waiting, fs::path(size.tree.root));
      for (int step = 0; step < kPrograms && ran; ++step) {
        const int program = reversed ? kPrograms - 1 - step : step;
        const auto& [exe, arguments] = kCommands[program];
        const bench::ProcessRun run = bench::RunProcess(home / exe, arguments);
        ran = run.started && run.exitCode == 0;
        if (!ran) {
          std::printf("%s did not run to its end (exit %lu)\n", kNames[program], run.exitCode);
        } else if (round >= 0) {
          size.seconds[program].push_back(run.seconds);
          if (program == kScan) size.scanPeak = std::max(size.scanPeak, run.peakBytes);
        }
      }
      fs::rename(fs::path(size.tree.root), size.waiting);
    }
  }
  fs::remove_all(home);
  if (!ran) return 1;
  std::printf(
      "whole processes on the Win32 file system: quibclean scan of the temporary folder, walk_probe of it "
      "on one thread and on %zu; each tree in turn; medians of %d rounds (lowest - highest)\n",
      threads, rounds);
  for (const Size& size : timed) {
    const int files = size.tree.Files();
    std::printf("  %d files in %d folders\n", files, kTopFolders * (kSubFolders + 1));
    for (int program = 0; program < kPrograms; ++program) {
      const bench::Spread spread = bench::SpreadOf(size.seconds[program]);
      std::printf("    %-20s %8.3f s (%.3f - %.3f)  %6.1f us/file", kNames[program], spread.median, spread.low,
                  spread.high, spread.median * 1e6 / files);
      if (program == kScan) std::printf("  peak %.1f MB", double(size.scanPeak) / 1048576.0);
      std::printf("\n");
    }
    PrintRatio("  quibclean scan / walk_probe", bench::RatiosOf(size.seconds[kScan], size.seconds[kWalk]));
    PrintRatio("  quibclean scan / walk_probe, threads",
               bench::RatiosOf(size.seconds[kScan], size.seconds[kParallelWalk]));
  }
  // The time a file at each size against the largest size's, round by round: quibclean's,
  // and the threaded walk's beside it, which has the machine's share of it and nothing else.
  const Size& largest = *std::max_element(timed.begin(), timed.end(),
                                          [](const Size& a, const Size& b) { return a.tree.Files() < b.tree.Files(); });
  for (const Size& size : timed) {
    if (&size == &largest) continue;
    for (const Program program : {kScan, kParallelWalk}) {
      std::vector<double> perFile;
      for (size_t round = 0; round < size.seconds[program].size(); ++round)
        perFile.push_back(size.seconds[program][round] / size.tree.Files() /
                          (largest.seconds[program][round] / largest.tree.Files()));
      char what[128];
      std::snprintf(what, sizeof(what), "%s a file, %d files / %d files", kNames[program], size.tree.Files(),
                    largest.tree.Files());
      PrintRatio(what, bench::SpreadOf(perFile));
    }
  }
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--process") == 0) {
#ifdef _WIN32
    std::vector<int> sizes;
    for (std::string list = argc > 4 ? argv[4] : "20000"; !list.empty();) {
      const size_t comma = list.find(',');
      sizes.push_back(std::atoi(list.substr(0, comma).c_str()));
      list = comma == std::string::npos ? "" : list.substr(comma + 1);
    }
    if (argc < 4 || std::any_of(sizes.begin(), sizes.end(), [](int files) { return files <= 0; })) {
      std::fprintf(stderr, "usage: scan_bench --process quibclean.exe walk_probe.exe [files[,files...] [rounds]]\n");
      return 2;
    }
    platform::win32::Win32Platform system;
    return CompareProcesses(bench::FromUnix(argv[2]), bench::FromUnix(argv[3]), sizes,
                            std::max(1, argc > 5 ? std::atoi(argv[5]) : 5));
#else
    std::fprintf(stderr, "scan_bench: --process runs only on Windows (under Wine)\n");
    return 2;
#endif
  }
  const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 9);

#ifdef _WIN32
  platform::win32::Win32Platform system;
  Tree tree{platform::System().TempPath() + L"quib-bench", std::max(1, files / (kTopFolders * kSubFolders))};
  const char* where = "Win32 file system";
#else
  platform::memory::MemoryPlatform system;
  g_memory = &system;
  Tree tree{L"C:\\Users\\user\\AppData\\Local\\Temp\\quib-bench", std::max(1, files / (kTopFolders * kSubFolders))};
  const char* where = "in-memory platform";
#endif
  const int total = tree.Files();

  BenchCleaner cleaner;
  cleaner.title = L"用户临时文件";
  const std::wstring pattern = tree.root + L"\\*.*";
  MakeTree(tree);
  CCleanLog log;
  log.Open(tree.root + L"-log");
  RunContext context;
  context.log = &log;
  cleaner.run = &context;

  // Warm: the tree read once, probes and all, before anything is timed.
  bench::BareWalk(pattern, true);
  std::vector<double> walkTimes, probeTimes, inlineTimes, aheadTimes;
  size_t walked = 0, scanned = 0;
  std::vector<std::pair<std::wstring, uint64_t>> inlineFound;
  // The single-threaded floor, the engine probing each file on its worker, and probing
  // ahead on its threads: the same findings in the same order, or the benchmark fails.
  enum Variant { kWalk, kProbe, kInline, kAhead, kVariants };
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kVariants; ++turn) {
      const auto variant = Variant((round + turn) % kVariants);
      switch (variant) {
        case kWalk:
          walkTimes.push_back(bench::Seconds([&] { walked = bench::BareWalk(pattern, false); }));
          break;
        case kProbe:
          probeTimes.push_back(bench::Seconds([&] { bench::BareWalk(pattern, true); }));
          break;
        case kInline:
        case kAhead: {
          const bool ahead = variant == kAhead;
          cleaner.ResetCounters();
          cleaner.probeThreads = ahead ? ProbeAhead::ThreadCount() : 0;
          // Each scan a run of its own, its threads made and ended in it, as a run of one
          // large folder's are; a run of many keeps them from one folder to the next.
          (ahead ? aheadTimes : inlineTimes).push_back(bench::Seconds([&] {
            cleaner.ScanPath(pattern);
            context.probes.reset();
          }));
          if (inlineFound.empty()) {
            inlineFound = Found(cleaner);
          } else if (Found(cleaner) != inlineFound) {
            std::printf("the scans probing ahead and probing inline listed other findings\n");
            return 1;
          }
          scanned = cleaner.findings.size();
          break;
        }
        case kVariants:
          break;
      }
    }
  }
  cleaner.ResetCounters();
  cleaner.deleteAsFound = true;
  const double deleteSeconds = bench::Seconds([&] { cleaner.ScanPath(pattern); });
  const size_t deleted = size_t(cleaner.cleaned.files + cleaner.cleaned.folders);

  MakeTree(tree);
  cleaner.ResetCounters();
  cleaner.deleteAsFound = false;
  cleaner.ScanPath(pattern);
  const double cleanSeconds = bench::Seconds([&] {
    for (Finding& finding : cleaner.findings) cleaner.DeleteEntry(finding);
  });
  const size_t cleaned = size_t(cleaner.cleaned.files + cleaner.cleaned.folders);
  log.Close();
#ifdef _WIN32
  std::filesystem::remove_all(std::filesystem::path(tree.root));
  std::filesystem::remove(std::filesystem::path(tree.root + L"-log"));
#endif

  const bench::Spread walk = bench::SpreadOf(walkTimes), probe = bench::SpreadOf(probeTimes),
                      inlined = bench::SpreadOf(inlineTimes), ahead = bench::SpreadOf(aheadTimes);
  std::printf(
      "file engine benchmark on the %s: %d files in %d folders, %d rounds, the variants alternated; "
      "medians (slowest - fastest), ratios per round\n",
      where, total, kTopFolders * (kSubFolders + 1), rounds);
  PrintRate("bare find walk", total, walk);
  std::printf("  (%zu entries)\n", walked);
  PrintRate("walk + write probe", total, probe);
  PrintRatio("walk+probe / walk", bench::RatiosOf(probeTimes, walkTimes));
  PrintRate("scan, probe inline", total, inlined);
  PrintRatio("/ walk+probe", bench::RatiosOf(inlineTimes, probeTimes));
  PrintRate("ScanPath scan", total, ahead);
  PrintRatio("/ walk+probe", bench::RatiosOf(aheadTimes, probeTimes));
  std::printf("  %zu probing threads, %zu entries listed", ProbeAhead::ThreadCount(), scanned);
  PrintRatio("  scan / probe inline", bench::RatiosOf(aheadTimes, inlineTimes));
  std::printf("  one-click delete     %9.0f files/s (%zu entries deleted)   delete/walk %.2f\n", total / deleteSeconds,
              deleted, deleteSeconds / walk.median);
  std::printf("  clean of the scan    %9.0f files/s (%zu entries deleted)   clean/walk  %.2f\n", total / cleanSeconds,
              cleaned, cleanSeconds / walk.median);
  const size_t expected = tree.Entries();
  if (scanned != expected || deleted != expected || cleaned != expected) {
    std::printf("unexpected counts: %zu entries expected\n", expected);
    return 1;
  }
  return 0;
}
