#pragma once

#include <cstdint>

namespace zintrel::platform::win {

// Sleeps `ms` milliseconds to about a millisecond: on a high-resolution
// waitable timer where the system has one, else with the system timer at
// 1 ms for the sleep's length only.
void PreciseSleep(std::uint32_t ms);

// While one lives, the system timer ticks every millisecond (Windows' own
// tick is 15.6 ms), so that timed waits end on time. Counted: the first one
// raises the rate, the last one gone gives it back.
class FineTimer {
 public:
  FineTimer();
  ~FineTimer();
  FineTimer(const FineTimer&) = delete;
  FineTimer& operator=(const FineTimer&) = delete;
};

}  // namespace zintrel::platform::win
