// The Windows pointer source against the real cursor (Wine on a private X
// server in the suite): positions relative to the primary monitor, Zintrel's
// own warps known at once, moves no input told of caught by the safety read,
// and Raw Input given up for deaf only when such moves keep coming.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/RawInputSource.h"
#include "platform/win/WinCursor.h"

namespace zintrel::platform::win {
namespace {

using namespace std::chrono_literals;

class RecordingFeed final : public PointerFeed {
 public:
  void Position(Point p) override {
    Add([&] { positions_.push_back(p); });
  }
  void Moved() override {}
  void LayoutChanged(Point) override {
    Add([&] { ++layouts_; });
  }
  void Lost() override {
    Add([&] { lost_ = true; });
  }

  bool WaitForPosition(Point p, std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within,
                             [&] { return !positions_.empty() && positions_.back() == p; });
  }
  bool WaitForLost(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [&] { return lost_; });
  }
  bool WasLost() const {
    std::lock_guard lock(mutex_);
    return lost_;
  }

 private:
  template <typename F>
  void Add(F change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Point> positions_;
  int layouts_ = 0;
  bool lost_ = false;
};

TEST(WinCursor, MovesAndReadsInPrimaryMonitorPixels) {
  const ScreenSize size = PrimarySize();
  ASSERT_GT(size.width, 100);
  ASSERT_GT(size.height, 100);
  Point p;
  ASSERT_TRUE(ReadCursor(p));  // Wine ignores a first SetCursorPos otherwise
  for (const Point target : {Point{10, 20}, Point{size.width - 1, size.height - 1}, Point{0, 0}}) {
    ASSERT_TRUE(MoveCursor(target));
    ASSERT_TRUE(ReadCursor(p));
    EXPECT_EQ(p, target);
  }
}

TEST(RawInputSource, GivesTheFirstPositionAndFollowsItsOwnWarps) {
  ASSERT_TRUE(MoveCursor({300, 300}));
  RecordingFeed feed;
  RawInputSource source;
  ASSERT_TRUE(source.Start(feed));
  EXPECT_TRUE(feed.WaitForPosition({300, 300}, 0ms));
  // Zintrel's own warps, again and again, never make Raw Input look deaf.
  for (int i = 0; i < 4; ++i) {
    Point landed;
    ASSERT_TRUE(source.Warp({400 + 10 * i, 300}, landed));
    EXPECT_EQ(landed, (Point{400 + 10 * i, 300}));
    std::this_thread::sleep_for(1200ms);
  }
  EXPECT_FALSE(feed.WasLost());
  EXPECT_TRUE(source.Hearing());
  source.Stop();
  source.Stop();  // twice is fine
}

TEST(RawInputSource, CatchesForeignMovesAndFallsBackWhenInputStaysSilent) {
  ASSERT_TRUE(MoveCursor({300, 300}));
  RecordingFeed feed;
  RawInputSource source;
  ASSERT_TRUE(source.Start(feed));
  // Moves by "another program": no Raw Input comes for them.
  ASSERT_TRUE(MoveCursor({500, 500}));
  EXPECT_TRUE(feed.WaitForPosition({500, 500}, 3s)) << "a foreign move was not caught";
  ASSERT_TRUE(MoveCursor({600, 500}));
  EXPECT_TRUE(feed.WaitForPosition({600, 500}, 3s));
  EXPECT_TRUE(feed.WaitForLost(5s)) << "Raw Input stayed trusted though it heard nothing";
  EXPECT_FALSE(source.Hearing());
  Point p;
  ASSERT_TRUE(source.Query(p));
  EXPECT_EQ(p, (Point{600, 500}));
}

}  // namespace
}  // namespace zintrel::platform::win
