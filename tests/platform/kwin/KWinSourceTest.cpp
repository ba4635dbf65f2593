// The KWin pointer source against a real headless KWin: its script loaded
// into KWin, every move reported, warps through fake input granted by a
// .desktop file, and the script gone again with the source. This test
// program moves the pointer itself through fake input (granted the same way).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kwin/FakeInput.h"
#include "platform/kwin/KWinSource.h"
#include "tests/platform/kwin/PrivateKWin.h"

namespace zintrel::testing {
namespace {

using namespace std::chrono_literals;
using platform::Point;

constexpr const char* kScriptName = "zintrel-pointer";

// What the source fed, in order.
class RecordingFeed : public platform::PointerFeed {
 public:
  struct Event {
    char kind;  // 'P'osition, 'M'oved, 'L'ayout, 'X' lost
    Point p;
  };
  void Position(Point p) override { Add({'P', p}); }
  void Moved() override { Add({'M', {}}); }
  void LayoutChanged(Point p) override { Add({'L', p}); }
  void Lost() override { Add({'X', {}}); }

  // Waits up to `limit` for an event that `pred` accepts.
  template <typename Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      for (const Event& e : events_) {
        if (pred(e)) return true;
      }
      return false;
    });
  }
  std::vector<Event> Events() {
    const std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  void Add(Event e) {
    {
      const std::lock_guard lock(mutex_);
      events_.push_back(e);
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

class KWinSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kwin_ = new PrivateKWin({"/proc/self/exe"});
    if (!kwin_->Ready()) return;
    std::string reason;
    driver_ = platform::FakeInput::Connect(reason).release();
    if (driver_ == nullptr) driverError_ = new std::string(reason);
  }
  static void TearDownTestSuite() {
    delete driver_;
    driver_ = nullptr;
    delete kwin_;
    kwin_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(kwin_->Ready()) << kwin_->Error();
    ASSERT_NE(driver_, nullptr) << *driverError_;
  }

  // Puts the pointer somewhere and makes sure KWin is there before going on.
  static void Drive(Point p) { ASSERT_TRUE(driver_->MoveTo(p.x, p.y)); }

  static std::unique_ptr<platform::PointerSource> Make() {
    std::string reason;
    auto source = platform::MakeKWinSource(reason);
    EXPECT_NE(source, nullptr) << reason;
    EXPECT_EQ(reason, "");
    return source;
  }

  static PrivateKWin* kwin_;
  static platform::FakeInput* driver_;
  static std::string* driverError_;
};
PrivateKWin* KWinSourceTest::kwin_ = nullptr;
platform::FakeInput* KWinSourceTest::driver_ = nullptr;
std::string* KWinSourceTest::driverError_ = nullptr;

TEST_F(KWinSourceTest, StartGivesWhereThePointerIsThenEveryMoveInOrder) {
  Drive({100, 200});
  auto source = Make();
  ASSERT_NE(source, nullptr);
  RecordingFeed feed;
  ASSERT_TRUE(source->Start(feed));
  {
    const auto first = feed.Events();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().kind, 'P');
    EXPECT_EQ(first.front().p, (Point{100, 200}));
  }
  // A glide as fast as fake input takes it: each position must arrive, in
  // the order driven, whatever the machine's speed.
  std::vector<Point> driven;
  for (int i = 1; i <= 300; ++i) {
    driven.push_back({100 + i * 3, 200 + i});
    Drive(driven.back());
  }
  ASSERT_TRUE(feed.WaitFor([&](const auto& e) { return e.kind == 'P' && e.p == driven.back(); }));
  std::vector<Point> fed;
  for (const auto& e : feed.Events()) {
    ASSERT_EQ(e.kind, 'P');
    fed.push_back(e.p);
  }
  fed.erase(fed.begin());  // the start position
  EXPECT_EQ(fed, driven);

  Point now;
  ASSERT_TRUE(source->Query(now));
  EXPECT_EQ(now, driven.back());
  EXPECT_EQ(source->PrimarySize(),
            (platform::ScreenSize{PrivateKWin::kWidth, PrivateKWin::kHeight}));
  source->Stop();
}

struct WarpCase {
  const char* name;
  Point target;
  Point landing;  // KWin keeps the pointer on the screen
};

TEST_F(KWinSourceTest, WarpsLandWhereAskedAndAreReportedBeforeWarpReturns) {
  const WarpCase cases[] = {
      {"top-left corner", {0, 0}, {0, 0}},
      {"bottom-right corner", {1279, 719}, {1279, 719}},
      {"one in from the left edge", {1, 360}, {1, 360}},
      {"past the bottom-right", {1400, 800}, {1279, 719}},
  };
  auto source = Make();
  ASSERT_NE(source, nullptr);
  RecordingFeed feed;
  ASSERT_TRUE(source->Start(feed));
  for (const WarpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Drive({640, 360});
    ASSERT_TRUE(feed.WaitFor([](const auto& e) { return e.p == Point{640, 360}; }));
    Point landed{-1, -1};
    ASSERT_TRUE(source->Warp(c.target, landed));
    EXPECT_EQ(landed, c.landing);
    Point now;
    ASSERT_TRUE(source->Query(now));
    EXPECT_EQ(now, c.landing);
    // The report of the warp itself came before Warp returned.
    const auto events = feed.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().p, c.landing);
  }
  source->Stop();
}

