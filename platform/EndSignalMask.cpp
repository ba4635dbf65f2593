#include "platform/EndSignalMask.h"

#include <pthread.h>
#include <signal.h>

namespace zintrel::platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t EndSignalSet() {
  sigset_t ends;
  sigemptyset(&ends);
  for (const int signal : kEndSignals) sigaddset(&ends, signal);
  return ends;
}

// Runs in a forked child, between fork and exec: only async-signal-safe
// calls.
extern "C" void DefaultEndSignalsInChild() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (const int signal : kEndSignals) sigaction(signal, &dfl, nullptr);
  const sigset_t ends = EndSignalSet();
  sigprocmask(SIG_UNBLOCK, &ends, nullptr);
}

}  // namespace

std::span<const int> EndSignals() { return kEndSignals; }

void BlockEndSignals() {
  const sigset_t ends = EndSignalSet();
  pthread_sigmask(SIG_BLOCK, &ends, nullptr);
}

void LetInEndSignals() {
  const sigset_t ends = EndSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
}

void GiveForkedChildrenDefaultEndSignals() {
  static const int registered = pthread_atfork(nullptr, nullptr, &DefaultEndSignalsInChild);
  static_cast<void>(registered);
}

}  // namespace zintrel::platform
