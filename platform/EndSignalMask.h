#pragma once

// Where the end signals (SIGTERM, SIGINT, SIGHUP) may land. Zintrel blocks
// them in the main thread from its first line, so that every thread started
// afterwards, its own and the libraries' alike, inherits the block; only the
// end-signal watcher lets them in, and it waits in poll(). A thread that
// takes a signal while it waits in read() or on a futex (a library's worker
// pool, say) runs the handler at once in a plain build, but under the thread
// sanitizer the handler is held until that thread next calls into the
// sanitizer's runtime, which for a library's thread may be never.

#include <span>

namespace zintrel::platform {

// The signals that end Zintrel cleanly: SIGTERM, SIGINT, SIGHUP.
std::span<const int> EndSignals();

// Blocks or lets in the end signals in the calling thread only.
void BlockEndSignals();
void LetInEndSignals();

// Programs that Zintrel's process forks from now on, whichever thread and
// library forks them, start with the end signals let in (a program keeps
// its parent's mask through exec) and at their default actions (a forked
// copy would run Zintrel's handler and write into Zintrel's pipe).
void GiveForkedChildrenDefaultEndSignals();

}  // namespace zintrel::platform
