#pragma once

#include <sys/types.h>

namespace zintrel::testing {

// Context switches (voluntary and not) of every thread of `pid` so far: how
// often the process has woken. Counts of events and timers, not of time, so
// comparisons of them hold at any machine speed.
long WakeUps(pid_t pid);

}  // namespace zintrel::testing
