#pragma once

// Where the end signals (SIGTERM, SIGINT, SIGHUP) may land. Zintrel blocks
// them in the main thread from its first line, so that every thread started
// afterwards, its own and the libraries' alike, inherits the block; only the
// end-signal watcher lets them in, and it waits in poll(). A thread that
// takes a signal while it waits in read() or on a futex (a library's worker
// pool, say) runs the handler at once in a plain build, but under the thread
// sanitizer the handler is held until that thread next calls into the
// sanitizer's runtime, which for a library's thread may be never.

#include <functional>
#include <span>
#include <thread>
#include <utility>

namespace zintrel::platform {

// The signals that end Zintrel cleanly: SIGTERM, SIGINT, SIGHUP (none on
// Windows).
std::span<const int> EndSignals();

// Blocks or lets in the end signals in the calling thread only.
void BlockEndSignals();
void LetInEndSignals();

// Runs `start`, which starts threads, with the end signals blocked in the
// calling thread, then puts the calling thread's mask back.
void WithEndSignalsBlocked(const std::function<void()>& start);

// Runs `launch`, which starts another program, with the end signals let in
// in the calling thread, so that the program does not start with them
// blocked (a program started with posix_spawn keeps its parent's mask).
void WithEndSignalsLetIn(const std::function<void()>& launch);

// Programs that Zintrel's process forks from now on, whichever thread and
// library forks them, start with the end signals let in and at their
// default actions (Zintrel's handler would write into Zintrel's pipe).
void GiveForkedChildrenDefaultEndSignals();

// Zintrel's own threads keep the end signals blocked even when started from
// a thread that lets them in.
template <class F>
std::thread StartOwnThread(F&& body) {
  std::thread thread;
  WithEndSignalsBlocked([&] { thread = std::thread(std::forward<F>(body)); });
  return thread;
}

}  // namespace zintrel::platform
