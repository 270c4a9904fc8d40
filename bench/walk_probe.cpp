// The floors quibclean.exe's scan is timed against, as programs of their own: a walk of a
// folder's tree that write-probes every file, as the scan must, with nothing else; on one
// thread, or with the probes handed to a few threads as the walk finds the files, at most
// as many waiting as the scan reads ahead. The second has none of the scan's own work (its
// choice between the two ways, its findings, its output), so what the machine does to
// probing on threads shows in it as well: scan_bench --process sets quibclean's cost a
// file at each tree size against it.
// Usage: walk_probe FOLDER [THREADS]
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bare_walk.h"
#include "platform/sync.h"
#include "platform/win32/win32_platform.h"

namespace {

constexpr size_t kWaitingAtMost = 32;  // the scan's own read-ahead

class ParallelProbes {
 public:
  explicit ParallelProbes(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back(&ParallelProbes::Run, this);
  }
  ~ParallelProbes() {
    {
      std::lock_guard<platform::Lock> lock(lock_);
      walked_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  void Queue(std::wstring path) {
    {
      std::unique_lock<platform::Lock> lock(lock_);
      taken_.wait(lock, [&] { return waiting_.size() < kWaitingAtMost; });
      waiting_.push_back(std::move(path));
    }
    queued_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::wstring path;
      {
        std::unique_lock<platform::Lock> lock(lock_);
        queued_.wait(lock, [&] { return walked_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        path = std::move(waiting_.front());
        waiting_.pop_front();
      }
      taken_.notify_one();
      platform::Files().OpenEntry(path, platform::EntryKind::File, platform::OpenMode::ProbingWrite);
    }
  }

  platform::Lock lock_;
  platform::Condition queued_, taken_;
  std::deque<std::wstring> waiting_;
  bool walked_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int threads = argc == 3 ? _wtoi(argv[2]) : 0;
  if (argc < 2 || argc > 3 || (argc == 3 && threads <= 0)) {
    std::fprintf(stderr, "usage: walk_probe FOLDER [THREADS]\n");
    return 2;
  }
  platform::win32::Win32Platform system;
  const std::wstring pattern = std::wstring(argv[1]) + L"\\*.*";
  size_t entries = 0;
  if (threads == 0) {
    entries = bench::BareWalk(pattern, true);
  } else {
    ParallelProbes probes(threads);
    entries = bench::WalkTree(pattern, [&probes](const std::wstring& path) { probes.Queue(path); });
  }
  std::printf("%zu entries\n", entries);
  return 0;
}
