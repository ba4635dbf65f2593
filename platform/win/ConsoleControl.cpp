/*
 * Turns the console's control events into one number each and passes it to the callback last
 * stored by OnConsoleEnd, if there is one.
 */
#include "platform/win/ConsoleControl.h"

#include <windows.h>

#include <atomic>

namespace zintrel::platform::win {

namespace {

std::atomic<void (*)(int)> g_onEnd{nullptr};

BOOL WINAPI Handler(DWORD type) {
  int kind = 0;
  switch (type) {
    case CTRL_C_EVENT:
      kind = 2;
      break;
    case CTRL_BREAK_EVENT:
      kind = 21;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      kind = 1;
      break;
    default:
      // Other events go on to the next handler.
      return FALSE;
  }
  if (auto* onEnd = g_onEnd.load()) onEnd(kind);
  return TRUE;
}

}  // namespace

void OnConsoleEnd(void (*onEnd)(int kind)) {
  g_onEnd.store(onEnd);
  SetConsoleCtrlHandler(&Handler, TRUE);
}

}  // namespace zintrel::platform::win