TEST_F(KWinSourceTest, TheScriptRunsOnlyWhileTheSourceLives) {
  EXPECT_FALSE(kwin_->ScriptLoaded(kScriptName));
  {
    auto source = Make();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(kwin_->ScriptLoaded(kScriptName));
    RecordingFeed feed;
    ASSERT_TRUE(source->Start(feed));
    source->Stop();
    EXPECT_FALSE(kwin_->ScriptLoaded(kScriptName));
    // Stopped: no feed call afterwards.
    const std::size_t before = feed.Events().size();
    Drive({300, 300});
    Drive({301, 301});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(feed.Events().size(), before);
  }
  EXPECT_FALSE(kwin_->ScriptLoaded(kScriptName));
}

TEST_F(KWinSourceTest, ASecondZintrelIsToldTheBridgeIsTaken) {
  auto first = Make();
  ASSERT_NE(first, nullptr);
  std::string reason;
  EXPECT_EQ(platform::MakeKWinSource(reason), nullptr);
  EXPECT_NE(reason.find("another Zintrel"), std::string::npos) << reason;
  EXPECT_EQ(reason.find('\n'), std::string::npos);
  // The first one's script is still there and still reports.
  RecordingFeed feed;
  ASSERT_TRUE(first->Start(feed));
  Drive({222, 111});
  EXPECT_TRUE(feed.WaitFor([](const auto& e) { return e.p == Point{222, 111}; }));
}

TEST_F(KWinSourceTest, AScriptLeftBehindByAnEarlierRunIsReplaced) {
  // As if a Zintrel had been killed: a script under Zintrel's name that
  // reports nothing.
  const std::string stale = kwin_->Dir() + "/stale.js";
  { std::ofstream(stale) << "print('stale');\n"; }
  const std::string load =
      "gdbus call --session --dest org.kde.KWin --object-path /Scripting "
      "--method org.kde.kwin.Scripting.loadScript " +
      stale + " " + kScriptName + " > /dev/null";
  ASSERT_EQ(std::system(load.c_str()), 0);
  ASSERT_TRUE(kwin_->ScriptLoaded(kScriptName));
  auto source = Make();
  ASSERT_NE(source, nullptr);
  RecordingFeed feed;
  ASSERT_TRUE(source->Start(feed));
  Drive({50, 60});
  EXPECT_TRUE(feed.WaitFor([](const auto& e) { return e.p == Point{50, 60}; }));
}

TEST_F(KWinSourceTest, OnlyKWinIsHeard) {
  auto source = Make();
  ASSERT_NE(source, nullptr);
  RecordingFeed feed;
  ASSERT_TRUE(source->Start(feed));
  // Any other client of the session bus is refused.
  const int status = std::system(
      "gdbus call --session --dest org.zintrel.Pointer --object-path /org/zintrel/Pointer "
      "--method org.zintrel.Pointer.Moved 5 5 > /dev/null 2>&1");
  EXPECT_NE(status, 0);
  Drive({400, 410});
  ASSERT_TRUE(feed.WaitFor([](const auto& e) { return e.p == Point{400, 410}; }));
  for (const auto& e : feed.Events()) EXPECT_NE(e.p, (Point{5, 5}));
}

struct ElsewhereCase {
  const char* name;
  const char* variable;
  const char* value;  // nullptr: unset
};

TEST_F(KWinSourceTest, NoSourceAndNoComplaintOutsideAKWinWaylandSession) {
  const ElsewhereCase cases[] = {
      {"an X11 session", "WAYLAND_DISPLAY", nullptr},
      {"no session bus", "DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"},
  };
  for (const ElsewhereCase& c : cases) {
    SCOPED_TRACE(c.name);
    const char* old = std::getenv(c.variable);
    const std::string saved = old != nullptr ? old : "";
    if (c.value == nullptr) {
      ::unsetenv(c.variable);
    } else {
      ::setenv(c.variable, c.value, 1);
    }
    std::string reason = "untouched";
    EXPECT_EQ(platform::MakeKWinSource(reason), nullptr);
    EXPECT_EQ(reason, "");
    ::setenv(c.variable, saved.c_str(), 1);
  }
}

// Last: it ends the suite's KWin.
TEST_F(KWinSourceTest, ZZ_KWinGoingAwayIsTold) {
  auto source = Make();
  ASSERT_NE(source, nullptr);
  RecordingFeed feed;
  ASSERT_TRUE(source->Start(feed));
  ::kill(kwin_->KWinPid(), SIGKILL);
  EXPECT_TRUE(feed.WaitFor([](const auto& e) { return e.kind == 'X'; }));
  Point p;
  EXPECT_FALSE(source->Query(p));
  Point landed;
  EXPECT_FALSE(source->Warp({10, 10}, landed));
  source->Stop();
}

}  // namespace
}  // namespace zintrel::testing
