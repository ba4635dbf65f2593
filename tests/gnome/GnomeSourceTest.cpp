// The GNOME bridge against a real headless GNOME Shell with Zintrel's
// extension (run through in_gnome_shell.sh), the pointer driven as a device.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gnome/GnomeSource.h"
#include "platform/gnome/SessionBus.h"
#include "platform/gnome/ShellExtension.h"
#include "tests/gnome/RemoteDesktopPointer.h"

namespace zintrel::platform {
namespace {

using namespace std::chrono_literals;
using testing::RemoteDesktopPointer;

class RecordingFeed final : public PointerFeed {
 public:
  void Position(Point p) override {
    const std::lock_guard lock(mutex_);
    positions_.push_back(p);
    changed_.notify_all();
  }
  void Moved() override {}
  void LayoutChanged(Point) override {}
  void Lost() override {
    const std::lock_guard lock(mutex_);
    ++lost_;
    changed_.notify_all();
  }

  // Waits until the last position told is `want`.
  bool WaitFor(Point want, std::chrono::milliseconds limit = 5000ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit,
                             [&] { return !positions_.empty() && positions_.back() == want; });
  }
  std::vector<Point> positions() {
    const std::lock_guard lock(mutex_);
    return positions_;
  }
  int lost() {
    const std::lock_guard lock(mutex_);
    return lost_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Point> positions_;
  int lost_ = 0;
};

// What the extension says of itself: how many subscribe, and whether it
// watches the pointer.
struct BridgeState {
  unsigned subscribers = 0;
  bool watching = false;
};

BridgeState ReadState(GDBusConnection* bus) {
  std::string error;
  GVariant* reply = gnome::CallSync(bus, gnome::kBridgeName, gnome::kBridgePath,
                                    gnome::kBridgeInterface, "State", nullptr, "(ub)", 2000, error);
  BridgeState state;
  if (reply == nullptr) {
    ADD_FAILURE() << "State: " << error;
    return state;
  }
  gboolean watching = FALSE;
  g_variant_get(reply, "(ub)", &state.subscribers, &watching);
  state.watching = watching != FALSE;
  g_variant_unref(reply);
  return state;
}

class GnomeSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    bus_ = gnome::ConnectSessionBus(error);
    ASSERT_NE(bus_, nullptr) << error;
    source_ = GnomeSource::Open(error);
    ASSERT_NE(source_, nullptr) << error;
    ASSERT_EQ(pointer_.error(), "");
    // Away from the edges, so that driven moves are not clamped.
    ASSERT_TRUE(source_->Start(feed_));
    Point landed;
    ASSERT_TRUE(source_->Warp({400, 300}, landed));
  }
  void TearDown() override {
    if (source_) source_->Stop();
    if (bus_ != nullptr) g_object_unref(bus_);
  }

  GDBusConnection* bus_ = nullptr;
  std::unique_ptr<GnomeSource> source_;
  RecordingFeed feed_;
  RemoteDesktopPointer pointer_;
};

TEST_F(GnomeSourceTest, ADrivenGlideIsToldInOrderToItsExactEnd) {
  constexpr int kMoves = 300;
  const std::size_t before = feed_.positions().size();
  pointer_.Glide(1, 1, kMoves, 4ms);
  ASSERT_TRUE(feed_.WaitFor({400 + kMoves, 300 + kMoves}));
  const auto all = feed_.positions();
  const std::vector<Point> told(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  // Each position told in order, none skipped back or repeated, the last one
  // exact. Moves that reach the shell within one frame are merged into one
  // (at 250 moves a second about four a frame, more on a busy machine), so
  // not every move is its own position; but a bridge that told only the end
  // of a glide, or only now and then, falls short of this.
  std::printf("%zu positions told for %d moves\n", told.size(), kMoves);
  EXPECT_GE(told.size(), static_cast<std::size_t>(kMoves / 30));
  for (std::size_t i = 1; i < told.size(); ++i) {
    ASSERT_GT(told[i].x, told[i - 1].x) << "at " << i;
  }
  Point now;
  ASSERT_TRUE(source_->Query(now));
  EXPECT_EQ(now, (Point{400 + kMoves, 300 + kMoves}));
}

TEST_F(GnomeSourceTest, WarpLandsAndIsReadBack) {
  // target | where it lands (the shell keeps the pointer on the monitor)
  const struct {
    Point target;
    Point landed;
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{1279, 719}, {1279, 719}},
      {{640, 17}, {640, 17}},
      {{5000, -40}, {1279, 0}},
  };
  for (const auto& c : cases) {
    Point landed{-1, -1};
    ASSERT_TRUE(source_->Warp(c.target, landed));
    EXPECT_EQ(landed, c.landed) << c.target.x << "," << c.target.y;
    Point now;
    ASSERT_TRUE(source_->Query(now));
    EXPECT_EQ(now, c.landed);
  }
}

TEST_F(GnomeSourceTest, PrimaryMonitorIsTheVirtualOne) {
  EXPECT_EQ(source_->PrimarySize(), (ScreenSize{1280, 720}));
}

TEST_F(GnomeSourceTest, ServesOnlyWhileSubscribedAndMotionOnlyToSubscribers) {
  // Zintrel subscribed: the extension watches the pointer.
  BridgeState state = ReadState(bus_);
  EXPECT_EQ(state.subscribers, 1u);
  EXPECT_TRUE(state.watching);

  // Another client of the session is no subscriber: it is refused, and the
  // motion signals are not sent to it.
  std::string error;
  GVariant* refused =
      gnome::CallSync(bus_, gnome::kBridgeName, gnome::kBridgePath, gnome::kBridgeInterface,
                      "Position", nullptr, "(iiu)", 2000, error);
  EXPECT_EQ(refused, nullptr);
  EXPECT_NE(error.find("Subscribe first"), std::string::npos) << error;
  int overheard = 0;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  const guint id = g_dbus_connection_signal_subscribe(
      bus_, gnome::kBridgeName, gnome::kBridgeInterface, "Moved", gnome::kBridgePath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
         gpointer count) { ++*static_cast<int*>(count); },
      &overheard, nullptr);
  pointer_.Glide(2, 0, 50, 2ms);
  ASSERT_TRUE(feed_.WaitFor({500, 300}));
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_dbus_connection_signal_unsubscribe(bus_, id);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  EXPECT_EQ(overheard, 0);

  // Stopped: unsubscribed, and the extension watches nothing any more.
  source_->Stop();
  state = ReadState(bus_);
  EXPECT_EQ(state.subscribers, 0u);
  EXPECT_FALSE(state.watching);
}

TEST_F(GnomeSourceTest, AProcessThatVanishesIsDropped) {
  // A second subscriber on a connection of its own, closed without
  // unsubscribing (as when its process dies).
  std::string error;
  GDBusConnection* other = gnome::ConnectSessionBus(error);
  ASSERT_NE(other, nullptr) << error;
  GVariant* reply =
      gnome::CallSync(other, gnome::kBridgeName, gnome::kBridgePath, gnome::kBridgeInterface,
                      "Subscribe", nullptr, "(iiu)", 2000, error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  EXPECT_EQ(ReadState(bus_).subscribers, 2u);
  g_dbus_connection_close_sync(other, nullptr, nullptr);
  g_object_unref(other);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (ReadState(bus_).subscribers != 1u && std::chrono::steady_clock::now() < until) {
  }
  EXPECT_EQ(ReadState(bus_).subscribers, 1u);
  EXPECT_EQ(feed_.lost(), 0);
}

}  // namespace
}  // namespace zintrel::platform
