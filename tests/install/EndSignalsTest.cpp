// The end-signal watcher in-process: the first end signal is handed on once,
// from the watcher thread; later ones are noted but not handed on again; and
// after StopEndSignalWatcher() the callback is never called; a signal sent to
// the process is handed on whatever the process's other threads are doing;
// and a program the process starts does not inherit the blocked signals.
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "app/EndSignals.h"

namespace zintrel {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::atomic<int>& value, int at_least) {
  for (int i = 0; i < 500 && value.load() < at_least; ++i) std::this_thread::sleep_for(10ms);
  return value.load() >= at_least;
}

TEST(EndSignals, FirstSignalIsHandedOnOnceFromAnotherThread) {
  std::atomic<int> calls{0};
  std::atomic<bool> on_main_thread{false};
  const auto main_id = std::this_thread::get_id();
  InstallEndSignalHandlers([&] {
    on_main_thread = std::this_thread::get_id() == main_id;
    ++calls;
  });
  EXPECT_EQ(EndSignalNumber(), 0);

  // Sent to the process, as a terminal, a session or kill(1) send them.
  ::kill(::getpid(), SIGHUP);
  ASSERT_TRUE(WaitFor(calls, 1));
  EXPECT_FALSE(on_main_thread.load()) << "the callback must run on the watcher thread";
  EXPECT_EQ(EndSignalNumber(), SIGHUP);

  // Another end signal while ending: noted, not handed on, the first one
  // keeps deciding the exit status. (SIGHUP itself now has its default
  // action back, which would end this test.)
  ::kill(::getpid(), SIGINT);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(EndSignalNumber(), SIGHUP);

  StopEndSignalWatcher();
  StopEndSignalWatcher();  // twice is harmless
  std::raise(SIGTERM);     // let in here again, the handler notes it; nobody is called
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(EndSignalNumber(), SIGHUP);
}

// A library's worker thread (GLib's thread pool, say) waits on a futex
// through a raw system call. The kernel gives a signal sent to the process to
// any thread that does not block it; under ThreadSanitizer a signal that
// lands on such a thread is held there for good, so Zintrel never ended when
// the main thread happened to block the signal just then (the sanitizer
// blocks every signal while it creates a thread). Started after the
// handlers, such a thread must never take the signal.
TEST(EndSignalsDeathTest, ASignalIsHandedOnWhileALibraryThreadWaitsOnAFutex) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallEndSignalHandlers([] { std::_Exit(42); });
        static std::uint32_t never = 0;
        std::thread([] {
          for (;;) syscall(SYS_futex, &never, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
        }).detach();
        std::this_thread::sleep_for(100ms);  // in its wait
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(300ms);
        pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
        std::this_thread::sleep_for(10s);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(42), "");
}

// A program started from a thread that blocks the end signals would keep
// them blocked through exec, and a forked copy would run Zintrel's handler:
// a forked child starts with them let in and at their default actions.
TEST(EndSignalsDeathTest, AForkedChildTakesTheEndSignalsAsUsual) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallEndSignalHandlers([] { std::_Exit(42); });
        const pid_t child = fork();
        if (child == 0) {
          sigset_t mask;
          pthread_sigmask(SIG_SETMASK, nullptr, &mask);
          if (sigismember(&mask, SIGTERM) || sigismember(&mask, SIGINT) ||
              sigismember(&mask, SIGHUP)) {
            std::_Exit(3);
          }
          // The default action: killed by the signal, not the handler's status.
          ::kill(::getpid(), SIGTERM);
          std::this_thread::sleep_for(10s);
          std::_Exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM
                       ? 0
                       : (WIFEXITED(status) ? WEXITSTATUS(status) : 5));
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zintrel
