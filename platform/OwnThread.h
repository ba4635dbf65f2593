#pragma once

// Starting one of Zintrel's own threads. Such a thread never takes an end
// signal (SIGTERM, SIGINT, SIGHUP): the kernel hands a signal sent to the
// process to a thread that does not block it, and Zintrel's threads wait in
// calls (a pipe read, a futex) that, under a sanitizer's signal handling,
// hold the signal until the thread next calls into its runtime, which may be
// never. The main thread and the libraries' threads (which wait in poll)
// take it instead. Threads these start (the audio library's, say) inherit
// the same mask.

#include <functional>
#include <span>
#include <thread>
#include <utility>

namespace zintrel::platform {

// The signals that end Zintrel cleanly: SIGTERM, SIGINT, SIGHUP (none on
// Windows).
std::span<const int> EndSignals();

// Runs `start`, which starts threads, with the end signals blocked in the
// calling thread, then puts the calling thread's mask back.
void WithEndSignalsBlocked(const std::function<void()>& start);

template <class F>
std::thread StartOwnThread(F&& body) {
  std::thread thread;
  WithEndSignalsBlocked([&] { thread = std::thread(std::forward<F>(body)); });
  return thread;
}

}  // namespace zintrel::platform
