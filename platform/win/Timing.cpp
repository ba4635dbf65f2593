/*
 * Gives millisecond sleeps on Windows: each sleeping thread keeps its own high-resolution waitable
 * timer. Where that timer is missing or fails, the sleep raises the system timer rate through a
 * FineTimer. FineTimer counts its users under a mutex, so the rate is raised once however many
 * overlap.
 */
#include "platform/win/Timing.h"

#include <windows.h>
// (after windows.h, which it needs)
#include <timeapi.h>

#include <mutex>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zintrel::platform::win {

namespace {

std::mutex g_fineMutex;
int g_fineUsers = 0;

// One timer per thread that sleeps; null where the system has none.
struct ThreadTimer {
  HANDLE handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
  ~ThreadTimer() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

}  // namespace

FineTimer::FineTimer() {
  const std::lock_guard lock(g_fineMutex);
  if (g_fineUsers++ == 0) timeBeginPeriod(1);
}

FineTimer::~FineTimer() {
  const std::lock_guard lock(g_fineMutex);
  if (--g_fineUsers == 0) timeEndPeriod(1);
}

void PreciseSleep(std::uint32_t ms) {
  if (ms == 0) return;
  thread_local ThreadTimer timer;
  if (timer.handle != nullptr) {
    LARGE_INTEGER due;
    // A negative value means relative time: 5 ms gives -50000 units of 100 ns.
    due.QuadPart = -static_cast<LONGLONG>(ms) * 10000;  // relative, in 100 ns
    if (SetWaitableTimerEx(timer.handle, &due, 0, nullptr, nullptr, nullptr, 0) &&
        WaitForSingleObject(timer.handle, INFINITE) == WAIT_OBJECT_0) {
      return;
    }
  }
  // Held only for the Sleep below, so the raised rate ends with it.
  const FineTimer fine;
  ::Sleep(ms);
}

}  // namespace zintrel::platform::win
