/*
 * Forwards platform calls to an inner platform, counting cursor reads per worker thread and
 * recording when Beep is called. StartThread gives each new thread a counter slot by start order
 * through a thread-local pointer, which GetCursorPos and PointerTravel bump; Beep plays through
 * the service set by UseTones, else the inner platform.
 */
#include "bench/engine/CountingPlatform.h"

#include <utility>

namespace zintrel::bench {
namespace {
// Stays null on threads not started through StartThread, so their reads are not counted.
thread_local std::atomic<std::uint64_t>* t_reads = nullptr;
}

bool CountingPlatform::GetCursorPos(platform::Point& out) {
  if (t_reads != nullptr) t_reads->fetch_add(1, std::memory_order_relaxed);
  return inner_.GetCursorPos(out);
}

std::optional<std::uint64_t> CountingPlatform::PointerTravel(std::uint32_t through,
                                                             TravelRead how) {
  if (t_reads != nullptr) t_reads->fetch_add(1, std::memory_order_relaxed);
  return inner_.PointerTravel(through, how);
}

void CountingPlatform::Beep(std::int64_t hertz, std::int32_t milliseconds) {
  {
    std::lock_guard lock(mutex_);
    toneStarts_.push_back(std::chrono::steady_clock::now());
  }
  if (platform::ToneService* tones = tones_.load()) {
    tones->Beep(hertz, milliseconds);
  } else {
    inner_.Beep(hertz, milliseconds);
  }
}

void CountingPlatform::JoinWorkers() {
  // Cut short a tone the tone player may be waiting on, as the inner
  // platform does with its own.
  if (platform::ToneService* tones = tones_.load()) tones->Interrupt();
  inner_.JoinWorkers();
}

void CountingPlatform::StartThread(std::function<void()> work) {
  const int n = started_.fetch_add(1);
  // From the 65th started thread on there is no slot, and that thread's reads go uncounted.
  std::atomic<std::uint64_t>* counter = n < kMaxThreads ? &reads_[n] : nullptr;
  inner_.StartThread([counter, work = std::move(work)] {
    t_reads = counter;
    work();
  });
}

std::vector<CountingPlatform::TimePoint> CountingPlatform::ToneStarts() const {
  std::lock_guard lock(mutex_);
  return toneStarts_;
}

}  // namespace zintrel::bench
