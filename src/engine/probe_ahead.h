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

#include <chrono>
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
  // How many threads a scan may probe with: twice the machine's cores, at least 2 and at
  // most 4. More than 4 gained nothing where probing ahead pays at all (ProbeTuner).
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

// Whether a scan probes its next files ahead on the pool or inline, chosen by timing both.
// Probing ahead pays where a probe waits (on a disk, on a file system filter, on a server
// with a core of its own); where the probes compete for the same cores as the walk (under
// Wine on two cores, its server's included) the pool costs more than it overlaps, and has
// made a scan twice as slow as probing inline. So the scan times a trial of each way, goes
// on the faster way for a while, and then tries both again, as the tree and the machine's
// load change: never slower than inline by more than a trial's worth.
class ProbeTuner {
 public:
  static constexpr uint32_t kTrialFiles = 128;    // each way, per trial
  static constexpr uint32_t kChosenFiles = 4096;  // on the faster way, before the next trial

  using Clock = std::chrono::steady_clock;
  // With no pool to probe on, every file is probed inline.
  explicit ProbeTuner(bool poolAllowed, Clock::time_point start = Clock::now())
      : poolAllowed_(poolAllowed), started_(start) {}
  // Whether the next file read ahead is queued for the pool.
  bool Ahead() const {
    return poolAllowed_ && (phase_ == Phase::TrialAhead || (phase_ == Phase::Chosen && aheadChosen_));
  }
  // A file has been accounted, at that time: the phase moves on once it has had its files.
  void Counted(Clock::time_point now = Clock::now());
  // The way the last trial chose; false before any.
  bool AheadChosen() const { return aheadChosen_; }

 private:
  enum class Phase { TrialInline, TrialAhead, Chosen };
  bool poolAllowed_;
  Phase phase_ = Phase::TrialInline;
  uint32_t files_ = 0;  // accounted in this phase
  Clock::time_point started_;
  Clock::duration inlineTime_{};
  bool aheadChosen_ = false;
};
