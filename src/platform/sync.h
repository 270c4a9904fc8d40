// A lock and a condition for the threads of the portable core.
//
// On Windows they are the system's slim reader/writer lock and condition variable. The
// C++ library's (winpthreads) wait on kernel objects: under Wine every contended lock,
// wait and wake is a round trip to the server, the very thing the scan's probing threads
// compete for (the scan went from 0.56 to 0.48 of the walk with the probe). Elsewhere
// they are the C++ library's.
#pragma once

#include <condition_variable>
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
    while (!ready()) Wait(*lock.mutex());
  }
  void notify_one();
  void notify_all();

 private:
  void Wait(Lock& lock);
  void* condition_ = nullptr;  // a CONDITION_VARIABLE: all zero is initialised
};
#else
using Lock = std::mutex;
using Condition = std::condition_variable;
#endif

}  // namespace platform
