#include "platform/OwnThread.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

namespace zintrel::platform {

#ifdef _WIN32

// Windows has no end signals to keep away (console events come on a thread
// of the system's own).
std::span<const int> EndSignals() { return {}; }

void BlockEndSignals() {}
void LetInEndSignals() {}
void WithEndSignalsBlocked(const std::function<void()>& start) { start(); }
void WithEndSignalsLetIn(const std::function<void()>& launch) { launch(); }
void GiveForkedChildrenDefaultEndSignals() {}

#else

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t EndSignalSet() {
  sigset_t ends;
  sigemptyset(&ends);
  for (const int signal : kEndSignals) sigaddset(&ends, signal);
  return ends;
}

// Sets the calling thread's mask for the end signals (SIG_BLOCK or
// SIG_UNBLOCK) and puts the previous mask back when it goes.
class EndSignalMask {
 public:
  explicit EndSignalMask(int how) {
    const sigset_t ends = EndSignalSet();
    pthread_sigmask(how, &ends, &saved_);
  }
  ~EndSignalMask() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  EndSignalMask(const EndSignalMask&) = delete;
  EndSignalMask& operator=(const EndSignalMask&) = delete;

 private:
  sigset_t saved_{};
};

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

void WithEndSignalsBlocked(const std::function<void()>& start) {
  const EndSignalMask blocked(SIG_BLOCK);
  start();
}

void WithEndSignalsLetIn(const std::function<void()>& launch) {
  const EndSignalMask letIn(SIG_UNBLOCK);
  launch();
}

void GiveForkedChildrenDefaultEndSignals() {
  static const int registered = pthread_atfork(nullptr, nullptr, &DefaultEndSignalsInChild);
  static_cast<void>(registered);
}

#endif

}  // namespace zintrel::platform
