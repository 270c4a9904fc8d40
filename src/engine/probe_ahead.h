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
//
// A run keeps one pool from its first file probed ahead to its end (RunContext::probes),
// not one per folder pattern: under Wine a scan's probes ahead have cost two to three
// times as much in its first few thousand files as later, and a scan of every item reads
// many large folders; with one pool a run, such a scan took about 0.9 of the time.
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
  // How many threads a scan may probe with: one a core, at least 2 and at most 4. Under
  // Wine on two cores, where a probe is work for a core rather than a wait, 2 threads
  // scanned 20,000 files in 1.3-1.6 s and 4 in 2.3-2.6 s; more than 4 gained nothing
  // where probing ahead pays at all (ProbeTuner).
  static size_t ThreadCount();

  explicit ProbeAhead(size_t threads);
  // Drops the probes not taken and waits for the threads: none outlives the run.
  ~ProbeAhead();
  ProbeAhead(const ProbeAhead&) = delete;
  ProbeAhead& operator=(const ProbeAhead&) = delete;

  // Queues the probe of a file (ProbeFile); the ticket takes its outcome.
  uint64_t Queue(const std::wstring& path, bool wantSize, bool keepOpen);
  // Waits for that probe, unless no thread has started it yet: then the caller probes
  // the file itself rather than wait behind the probes queued before it. A dropped
  // probe's ticket takes an outcome that did not open.
  ProbeOutcome Take(uint64_t ticket);
  // Closes every probe not taken, once those under way have ended (a scan that stopped
  // part-way leaves some, and in a one-click run they hold their files open); the
  // threads stay for the run's next scan.
  void DropUntaken();

 private:
  struct Job {
    std::wstring path;
    bool wantSize = false, keepOpen = false;
    bool started = false, done = false;
    ProbeOutcome outcome;
  };
  void Run();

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
// Wine on two cores, its server's included) the pool can cost more than it overlaps, and
// has made a scan twice as slow as probing inline. Which is faster also changes as the
// scan goes: under Wine a probe inline costs a seventh as much while the scan shares a core
// with the server as when the two are on different cores, and the system moves them. So
// the scan times a trial of each way and goes on the faster way, timing it as it goes; it
// changes to the other way once the chosen one has become slower than the other was, and
// tries both again after a while. Inline is usually the slower, and a trial of it ends as
// soon as it cannot win.
//
// The first kLeadInFiles files of a scan are probed inline, untimed, and only a scan that
// goes on past them uses the pool: most folders a scan lists hold a few files, and a run
// whose folders are all small never starts its threads. Starting two and joining them
// costs more than probing ahead can save on a few files (under Wine 2.1-2.4 ms, where a
// probe inline costs about 0.15 ms).
//
// A trial probes ahead first. A scan that began with inline probes found them fast, before
// the pool had ever run, and chose them; the pool's first run had ended that spell, and
// inline was slower from its first stretch on.
//
// The way is chosen as a file is read, a few entries before it is accounted, so each file
// carries the way it was read with (Way) and is timed by that, not by when it is
// accounted. A file's time is the time between the accounting of the file before it and
// its own. The files whose probes overlapped the other way's are left out: the first files
// read ahead after inline ones, probed before their turn came, and the inline files
// accounted while the pool probes the next way's.
class ProbeTuner {
 public:
  static constexpr uint32_t kLeadInFiles = 32;                          // inline before the first trial
  static constexpr uint32_t kTrialFiles = 128;                          // read each way, per trial
  static constexpr uint32_t kOverlapFiles = 32;                         // at least the files a scan reads ahead
  static constexpr uint32_t kTimedFiles = kTrialFiles - kOverlapFiles;  // timed each way, and per stretch
  static constexpr uint32_t kChosenFiles = 4096;                        // read after a trial, before the next

  using Clock = std::chrono::steady_clock;
  // How one file is probed, and what its time counts in.
  struct Way {
    enum class Timed { No, Trial, Chosen };
    bool ahead = false;
    Timed timed = Timed::No;
  };
  // With no pool to probe on, every file is probed inline.
  explicit ProbeTuner(bool poolAllowed, Clock::time_point start = Clock::now())
      : poolAllowed_(poolAllowed), lastCounted_(start) {}
  // The way of the next file read.
  Way Next();
  // A file read with that way has been accounted, at that time.
  void Counted(Way way, Clock::time_point now = Clock::now());

 private:
  // Deciding: the inline trial has been read, not yet accounted; reading goes on ahead.
  enum class Phase { LeadIn, TrialAhead, TrialInline, Deciding, Chosen };
  void Enter(Phase phase);
  bool poolAllowed_;
  Phase phase_ = Phase::LeadIn;
  uint32_t read_ = 0;         // files read in this phase
  uint32_t readThisWay_ = 0;  // files read since the chosen way last changed
  Clock::time_point lastCounted_;
  Clock::duration timedInline_{}, timedAhead_{};  // of this trial
  uint32_t countedInline_ = 0;                    // timed files of the inline trial accounted
  bool aheadChosen_ = false;
  Clock::duration notChosen_{};  // the way not chosen, over kTimedFiles, as last timed
  Clock::duration stretch_{};    // the chosen way's, over the files of this stretch so far
  uint32_t stretchFiles_ = 0;
};
