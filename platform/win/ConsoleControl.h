#pragma once

namespace zintrel::platform::win {

// Ctrl+C, Ctrl+Break and the console's own closing, for a Zintrel started
// from a console: `onEnd` is called (on a thread the system starts) with 2
// for Ctrl+C, 21 for Ctrl+Break and 1 for a closed console, log-off or
// shut-down, the numbers the C runtime gives SIGINT, SIGBREAK and a hang-up.
// For a closing console the call should not return before the process is
// ready to go: the system ends it once it does.
void OnConsoleEnd(void (*onEnd)(int kind));

}  // namespace zintrel::platform::win
