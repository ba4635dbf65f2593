// The end-signal watcher in-process: the first end signal is handed on once,
// from the watcher thread; later ones are noted but not handed on again; and
// after StopEndSignalWatcher() the callback is never called; and a signal
// sent to the process is handed on whichever thread the kernel gives it to.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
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

  std::raise(SIGHUP);
  ASSERT_TRUE(WaitFor(calls, 1));
  EXPECT_FALSE(on_main_thread.load()) << "the callback must run on the watcher thread";
  EXPECT_EQ(EndSignalNumber(), SIGHUP);

  // Another end signal while ending: noted, not handed on, the first one
  // keeps deciding the exit status. (SIGHUP itself now has its default
  // action back, which would end this test.)
  std::raise(SIGINT);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(EndSignalNumber(), SIGHUP);

  StopEndSignalWatcher();
  StopEndSignalWatcher();  // twice is harmless
  std::raise(SIGTERM);     // the handler is still installed: noted, nobody called
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(EndSignalNumber(), SIGHUP);
}

// The kernel gives a signal sent to the process to any thread that does not
// block it; here the main thread blocks it for a while, as a thread does
// while it is being created under a sanitizer. The watcher thread must not
// take it then: under ThreadSanitizer a signal that lands on a thread waiting
// in read() is held there for good, and Zintrel never ended.
TEST(EndSignalsDeathTest, ASignalSentWhileTheMainThreadBlocksItIsStillHandedOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallEndSignalHandlers([] { std::_Exit(42); });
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

}  // namespace
}  // namespace zintrel
