/*
 * Answers --help and --version before anything else starts. The first such token on the command
 * line picks a text, which is written to the given stream and flushed; the returned status tells
 * main to exit with it. With neither token the result is empty and main goes on to start Zintrel.
 * The help text's closing part, on ending a hidden Zintrel, differs between Windows and other
 * systems.
 */
#include "app/TerminalOptions.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#ifndef ZINTREL_VERSION
#error "ZINTREL_VERSION must be defined by the build"
#endif

namespace zintrel {

const char* HelpText() {
  return "Usage: zintrel [OPTION [VALUE]]...\n"
         "Turns mouse movement into sound: the faster the cursor travels, the higher the tone.\n"
         "\n"
         "Options are matched without regard to case, with or without one leading hyphen.\n"
         "\n"
         "  -AutoStartOnly         start at once (default: wait for Start Only)\n"
         "  -AutoStartAndHide      start at once and hide the panel; a hidden Zintrel\n"
         "                         runs until it is ended from outside (see below)\n"
         "  -WrapMouse 0|1         wrap the cursor from edge to edge (default: 1)\n"
         "  -MakeNoSound 0|1       start muted (default: 0)\n"
         "  -Pitch N               hertz per pixel of travel, 1 to 100 (default: 15)\n"
         "  -Interval N            measuring window in milliseconds, 2 to 300 (default: 80)\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "A switch given as the last argument is set to 1. Pitch and Interval values\n"
         "outside their ranges are brought to the nearest end.\n"
         "\n"
#ifdef _WIN32
         "To end a hidden Zintrel: taskkill /IM zintrel.exe, or the Task Manager (status\n"
         "0). Ctrl+C or Ctrl+Break in the console it was started from end it with status\n"
         "130 or 149.\n";
#else
         "Desktops: any X11 session; a GNOME Shell Wayland session through Zintrel's\n"
         "shell extension (installed with Zintrel, switched on by Zintrel; log out and\n"
         "in once after installing); a KDE Plasma Wayland session through a KWin script\n"
         "Zintrel loads while it runs. Under other Wayland desktops Zintrel runs through\n"
         "XWayland: it sees the cursor only over X11 windows and cannot move it.\n"
         "\n"
         "To end a hidden Zintrel: pkill -x zintrel (SIGTERM; SIGINT and SIGHUP end it\n"
         "too). It then exits with status 128 + the signal's number.\n";
#endif
}

// ZINTREL_VERSION is joined to the literals around it at compile time, so the build must define it
// as a quoted string.
const char* VersionText() { return "zintrel " ZINTREL_VERSION "\n"; }

std::optional<int> HandleTerminalOptions(int argc, char** argv, std::FILE* out, std::FILE* err) {
  const char* text = nullptr;
  // Starts at 1 to skip the program name and stops at the first match, so "zintrel --version
  // --help" prints only the version. These tokens match exactly and with case, unlike Zintrel's
  // own options.
  for (int i = 1; i < argc && text == nullptr; ++i) {
    const std::string_view token = argv[i];
    if (token == "--help") text = HelpText();
    if (token == "--version") text = VersionText();
  }
  if (text == nullptr) return std::nullopt;
  // A text that did not reach its reader is a failure, e.g. "zintrel --help > /dev/full".
  errno = 0;
  // errno is cleared first, so a failure that sets none is reported as "write error" rather than a
  // stale code. The flush brings out errors that buffering would otherwise hold back until exit.
  const bool written = std::fputs(text, out) >= 0 && std::fflush(out) == 0;
  if (!written) {
    const int error = errno;
    std::fprintf(err, "zintrel: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
  }
  return 0;
}

// Uses the process's own streams; the other overload lets a caller pass its own.
std::optional<int> HandleTerminalOptions(int argc, char** argv) {
  return HandleTerminalOptions(argc, argv, stdout, stderr);
}

}  // namespace zintrel
