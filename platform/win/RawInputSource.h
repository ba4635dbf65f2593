#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/PointerSource.h"

namespace zintrel::platform::win {

// The pointer as Windows tells of it: Raw Input mouse motion from every
// device (RIDEV_INPUTSINK) on a message-only window of a thread of its own,
// display changes on a hidden window of the same thread, and a look at the
// cursor every second for moves that raise no input (another program's
// SetCursorPos). Where Raw Input proves deaf (the cursor moved twice running
// with no input at all, as under Wine away from Zintrel's own windows) the
// feed is told the source is lost, and the pipeline polls.
class RawInputSource final : public PointerSource {
 public:
  RawInputSource();
  ~RawInputSource() override;

  bool Start(PointerFeed& feed) override;
  void Stop() override;
  bool Query(Point& out) override;
  bool Warp(Point target, Point& landed) override;
  ScreenSize PrimarySize() override;

  // Whether motion is still heard by its input (false once found deaf).
  bool Hearing() const { return hearing_.load(); }

 private:
  struct Thread;
  std::unique_ptr<Thread> thread_;
  std::atomic<std::uint64_t> warps_{0};
  std::atomic<bool> hearing_{false};
};

}  // namespace zintrel::platform::win
