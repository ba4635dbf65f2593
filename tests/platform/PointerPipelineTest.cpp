// The pointer pipeline fed by a scripted source on a scripted clock: the
// travel it sums is what a reader polling every millisecond would find, its
// totals never fall, reads it takes itself count where they belong, and it
// falls back to asking the source when events stop.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/pipeline/PointerPipeline.h"

namespace zintrel::platform {
namespace {

class ScriptedSource final : public PointerSource {
 public:
  bool Start(PointerFeed& feed) override {
    feed_ = &feed;
    if (follows) feed.Position(where);
    return follows;
  }
  void Stop() override { feed_ = nullptr; }
  bool Query(Point& out) override {
    ++queries;
    if (duringQuery) duringQuery();
    if (!readable) return false;
    out = where;
    return true;
  }
  bool Warp(Point target, Point& landed) override {
    if (!warps) return false;
    where = landed = {std::min(target.x, 1919), target.y};
    return true;
  }
  ScreenSize PrimarySize() override { return {1920, 1080}; }

  bool follows = true;
  bool readable = true;
  bool warps = true;
  Point where{100, 100};
  int queries = 0;
  std::function<void()> duringQuery;

 private:
  PointerFeed* feed_ = nullptr;
};

class PointerPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pipeline_.Start(source_)); }

  // The source's thread tells of a move at clock reading `ms`.
  void At(std::uint32_t ms, Point p) {
    now_ = ms;
    source_.where = p;
    pipeline_.Position(p);
  }
  std::uint64_t Total(std::uint32_t through, bool confirm = false) {
    now_ = std::max(now_, through);
    const std::optional<std::uint64_t> total = pipeline_.Total(through, confirm);
    EXPECT_TRUE(total.has_value());
    return total.value_or(0);
  }

  std::uint32_t now_ = 1000;
  ScriptedSource source_;
  PointerPipeline pipeline_{[this] { return now_; }};
};

struct Path {
  const char* what;
  std::vector<std::pair<std::uint32_t, Point>> moves;
  std::uint64_t travel;  // by the end of the last move's millisecond
};

TEST_F(PointerPipelineTest, SumsThePlaceAtTheEndOfEachMillisecond) {
  const Path paths[] = {
      {"one step", {{1001, {103, 104}}}, 5},
      {"steps in two milliseconds", {{1001, {103, 104}}, {1002, {103, 114}}}, 15},
      {"several moves in one millisecond count as the last",
       {{1001, {500, 500}}, {1001, {900, 100}}, {1001, {103, 104}}},
       5},
      {"there and back within one millisecond is no travel",
       {{1001, {500, 500}}, {1001, {100, 100}}},
       0},
      {"there and back across two is both ways", {{1001, {110, 100}}, {1002, {100, 100}}}, 20},
      {"a diagonal step rounds down", {{1001, {101, 101}}}, 1},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.what);
    ScriptedSource source;
    std::uint32_t now = 1000;
    PointerPipeline pipeline([&now] { return now; });
    ASSERT_TRUE(pipeline.Start(source));
    const std::uint64_t before = pipeline.Total(1000, false).value();
    for (const auto& [ms, place] : p.moves) {
      now = ms;
      pipeline.Position(place);
    }
    EXPECT_EQ(pipeline.Total(now, false).value() - before, p.travel);
  }
}

// A reader's total at reading T takes moves fed up to then; a move fed
// later in the same millisecond counts in the next one, so totals never
// fall and nothing counts twice.
TEST_F(PointerPipelineTest, AReadingClosesItsMillisecond) {
  const std::uint64_t start = Total(1000);
  At(1005, {110, 100});
  EXPECT_EQ(Total(1005) - start, 10u);
  At(1005, {100, 100});  // the same reading, after the read
  EXPECT_EQ(Total(1005) - start, 10u);
  EXPECT_EQ(pipeline_.Peek(1006).value() - start, 20u);
  EXPECT_EQ(Total(1006) - start, 20u);
  // A reader's total up to an earlier reading leaves a later move for later.
  At(1010, {130, 100});
  EXPECT_EQ(Total(1009) - start, 20u);
  EXPECT_EQ(Total(1010) - start, 50u);
}

