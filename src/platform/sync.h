// A lock and a condition for the threads of the portable core.
//
// On Windows they are the system's slim reader/writer lock and condition variable. The
// C++ library's (winpthreads) wait on kernel objects: under Wine every contended lock,
// wait and wake is a round trip to the server, the very thing the scan's probing threads
// compete for (the scan went from 0.56 to 0.48 of the walk with the probe). Elsewhere
// they are the C++ library's.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

#ifdef _WIN32
class Lock {
 public:
  void lock();
  void unlock();

 private:
  friend class Condition;
  void* srw_ = nullptr;  // an SRWLOCK: all zero is unlocked
};

class Condition {
 public:
  template <typename Ready>
  void wait(std::unique_lock<Lock>& lock, Ready ready) {
    while (!ready()) Wait(*lock.mutex(), kForever);
  }
  // Waits until ready() or the timeout has passed; what ready() then says.
  template <typename Ready>
  bool wait_for(std::unique_lock<Lock>& lock, std::chrono::milliseconds timeout, Ready ready) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      Wait(*lock.mutex(), uint32_t(std::min<int64_t>(left.count(), kForever - 1)));
    }
    return true;
  }
  void notify_one();
  void notify_all();

 private:
  static constexpr uint32_t kForever = 0xFFFFFFFF;  // INFINITE
  void Wait(Lock& lock, uint32_t milliseconds);
  void* condition_ = nullptr;  // a CONDITION_VARIABLE: all zero is initialised
};
#else
using Lock = std::mutex;
using Condition = std::condition_variable;
#endif

}  // namespace platform
