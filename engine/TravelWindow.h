#pragma once

// The travel window: how far the cursor travels, in whole pixels, between
// one clock reading and the first reading more than the window's length
// later. The speed monitor and the travel sampler each keep one.

#include <cstdint>
#include <optional>

#include "platform/Platform.h"

namespace zintrel {

using platform::StepLength;

class TravelWindow {
 public:
  // What a window does where the platform sums the travel from the
  // pointer's own stream (Platform::PointerTravel).
  struct Summed {
    // Read the pointer at each window end, so that a move no event told of
    // is counted in the window it happened in.
    bool confirmAtEnds = false;
    // Wake once at the window's first motion (for moved()); otherwise the
    // window sleeps from its start to its end.
    bool wakeAtFirstMotion = false;
  };

  TravelWindow() = default;
  explicit TravelWindow(Summed summed) : summed_(summed) {}

  // Starts the first window at the clock reading `now`.
  void Begin(std::uint32_t now, std::uint32_t length);

  // One poll: reads the cursor, adds the step from the previous position
  // when it moved, and gives the clock reading that follows the pause.
  // The first position read becomes the previous position and adds nothing,
  // and so does the first one read after the primary monitor's origin moved
  // (the cursor did not). A read that fails counts as no movement.
  // The pause: 1 ms after a poll that found the cursor moved; otherwise a
  // quiet wait until the pointer moves again (or anything since `since`,
  // the worker's mark taken before it tested its flags) or until the first
  // clock reading that ends the window. Polls that found nothing new are all
  // that a wait leaves out, so the travel and the window's end come out as
  // with a 1 ms sleep.
  // Where the platform sums the travel, a poll instead waits for the
  // window's end (or a wake) and takes the sum there, which comes out the
  // same: steps up to the reading before the end count in this window, the
  // rest in the next.
  std::uint32_t Poll(platform::Platform& platform, const platform::WaitMark& since);

  // Whether the window has ended at `reading`: more than its length has
  // passed since it began. Measured as elapsed time in unsigned 32-bit
  // arithmetic, so the clock's wrap after 49.7 days changes nothing.
  bool Ended(std::uint32_t reading) const { return reading - start_ > length_; }

  // Ends the window: gives its travel and begins the next one at the fresh
  // reading `now`. The previous position carries over, so motion at the
  // boundary counts once, in the new window.
  std::uint64_t Next(std::uint32_t now, std::uint32_t length);

  // The travel so far; where the platform sums it, known at the end only.
  std::uint64_t travel() const { return travel_; }
  // Whether the cursor has moved in this window so far (as far as known:
  // with summed travel, once the window woke at its first motion).
  bool moved() const { return travel_ != 0 || movedSummed_; }

 private:
  // Milliseconds from `now` to the first clock reading that ends the window;
  // at least 1.
  std::uint32_t UntilEnd(std::uint32_t now) const;
  // The poll where the platform sums the travel: the clock reading after
  // it, or std::nullopt when the platform does not sum.
  std::optional<std::uint32_t> PollSummed(platform::Platform& platform,
                                          const platform::WaitMark& since);

  platform::Point previous_;
  bool havePrevious_ = false;
  std::uint64_t layout_ = 0;  // the layout the previous position was read in
  std::uint64_t travel_ = 0;
  std::uint32_t start_ = 0;
  std::uint32_t length_ = 0;

  Summed summed_;
  bool summing_ = false;       // the platform's sum is being followed
  std::uint64_t sumSeen_ = 0;  // the sum at the last window end
  bool movedSummed_ = false;
};

}  // namespace zintrel