// The primary monitor moved: the jump in the coordinates is no travel, and
// places earlier in that millisecond were never a reading's.
TEST_F(PointerPipelineTest, ALayoutChangeAddsNothing) {
  const std::uint64_t start = Total(1000);
  At(1001, {110, 100});
  now_ = 1002;
  pipeline_.Position({150, 100});
  const std::uint64_t layout = pipeline_.LayoutSerial();
  pipeline_.LayoutChanged({2000, 100});
  EXPECT_NE(pipeline_.LayoutSerial(), layout);
  At(1003, {2004, 100});
  EXPECT_EQ(Total(1003) - start, 14u);
}

// A move no event told of (another program's warp) is found by a confirming
// read and counted by the reading it closes.
TEST_F(PointerPipelineTest, AConfirmingReadCountsAMoveNoEventToldOf) {
  const std::uint64_t start = Total(1000);
  source_.where = {400, 500};  // warped behind the pipeline's back
  const WaitMark mark = pipeline_.Mark();
  now_ = 1101;
  EXPECT_EQ(Total(1100, true) - start, 500u);
  EXPECT_NE(pipeline_.Mark().pointer, mark.pointer) << "waiters must look again";
  Point p;
  ASSERT_TRUE(pipeline_.Read(p));
  EXPECT_EQ(p, (Point{400, 500}));
}

struct ConfirmCase {
  const char* what;
  bool stale;       // a move was told of but its place is not known yet
  bool feedDuring;  // the source fed a place while the read was on its way
  std::uint64_t travel;
};

TEST_F(PointerPipelineTest, AConfirmingReadStandsBackForTheSourcesOwnReads) {
  const ConfirmCase cases[] = {
      {"the source is reading the pointer already", true, false, 0},
      {"a place fed during the read may be newer", false, true, 7},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSource source;
    std::uint32_t now = 1000;
    PointerPipeline pipeline([&now] { return now; });
    ASSERT_TRUE(pipeline.Start(source));
    const std::uint64_t start = pipeline.Total(1000, false).value();
    if (c.stale) pipeline.Moved();
    source.where = {900, 900};
    if (c.feedDuring) source.duringQuery = [&] { pipeline.Position({107, 100}); };
    now = 1050;
    EXPECT_EQ(pipeline.Total(1050, true).value() - start, c.travel);
  }
}

// Zintrel's own move is known at once, counts as a step like any other,
// and a failed one leaves readers asking the source.
TEST_F(PointerPipelineTest, OwnWarpsAreKnownAtOnce) {
  const std::uint64_t start = Total(1000);
  now_ = 1010;
  ASSERT_TRUE(pipeline_.Warp({5000, 100}));
  Point p;
  source_.queries = 0;
  ASSERT_TRUE(pipeline_.Read(p));
  EXPECT_EQ(p, (Point{1919, 100}));
  EXPECT_EQ(source_.queries, 0) << "a known place needs no round trip";
  EXPECT_EQ(Total(1010) - start, 1819u);

  source_.warps = false;
  source_.where = {300, 300};
  EXPECT_FALSE(pipeline_.Warp({10, 10}));
  ASSERT_TRUE(pipeline_.Read(p));
  EXPECT_EQ(p, (Point{300, 300}));
  EXPECT_EQ(source_.queries, 1);
}

