#include "engine/TravelWindow.h"

namespace zintrel {

void TravelWindow::Begin(std::uint32_t now, std::uint32_t length) {
  travel_ = 0;
  movedSummed_ = false;
  start_ = now;
  length_ = length;
}

std::uint32_t TravelWindow::UntilEnd(std::uint32_t now) const {
  const std::uint32_t elapsed = now - start_;
  if (elapsed > length_) return 1;
  const std::uint64_t left = std::uint64_t{length_} + 1 - elapsed;
  return left >= platform::kWaitForever ? platform::kWaitForever - 1
                                        : static_cast<std::uint32_t>(left);
}

std::optional<std::uint32_t> TravelWindow::PollSummed(platform::Platform& platform,
                                                      const platform::WaitMark& since) {
  using Read = platform::Platform::TravelRead;
  std::uint32_t now = platform.Clock();
  if (!summing_) {
    // The first look: the place now is where counting starts, as with the
    // first position read.
    const std::optional<std::uint64_t> sum = platform.PointerTravel(now, Read::kClose);
    if (!sum) return std::nullopt;
    summing_ = true;
    sumSeen_ = *sum;
  }
  if (!Ended(now)) {
    // Also tells whether the platform still follows the pointer: when it
    // has stopped, this window's travel is lost and polling starts afresh.
    const std::optional<std::uint64_t> sum = platform.PointerTravel(now, Read::kPeek);
    if (!sum) {
      summing_ = false;
      return std::nullopt;
    }
    movedSummed_ = movedSummed_ || *sum != sumSeen_;
    if (summed_.wakeAtFirstMotion && !movedSummed_) {
      platform.WaitForPointer(since, UntilEnd(now));
      const std::optional<std::uint64_t> after =
          platform.PointerTravel(platform.Clock(), Read::kPeek);
      movedSummed_ = after && *after != sumSeen_;
    } else {
      platform.WaitForWake(since, UntilEnd(now));
    }
    now = platform.Clock();
    if (!Ended(now)) return now;
  }
  // Steps up to the reading before `now` are this window's; a poll at `now`
  // would have been the next window's first.
  const std::optional<std::uint64_t> sum =
      platform.PointerTravel(now - 1, summed_.confirmAtEnds ? Read::kConfirm : Read::kClose);
  if (!sum) {
    summing_ = false;
    return std::nullopt;
  }
  travel_ += *sum - sumSeen_;
  sumSeen_ = *sum;
  return now;
}

std::uint32_t TravelWindow::Poll(platform::Platform& platform, const platform::WaitMark& since) {
  if (const std::optional<std::uint32_t> reading = PollSummed(platform, since)) {
    havePrevious_ = false;  // polling, if it comes back, starts afresh
    return *reading;
  }
  summing_ = false;
  // Read before the cursor: a layout change that lands during the read
  // makes the next poll start afresh, which can only drop a step, never add
  // one that the cursor did not make.
  const std::uint64_t layout = platform.LayoutSerial();
  platform::Point sample = previous_;
  bool moved = false;
  if (platform.GetCursorPos(sample)) {
    if (!havePrevious_ || layout != layout_) {
      moved = havePrevious_ && sample != previous_;
      previous_ = sample;
      havePrevious_ = true;
      layout_ = layout;
    } else if (sample != previous_) {
      travel_ +=
          StepLength(std::int64_t{previous_.x} - sample.x, std::int64_t{previous_.y} - sample.y);
      previous_ = sample;
      moved = true;
    }
  }
  if (moved) {
    platform.Sleep(1);
  } else {
    platform.WaitForPointer(since, UntilEnd(platform.Clock()));
  }
  return platform.Clock();
}

std::uint64_t TravelWindow::Next(std::uint32_t now, std::uint32_t length) {
  const std::uint64_t travel = travel_;
  Begin(now, length);
  return travel;
}

}  // namespace zintrel
