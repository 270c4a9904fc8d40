// Files per second of the file engine over a synthetic tree, against the floor of a
// bare find-file walk of the same tree: a ScanPath scan (one write probe per file),
// probing inline and probing ahead, against the single-threaded walk with the probe; a
// one-click scan that deletes every entry as it is reported; and the clean of a scan's
// findings, one checked deletion each.
// Usage: scan_bench [files [rounds]]. The walks and the scans are run `rounds` times,
// alternated, and their medians compared: runs under Wine vary by up to 30 %.
// Natively it runs on the in-memory platform, under Wine on the real file system.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clean_log.h"
#include "engine/cleaner_base.h"
#include "platform/text.h"

#ifdef _WIN32
#include <filesystem>

#include "platform/win32/win32_platform.h"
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

// The same walk as the engine's, without the engine: with probe set, each file also
// gets the one write probe that a scan cannot do without.
size_t BareWalk(const std::wstring& pattern, bool probe) {
  size_t count = 0;
  auto find = platform::Files().FindFirst(pattern);
  if (!find) return 0;
  do {
    const platform::FindEntry& e = find->Entry();
    if (e.isDots) continue;
    ++count;
    if (e.isFolder)
      count += BareWalk(e.fullPath + L"\\*.*", probe);
    else if (probe)
      platform::Files().OpenEntry(e.fullPath, platform::EntryKind::File, platform::OpenMode::ProbingWrite);
  } while (find->Next());
  return count;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
  const int perFolder = std::max(1, files / (kTopFolders * kSubFolders));
  const int total = perFolder * kTopFolders * kSubFolders;

#ifdef _WIN32
  platform::win32::Win32Platform system;
  const std::wstring root = platform::System().TempPath() + L"quib-bench";
  auto makeTree = [&] {
    for (int t = 0; t < kTopFolders; ++t)
      for (int s = 0; s < kSubFolders; ++s) {
        const std::filesystem::path folder =
            std::filesystem::path(root) / (L"top" + std::to_wstring(t)) / (L"sub" + std::to_wstring(s));
        std::filesystem::create_directories(folder);
        for (int f = 0; f < perFolder; ++f)
          std::ofstream(folder / (L"junk" + std::to_wstring(f) + L".tmp")) << "0123456789";
      }
  };
  const char* where = "Win32 file system";
#else
  platform::memory::MemoryPlatform system;
  const std::wstring root = L"C:\\Users\\user\\AppData\\Local\\Temp\\quib-bench";
  auto makeTree = [&] {
    for (int t = 0; t < kTopFolders; ++t)
      for (int s = 0; s < kSubFolders; ++s) {
        const std::wstring folder = root + L"\\top" + std::to_wstring(t) + L"\\sub" + std::to_wstring(s);
        for (int f = 0; f < perFolder; ++f) system.files.AddFile(folder + L"\\junk" + std::to_wstring(f) + L".tmp", 10);
      }
  };
  const char* where = "in-memory platform";
#endif

  BenchCleaner cleaner;
  cleaner.title = L"用户临时文件";
  const std::wstring pattern = root + L"\\*.*";
  makeTree();
  CCleanLog log;
  log.Open(root + L"-log");
  RunContext context;
  context.log = &log;
  cleaner.run = &context;

  size_t walked = 0;
  const double walkSeconds = Seconds([&] { walked = BareWalk(pattern, false); });
  // The single-threaded floor, then the engine probing each file on its worker, then
  // ahead on its threads: the same findings in the same order, or the benchmark fails.
  std::vector<double> probeTimes, inlineTimes, aheadTimes;
  size_t scanned = 0;
  for (int round = 0; round < rounds; ++round) {
    probeTimes.push_back(Seconds([&] { BareWalk(pattern, true); }));
    std::vector<std::pair<std::wstring, uint64_t>> inlineFound;
    for (const size_t threads : {size_t(0), ProbeAhead::ThreadCount()}) {
      cleaner.ResetCounters();
      cleaner.probeThreads = threads;
      (threads ? aheadTimes : inlineTimes).push_back(Seconds([&] { cleaner.ScanPath(pattern); }));
      if (!threads) {
        inlineFound = Found(cleaner);
      } else if (Found(cleaner) != inlineFound) {
        std::printf("the scan probing ahead listed other findings than the scan probing inline\n");
        return 1;
      }
    }
    scanned = cleaner.findings.size();
  }
  const double probeSeconds = Median(probeTimes), inlineSeconds = Median(inlineTimes), scanSeconds = Median(aheadTimes);
  cleaner.ResetCounters();
  cleaner.deleteAsFound = true;
  const double deleteSeconds = Seconds([&] { cleaner.ScanPath(pattern); });
  const size_t deleted = size_t(cleaner.cleaned.files + cleaner.cleaned.folders);

  makeTree();
  cleaner.ResetCounters();
  cleaner.deleteAsFound = false;
  cleaner.ScanPath(pattern);
  const double cleanSeconds = Seconds([&] {
    for (Finding& finding : cleaner.findings) cleaner.DeleteEntry(finding);
  });
  const size_t cleaned = size_t(cleaner.cleaned.files + cleaner.cleaned.folders);
  log.Close();
#ifdef _WIN32
  std::filesystem::remove_all(std::filesystem::path(root));
  std::filesystem::remove(std::filesystem::path(root + L"-log"));
#endif

  const double walkRate = total / walkSeconds, probeRate = total / probeSeconds, scanRate = total / scanSeconds,
               deleteRate = total / deleteSeconds, cleanRate = total / cleanSeconds;
  std::printf("file engine benchmark on the %s: %d files in %d folders, medians of %d rounds\n", where, total,
              kTopFolders * (kSubFolders + 1), rounds);
  std::printf("  bare find walk      %10.0f files/s  (%zu entries)\n", walkRate, walked);
  std::printf("  walk + write probe  %10.0f files/s                         probe/floor  %.2f\n", probeRate,
              probeSeconds / walkSeconds);
  std::printf("  scan, probe inline  %10.0f files/s                         /walk+probe  %.2f\n", total / inlineSeconds,
              inlineSeconds / probeSeconds);
  std::printf("  ScanPath scan       %10.0f files/s  (%zu entries listed)  /walk+probe  %.2f  (%zu probing threads)\n",
              scanRate, scanned, scanSeconds / probeSeconds, ProbeAhead::ThreadCount());
  std::printf("  one-click delete    %10.0f files/s  (%zu entries deleted) delete/floor %.2f\n", deleteRate, deleted,
              deleteSeconds / walkSeconds);
  std::printf("  clean of the scan   %10.0f files/s  (%zu entries deleted) clean/floor  %.2f\n", cleanRate, cleaned,
              cleanSeconds / walkSeconds);
  const size_t expected = size_t(total) + kTopFolders * (kSubFolders + 1);
  if (scanned != expected || deleted != expected || cleaned != expected) {
    std::printf("unexpected counts: %zu entries expected\n", expected);
    return 1;
  }
  return 0;
}
