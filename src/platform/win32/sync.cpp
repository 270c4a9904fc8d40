/*
 * Backs Lock and Condition with the system's slim lock and condition variable. Each pointer-sized
 * field is used in place as the system object, and its all-zero start is a ready state, so no
 * setup or teardown call is needed.
 */
#include "platform/sync.h"

#include <windows.h>

namespace platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

void Lock::lock() { AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&srw_)); }

void Lock::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&srw_)); }

static_assert(INFINITE == 0xFFFFFFFF);

// Flag 0 waits in exclusive mode, as lock() takes it. A timeout or spurious wake simply returns,
// and the callers' loops test ready() again.
void Condition::Wait(Lock& lock, uint32_t milliseconds) {
  SleepConditionVariableSRW(reinterpret_cast<CONDITION_VARIABLE*>(&condition_), reinterpret_cast<SRWLOCK*>(&lock.srw_),
                            milliseconds, 0);
}

void Condition::notify_one() { WakeConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&condition_)); }

void Condition::notify_all() { WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&condition_)); }

}  // namespace platform
