// Ending Zintrel from its console on Windows: Ctrl+C, Ctrl+Break, or the
// console closing (log-off and shut-down included). The same rules as the
// POSIX end signals: the first request is handed on to the app, a second of
// the same kind ends the process at once, and before any handler is set the
// process just ends. The status is 128 + the C runtime's number for the kind
// (130 for Ctrl+C, 149 for Ctrl+Break, 129 for a closed console).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/EndSignals.h"
#include "platform/win/ConsoleControl.h"

namespace zintrel {

namespace {

std::atomic<int> g_endKind{0};
std::mutex g_mutex;
std::condition_variable g_stopped;
std::function<void()> g_requestEnd;
bool g_watching = true;

// A console that closes is gone once the handler returns: give the app up to
// this long to end first.
constexpr std::chrono::seconds kCloseGrace{5};

void OnConsoleEnd(int kind) {
  int expected = 0;
  if (!g_endKind.compare_exchange_strong(expected, kind) && expected == kind) {
    std::fflush(nullptr);
    std::_Exit(128 + kind);
  }
  std::unique_lock lock(g_mutex);
  if (!g_watching) return;
  if (!g_requestEnd) {
    std::fflush(nullptr);
    std::_Exit(128 + kind);
  }
  g_requestEnd();
  if (kind == 1) g_stopped.wait_for(lock, kCloseGrace, [] { return !g_watching; });
}

}  // namespace

void InstallEndSignalHandlers() { platform::win::OnConsoleEnd(&OnConsoleEnd); }

void SetEndRequestHandler(std::function<void()> requestEnd) {
  const std::lock_guard lock(g_mutex);
  g_requestEnd = std::move(requestEnd);
}

void InstallEndSignalHandlers(std::function<void()> requestEnd) {
  SetEndRequestHandler(std::move(requestEnd));
  InstallEndSignalHandlers();
}

void StopEndSignalWatcher() {
  {
    const std::lock_guard lock(g_mutex);
    g_watching = false;
    g_requestEnd = nullptr;
  }
  g_stopped.notify_all();
}

int EndSignalNumber() { return g_endKind.load(); }

}  // namespace zintrel
