#include "engine/probe_ahead.h"

#include <algorithm>

ProbeOutcome ProbeFile(const std::wstring& path, bool wantSize, bool keepOpen) {
  ProbeOutcome outcome;
  outcome.handle = platform::Files().OpenEntry(path, platform::EntryKind::File, platform::OpenMode::ProbingWrite);
  outcome.opened = outcome.handle != nullptr;
  if (outcome.opened && wantSize) outcome.size = outcome.handle->Size();
  if (!keepOpen) outcome.handle.reset();
  return outcome;
}

size_t ProbeAhead::ThreadCount() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4); }

ProbeAhead::ProbeAhead(size_t threads) {
  for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i) threads_.emplace_back(&ProbeAhead::Run, this);
}

ProbeAhead::~ProbeAhead() {
  {
    std::lock_guard<platform::Lock> lock(lock_);
    closing_ = true;
    waiting_.clear();
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // The outcomes not taken close their handles here, on the worker.
}

uint64_t ProbeAhead::Queue(const std::wstring& path, bool wantSize, bool keepOpen) {
  uint64_t ticket;
  {
    std::lock_guard<platform::Lock> lock(lock_);
    ticket = nextTicket_++;
    Job& job = jobs_[ticket];
    job.path = path;
    job.wantSize = wantSize;
    job.keepOpen = keepOpen;
    waiting_.push_back(ticket);
  }
  queued_.notify_one();
  return ticket;
}

void ProbeAhead::DropUntaken() {
  std::unordered_map<uint64_t, Job> dropped;
  {
    std::unique_lock<platform::Lock> lock(lock_);
    waiting_.clear();
    // A probe under way finishes first: its thread writes the outcome into its job.
    finished_.wait(lock, [&] {
      return std::all_of(jobs_.begin(), jobs_.end(),
                         [](const auto& job) { return job.second.done || !job.second.started; });
    });
    dropped.swap(jobs_);
  }
  // Their handles close here, on the caller, with the lock let go.
}

ProbeOutcome ProbeAhead::Take(uint64_t ticket) {
  std::unique_lock<platform::Lock> lock(lock_);
  auto it = jobs_.find(ticket);
  if (it == jobs_.end()) return ProbeOutcome();
  if (!it->second.started) {
    const Job job = std::move(it->second);
    jobs_.erase(it);
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
    lock.unlock();
    return ProbeFile(job.path, job.wantSize, job.keepOpen);
  }
  finished_.wait(lock, [&] { return it->second.done; });
  ProbeOutcome outcome = std::move(it->second.outcome);
  jobs_.erase(it);
  return outcome;
}

void ProbeAhead::Run() {
  std::unique_lock<platform::Lock> lock(lock_);
  for (;;) {
    queued_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
    if (closing_) return;
    const uint64_t ticket = waiting_.front();
    waiting_.pop_front();
    Job& job = jobs_[ticket];  // stays put while the lock is let go: Take and DropUntaken erase it once done
    job.started = true;
    const std::wstring path = job.path;
    const bool wantSize = job.wantSize, keepOpen = job.keepOpen;
    lock.unlock();
    ProbeOutcome outcome = ProbeFile(path, wantSize, keepOpen);
    lock.lock();
    job.outcome = std::move(outcome);
    job.done = true;
    finished_.notify_all();
  }
}

ProbeTuner::Way ProbeTuner::Next() {
  using Timed = Way::Timed;
  if (!poolAllowed_) return {};
  const uint32_t index = read_++;
  switch (phase_) {
    case Phase::LeadIn:
      if (read_ == kLeadInFiles) Enter(Phase::TrialAhead);
      return {};
    case Phase::TrialAhead:
      if (read_ == kTrialFiles) Enter(Phase::TrialInline);
      return {true, index >= kOverlapFiles ? Timed::Trial : Timed::No};
    case Phase::TrialInline:
      if (read_ == kTrialFiles) Enter(Phase::Deciding);
      return {false, index < kTimedFiles ? Timed::Trial : Timed::No};
    case Phase::Deciding:
      return {true, Timed::No};
    case Phase::Chosen:
      if (read_ == kChosenFiles) Enter(Phase::TrialAhead);
      return {aheadChosen_, readThisWay_++ >= kOverlapFiles ? Timed::Chosen : Timed::No};
  }
  return {};
}

void ProbeTuner::Enter(Phase phase) {
  phase_ = phase;
  read_ = 0;
  readThisWay_ = 0;
  stretch_ = {};
  stretchFiles_ = 0;
}

void ProbeTuner::Counted(Way way, Clock::time_point now) {
  const Clock::duration took = now - lastCounted_;
  lastCounted_ = now;
  switch (way.timed) {
    case Way::Timed::No:
      return;
    case Way::Timed::Chosen:
      // Files read before a trial began, or before the way last changed, are left out;
      // otherwise each stretch of kTimedFiles is set against the other way's last time.
      if (phase_ != Phase::Chosen || way.ahead != aheadChosen_) return;
      stretch_ += took;
      if (++stretchFiles_ < kTimedFiles) return;
      if (stretch_ > notChosen_) {
        // The other way, without a trial: this stretch has just timed the way it leaves.
        aheadChosen_ = !aheadChosen_;
        notChosen_ = stretch_;
        readThisWay_ = 0;
      }
      stretch_ = {};
      stretchFiles_ = 0;
      return;
    case Way::Timed::Trial:
      if (phase_ == Phase::Chosen) return;  // read before an inline trial ended early
      (way.ahead ? timedAhead_ : timedInline_) += took;
      if (way.ahead) return;
      ++countedInline_;
      // The inline trial ends as soon as it cannot win: its files so far have taken longer
      // than all the ahead trial's. Inline is then timed as if over kTimedFiles.
      if (countedInline_ < kTimedFiles && timedInline_ <= timedAhead_) return;
      aheadChosen_ = timedAhead_ < timedInline_;
      notChosen_ = aheadChosen_ ? timedInline_ * kTimedFiles / countedInline_ : timedAhead_;
      timedInline_ = timedAhead_ = {};
      countedInline_ = 0;
      Enter(Phase::Chosen);
      return;
  }
}
