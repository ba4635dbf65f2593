// Through SDL's dummy driver, which takes only power-of-two buffers: the
// tones are played and timed through its callbacks, and the device is
// opened and closed again and again without harm to the heap (a callback
// buffer larger than the driver's own would be overrun at every callback).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/ToneService.h"

namespace zintrel {
namespace {

using platform::ToneService;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool WaitClosed(const ToneService& tones, Clock::duration limit) {
  const Clock::time_point until = Clock::now() + limit;
  while (tones.DeviceOpen()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(ToneServiceDummyTest, TonesOpenAndCloseTheDeviceAgainAndAgain) {
  ToneService tones;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int hertz = 440; hertz < 1000; hertz += 110) {
      const Clock::time_point start = Clock::now();
      tones.Beep(hertz, 60);
      // Paced by the device: a tone is not over before most of it was rendered.
      EXPECT_GE(Clock::now() - start, 20ms);
    }
    EXPECT_TRUE(tones.DeviceOpen());
    ASSERT_TRUE(WaitClosed(tones, ToneService::kIdleClose + 10s));
  }
}

}  // namespace
}  // namespace zintrel
