// Zintrel: turns mouse movement into sound.

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/EndSignals.h"
#include "app/PanelApp.h"
#include "app/SessionNotice.h"
#include "app/TerminalOptions.h"
#include "platform/RealPlatform.h"
#include "platform/ScopedPlatform.h"
#ifdef _WIN32
#include "platform/win/Shell.h"
#else
#include "platform/x11/DisplayLoss.h"
#endif

namespace {

// The status of a process ended from outside: 128 + the end signal, or 0 for
// an end without one (Windows' log-off and shut-down).
int SignalStatus() {
  const int signal = zintrel::EndSignalNumber();
  return signal != 0 ? 128 + signal : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zintrel;
#ifdef _WIN32
  platform::win::JoinParentConsole();
#endif
  // First of all: from here on an end signal ends the process with status
  // 128 + the signal rather than killing it (at once until the app below
  // takes the request, then through the app).
  InstallEndSignalHandlers();

  if (const auto status = HandleTerminalOptions(argc, argv)) return *status;

  // Zintrel's options, byte for byte as given: tokens that are no option
  // (text in any encoding, or none) are ignored by Zintrel's own rules.
  const std::vector<std::string> args(argv, argv + argc);

#ifdef _WIN32
  // Windows has one pointer source, inside the platform.
  const std::string sessionNote;
  std::string error;
  auto realPlatform = platform::RealPlatform::Create(nullptr, error);
#else
  // The pointer source first: a bridge that cannot serve is told of before
  // anything else.
  auto session = AdaptToSession();
  // What the panel shows once about it, worked out while the choice still
  // holds its source.
  const std::string sessionNote =
      session.problem.empty() ? std::string() : SessionNotice(session).value_or("");

  std::string error;
  // The platform follows the pointer through the session's bridge, if there
  // is one, and owns it from here on (it ends with the platform).
  auto realPlatform = platform::RealPlatform::Create(nullptr, std::move(session.source), error);
#endif
  if (!realPlatform) {
    std::fprintf(stderr, "zintrel: %s\n", error.c_str());
    return 1;
  }
#ifndef _WIN32
  realPlatform->SetDisplayLostHandler(&platform::EndForLostDisplay);
  platform::SetLetGoBeforeLossEnd([p = realPlatform.get()] { p->LetGoOfThreads(); });
#endif
  const platform::ScopedPlatform installed(*realPlatform);

  auto* app = new CPanelApp(args, [&realPlatform] {
    // The workers have returned: close the audio device and the cursor's
    // X connection, then end.
    StopEndSignalWatcher();
    realPlatform.reset();
    std::fflush(nullptr);
    std::_Exit(SignalStatus());
  });
  if (!sessionNote.empty()) app->SetSessionNote(sessionNote);
  wxApp::SetInstance(app);
  // The toolkit is given none of the command line. It would take its own
  // options out of it (--display would put the panel on another display
  // than the cursor Zintrel reads and moves on $DISPLAY), and it stops at an
  // argument that is not text in the locale's encoding with a box of its
  // own. Both Zintrel and the toolkit use $DISPLAY.
  static char toolkitName[] = "zintrel";
  static char* toolkitArgv[] = {toolkitName, nullptr};
  int toolkitArgc = 1;
  if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
    std::fprintf(stderr, "zintrel: the window system could not be started\n");
    return 1;
  }
#ifndef _WIN32
  platform::WatchToolkitDisplay();
#endif
  SetEndRequestHandler([app] { app->RequestEnd(); });

  app->CallOnInit();       // runs the panel until it is closed
  StopEndSignalWatcher();  // before the app it hands end requests to goes away
  app->OnExit();
  wxEntryCleanup();

  return SignalStatus();
}
