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

void WithEndSignalsBlocked(const std::function<void()>& start) { start(); }

#else

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

class EndSignalsBlocked {
 public:
  EndSignalsBlocked() {
    sigset_t ends;
    sigemptyset(&ends);
    for (const int signal : kEndSignals) sigaddset(&ends, signal);
    pthread_sigmask(SIG_BLOCK, &ends, &saved_);
  }
  ~EndSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace

std::span<const int> EndSignals() { return kEndSignals; }

void WithEndSignalsBlocked(const std::function<void()>& start) {
  const EndSignalsBlocked blocked;
  start();
}

#endif

}  // namespace zintrel::platform
