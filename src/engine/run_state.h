#pragma once

#include <atomic>
#include <cstdint>

// The run state shared by the window thread, which starts and stops runs, and the
// worker, whose loops test it before every step.
inline constexpr int32_t kRunStateRunning = 1;
inline constexpr int32_t kRunStateStopRequested = 3;

extern std::atomic<int32_t> RunState;

inline bool StopRequested() { return RunState.load(std::memory_order_relaxed) == kRunStateStopRequested; }
