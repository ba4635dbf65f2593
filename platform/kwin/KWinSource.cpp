#include "platform/kwin/KWinSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/kwin/FakeInput.h"
#include "platform/kwin/ScriptBridge.h"
#include "platform/kwin/ScriptPath.h"

namespace zintrel::platform {
namespace {

// How long a warp waits for the script's report of the pointer where it was
// put to be fed. Reports come in order, so every earlier move has been fed
// by then too.
constexpr std::chrono::milliseconds kWarpReportLimit{250};

class KWinSource final : public PointerSource, private ScriptBridge::Listener {
 public:
  // Opens the bridge; false with `reason` as MakeKWinSource gives it.
  bool Open(std::string& reason) {
    ScriptBridge::Outcome outcome = ScriptBridge::Outcome::kFailed;
    bridge_ = ScriptBridge::Open(KWinScriptPath(), *this, outcome, reason);
    if (outcome != ScriptBridge::Outcome::kRunning) {
      bridge_.reset();
      if (outcome == ScriptBridge::Outcome::kNoKWin) reason.clear();
      return false;
    }
    std::string warpReason;
    fakeInput_ = FakeInput::Connect(warpReason);
    reason = warpReason;
    return true;
  }

  ~KWinSource() override { Stop(); }

  bool Start(PointerFeed& feed) override {
    const std::lock_guard feedLock(feedMutex_);
    Point p;
    {
      const std::lock_guard lock(stateMutex_);
      if (lost_ || !bridge_) return false;
      p = Local(global_);
    }
    feed_ = &feed;
    feed.Position(p);
    return true;
  }

  void Stop() override {
    // The bridge's thread unloads the script and ends; it may be in a feed
    // call, which returns first.
    bridge_.reset();
    const std::lock_guard feedLock(feedMutex_);
    feed_ = nullptr;
  }

  bool Query(Point& out) override {
    // The script reports every move, warps by anyone included: the last
    // report is where the pointer is.
    const std::lock_guard lock(stateMutex_);
    if (lost_) return false;
    out = Local(global_);
    return true;
  }

  bool Warp(Point target, Point& landed) override {
    if (!fakeInput_) return false;
    KWinGlobal goal;
    {
      const std::lock_guard lock(stateMutex_);
      if (lost_) return false;
      goal = {static_cast<std::int64_t>(target.x) + screen_.x,
              static_cast<std::int64_t>(target.y) + screen_.y};
    }
    if (!InInt(goal.x) || !InInt(goal.y)) return false;
    if (!fakeInput_->MoveTo(static_cast<int>(goal.x), static_cast<int>(goal.y))) return false;
    std::unique_lock lock(stateMutex_);
    reported_.wait_for(lock, kWarpReportLimit,
                       [&] { return lost_ || (fed_.x == goal.x && fed_.y == goal.y); });
    if (lost_) return false;
    landed = Local(global_);
    return true;
  }

  ScreenSize PrimarySize() override {
    const std::lock_guard lock(stateMutex_);
    return {screen_.width, screen_.height};
  }

 private:
  struct KWinGlobal {
    std::int64_t x = 0;
    std::int64_t y = 0;
  };

  static bool InInt(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

  // KWin's global coordinates to Zintrel's (the primary screen's top-left
  // is 0, 0); differences of ints fit in 64 bits, and real desktops in 32.
  Point Local(KWinGlobal g) const {
    return {static_cast<std::int32_t>(g.x - screen_.x), static_cast<std::int32_t>(g.y - screen_.y)};
  }

  void Moved(int x, int y) override {
    const std::lock_guard feedLock(feedMutex_);
    Point p;
    {
      const std::lock_guard lock(stateMutex_);
      global_ = {x, y};
      p = Local(global_);
    }
    if (feed_ != nullptr) feed_->Position(p);
    NoteFed({x, y});
  }

  void Screen(KWinRect primary, int x, int y) override {
    const std::lock_guard feedLock(feedMutex_);
    Point p;
    bool changed = false;
    {
      const std::lock_guard lock(stateMutex_);
      changed = !(primary == screen_);
      screen_ = primary;
      global_ = {x, y};
      p = Local(global_);
    }
    if (feed_ != nullptr) {
      if (changed) {
        feed_->LayoutChanged(p);
      } else {
        feed_->Position(p);
      }
    }
    NoteFed({x, y});
  }

  // After a report has been fed (or there is no feed yet): a warp waiting
  // for it may return.
  void NoteFed(KWinGlobal g) {
    {
      const std::lock_guard lock(stateMutex_);
      fed_ = g;
    }
    reported_.notify_all();
  }

  void Gone() override {
    const std::lock_guard feedLock(feedMutex_);
    {
      const std::lock_guard lock(stateMutex_);
      lost_ = true;
    }
    reported_.notify_all();
    if (feed_ != nullptr) feed_->Lost();
  }

  std::unique_ptr<ScriptBridge> bridge_;
  std::unique_ptr<FakeInput> fakeInput_;
  // Serialises feed calls (the bridge's thread, and Start's first Position).
  std::mutex feedMutex_;
  PointerFeed* feed_ = nullptr;
  std::mutex stateMutex_;
  std::condition_variable reported_;
  KWinGlobal global_;  // the last report
  KWinGlobal fed_;     // the last report the feed has had
  KWinRect screen_;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<PointerSource> MakeKWinSource(std::string& reason) {
  reason.clear();
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland == nullptr || *wayland == '\0') return nullptr;
  auto source = std::make_unique<KWinSource>();
  if (!source->Open(reason)) return nullptr;
  return source;
}

}  // namespace zintrel::platform
