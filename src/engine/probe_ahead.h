// Write probes opened ahead of the scan, on a few threads of their own.
//
// A scan spends nearly all its time in the write probe of each file: one open, a round
// trip to the file system (and under Wine to its server), and the opens of different
// files do not depend on one another. The worker queues the probes of the files it is
// about to account, a bounded number ahead, and goes on walking; it then accounts the
// files one by one, in the order it found them, taking each probe's outcome when it
// comes to that file. Findings, their order, notifications, log and totals are exactly
// those of probing inline: only the opens overlap, and nothing but opening and closing
// happens on the pool's threads. A probe that is never taken (a stop) is closed unused.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/sync.h"

// What the write probe of one file found.
struct ProbeOutcome {
  bool opened = false;
  uint32_t size = 0;                             // from the handle, when it was asked for
  std::unique_ptr<platform::IOpenEntry> handle;  // kept open only when asked to
};

// Opens the file's write probe; its size is read from the handle when wantSize is set,
// and the handle is kept only when keepOpen is.
ProbeOutcome ProbeFile(const std::wstring& path, bool wantSize, bool keepOpen);

class ProbeAhead {
 public:
  // How many threads a scan probes with: twice the machine's cores, at least 2 and at
  // most 4. A probe mostly waits (under Wine on the server, on Windows on the disk and
  // its filters): on two cores, 4 threads scanned 1.6-1.8 times as fast as probing
  // inline, 2 threads 1.4 times; more than 4 gained nothing.
  static size_t ThreadCount();

  ProbeAhead(size_t threads, bool keepOpen);
  // Drops the probes not taken and waits for the threads: none outlives the scan.
  ~ProbeAhead();
  ProbeAhead(const ProbeAhead&) = delete;
  ProbeAhead& operator=(const ProbeAhead&) = delete;

  // Queues the probe of a file; the ticket takes its outcome.
  uint64_t Queue(const std::wstring& path, bool wantSize);
  // Waits for that probe, unless no thread has started it yet: then the caller probes
  // the file itself rather than wait behind the probes queued before it.
  ProbeOutcome Take(uint64_t ticket);

 private:
  struct Job {
    std::wstring path;
    bool wantSize = false;
    bool started = false, done = false;
    ProbeOutcome outcome;
  };
  void Run();

  const bool keepOpen_;
  platform::Lock lock_;
  platform::Condition queued_, finished_;
  std::unordered_map<uint64_t, Job> jobs_;
  std::deque<uint64_t> waiting_;  // tickets no thread has started, oldest first
  uint64_t nextTicket_ = 1;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};