// Without events the pipeline polls: no sums, marks always differ, reads
// ask the source. A source that loses its events mid-run does the same.
TEST_F(PointerPipelineTest, WithoutEventsEverythingIsAsked) {
  for (const bool lostLater : {false, true}) {
    SCOPED_TRACE(lostLater ? "lost mid-run" : "never followed");
    ScriptedSource source;
    source.follows = lostLater;
    std::uint32_t now = 1000;
    PointerPipeline pipeline([&now] { return now; });
    EXPECT_EQ(pipeline.Start(source), lostLater);
    if (lostLater) pipeline.Lost();
    EXPECT_FALSE(pipeline.Live());
    EXPECT_FALSE(pipeline.Total(1000, true).has_value());
    EXPECT_NE(pipeline.Mark().pointer, pipeline.Mark().pointer);
    source.where = {42, 43};
    Point p;
    ASSERT_TRUE(pipeline.Read(p));
    EXPECT_EQ(p, (Point{42, 43}));
    source.readable = false;
    EXPECT_FALSE(pipeline.Read(p));
  }
}

// Readings near the clock's wrap after 49.7 days order as before it.
TEST_F(PointerPipelineTest, TheClocksWrapChangesNothing) {
  ScriptedSource source;
  std::uint32_t now = 0xFFFFFFFEu;
  PointerPipeline pipeline([&now] { return now; });
  ASSERT_TRUE(pipeline.Start(source));
  const std::uint64_t start = pipeline.Total(now, false).value();
  now = 0xFFFFFFFFu;
  pipeline.Position({110, 100});
  now = 0;
  pipeline.Position({110, 120});
  now = 1;
  EXPECT_EQ(pipeline.Total(0, false).value() - start, 30u);
}

// A wait for a wake ends at its deadline in clock readings, at a wake, or
// at the end, and motion does not end it.
TEST_F(PointerPipelineTest, WaitsForAWakeIgnoreMotion) {
  std::uint32_t realNow = 0;
  // The source outlives the pipeline, which stops it.
  ScriptedSource source;
  // A clock that moves one reading every time it is read.
  PointerPipeline pipeline([&realNow] { return realNow++; });
  ASSERT_TRUE(pipeline.Start(source));
  const WaitMark mark = pipeline.Mark();
  pipeline.Position({500, 500});
  const std::uint32_t before = realNow;
  pipeline.WaitForWake(mark, 20);
  EXPECT_GE(realNow - before, 20u);
  pipeline.WakeWaiters();
  pipeline.WaitForWake(mark, kWaitForever - 1);  // returns at once: woken since the mark
}

// A wait for the pointer to leave an area: what happened since the mark
// ends it at once, or it runs to its deadline.
struct OutsideCase {
  const char* what;
  std::function<void(PointerPipeline&, ScriptedSource&)> since;
  bool ends;
};

TEST(PointerPipelineOutside, EndsWhenThePointerLeavesTheAreaOrTheScreensChange) {
  const Area offEdges{1, 1, 1918, 1078};
  const std::vector<OutsideCase> cases = {
      {"nothing", [](PointerPipeline&, ScriptedSource&) {}, false},
      {"moves inside",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Position({1, 500});
         p.Position({1918, 1078});
       },
       false},
      {"an own move that lands inside",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Warp({1, 300});
       },
       false},
      {"a move with no place yet", [](PointerPipeline& p, ScriptedSource&) { p.Moved(); }, true},
      {"a move onto the right edge",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Position({1919, 500});
       },
       true},
      {"a move onto the top edge",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Position({700, 0});
       },
       true},
      {"a move past the area (another monitor)",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Position({-300, 500});
       },
       true},
      {"an own move that lands on an edge",
       [](PointerPipeline& p, ScriptedSource&) {
         p.Warp({2500, 300});
       },
       true},
      {"an own move that failed (place unknown)",
       [](PointerPipeline& p, ScriptedSource& s) {
         s.warps = false;
         p.Warp({1, 1});
       },
       true},
      {"a read that found the pointer warped onto an edge",
       [](PointerPipeline& p, ScriptedSource& s) {
         s.where = {0, 40};
         p.Total(5000, true);
       },
       true},
      {"a screen change", [](PointerPipeline& p, ScriptedSource&) { p.ScreenChanged(); }, true},
      {"a layout change",
       [](PointerPipeline& p, ScriptedSource&) {
         p.LayoutChanged({600, 600});
       },
       true},
      {"a wake", [](PointerPipeline& p, ScriptedSource&) { p.WakeWaiters(); }, true},
      {"the events stopped", [](PointerPipeline& p, ScriptedSource&) { p.Lost(); }, true},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t now = 1000;
    ScriptedSource source;
    // A clock that moves one reading every time it is read.
    PointerPipeline pipeline([&now] { return now++; });
    ASSERT_TRUE(pipeline.Start(source));
    const WaitMark mark = pipeline.Mark();
    c.since(pipeline, source);
    const std::uint32_t before = now;
    pipeline.WaitForPointerOutside(mark, offEdges, 50);
    if (c.ends) {
      EXPECT_LT(now - before, 50u);
    } else {
      EXPECT_GE(now - before, 50u);
    }
  }
}

// A waiter with no deadline sleeps through a stream of moves inside its
// area and returns at the first one outside it.
TEST(PointerPipelineOutside, AWaiterSleepsThroughMovesInsideItsArea) {
  std::atomic<std::uint32_t> now{0};
  ScriptedSource source;
  PointerPipeline pipeline([&now] { return now.load(); });
  ASSERT_TRUE(pipeline.Start(source));
  const WaitMark mark = pipeline.Mark();
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    pipeline.WaitForPointerOutside(mark, {1, 1, 1918, 1078}, kWaitForever);
    returned = true;
  });
  for (std::int32_t x = 2; x < 1918; ++x) {
    now = static_cast<std::uint32_t>(x);
    pipeline.Position({x, 500});
    if (x % 100 == 0) std::this_thread::yield();
  }
  EXPECT_FALSE(returned.load());
  pipeline.Position({1919, 500});
  waiter.join();
  EXPECT_TRUE(returned.load());
}

// The source's thread feeds while two readers take totals (one of them
// reading the pointer itself) and a third reads the place: every reader's
// totals only grow, and the last one is the whole path, each step counted
// once.
TEST(PointerPipelineThreads, ReadersWhileTheSourceFeeds) {
  // A read finds the pointer where it really is, at least as far as was fed.
  class TruthSource final : public PointerSource {
   public:
    bool Start(PointerFeed& feed) override {
      feed.Position({truth.load(), 100});
      return true;
    }
    void Stop() override {}
    bool Query(Point& out) override {
      out = {truth.load(), 100};
      return true;
    }
    bool Warp(Point, Point&) override { return false; }
    ScreenSize PrimarySize() override { return {}; }
    std::atomic<int> truth{100};
  };
  std::atomic<std::uint32_t> clock{0};
  TruthSource source;
  std::atomic<int>& truth = source.truth;
  PointerPipeline pipeline([&clock] { return clock.load(); });
  ASSERT_TRUE(pipeline.Start(source));
  const std::uint64_t start = pipeline.Total(0, false).value();
  constexpr int kSteps = 20'000;
  std::atomic<bool> done{false};
  std::atomic<int> fell{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&, r] {
      std::uint64_t last = 0;
      while (!done.load()) {
        const std::uint64_t t = pipeline.Total(clock.load(), r == 0).value_or(last);
        if (t < last) fell.fetch_add(1);
        last = t;
      }
    });
  }
  readers.emplace_back([&] {
    Point p;
    while (!done.load()) pipeline.Read(p);
  });
  for (int i = 1; i <= kSteps; ++i) {
    if (i % 3 == 0) clock.fetch_add(1);  // several moves a millisecond
    truth.store(100 + i);
    pipeline.Moved();
    pipeline.Position({100 + i, 100});
  }
  done.store(true);
  for (std::thread& t : readers) t.join();
  clock.fetch_add(1);
  EXPECT_EQ(fell.load(), 0);
  EXPECT_EQ(pipeline.Total(clock.load(), false).value() - start,
            static_cast<std::uint64_t>(kSteps));
}

}  // namespace
}  // namespace zintrel::platform
