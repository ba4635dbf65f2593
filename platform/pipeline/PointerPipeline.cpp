/*
 * Turns a PointerSource's reports into one mutex-guarded record of where the pointer is and how
 * far it has travelled, which other threads read and wait on. Feed calls update state under mutex_
 * and bump counters: serial_ for any pointer change, layout_ and screens_ for screen changes,
 * wakes_ for WakeWaiters. Travel is tallied per clock millisecond: place_ is the latest position,
 * sample_ the position when the open millisecond openMs_ began, and committed_ the steps of
 * earlier milliseconds. Total closes a millisecond, optionally after asking the source for a fresh
 * reading. Waiters compare a WaitMark from Mark against the counters and sleep on one of three
 * condition variables.
 */
#include "platform/pipeline/PointerPipeline.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zintrel::platform {
namespace {

// Whether clock reading `a` comes after `b` (the clock wraps after 49.7 days).
bool After(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// Widened to 64 bits so the difference of any two 32-bit coordinates fits.
std::uint64_t Step(Point from, Point to) {
  return StepLength(std::int64_t{to.x} - from.x, std::int64_t{to.y} - from.y);
}

}  // namespace

PointerPipeline::PointerPipeline(std::function<std::uint32_t()> clock) : clock_(std::move(clock)) {}

PointerPipeline::~PointerPipeline() { Stop(); }

// live_ is set only after the source's Start returns, so a Position it feeds from Start lands
// while live_ is still false.
bool PointerPipeline::Start(PointerSource& source) {
  source_ = &source;
  const bool live = source.Start(*this);
  {
    const std::lock_guard lock(mutex_);
    live_ = live;
  }
  Changed();
  return live;
}

void PointerPipeline::Stop() {
  if (source_ != nullptr) source_->Stop();
  {
    const std::lock_guard lock(mutex_);
    live_ = false;
    // Bumping serial_ ends WaitForPointer waits on the old mark.
    ++serial_;
  }
  Changed();
}

// Once Total has closed a millisecond, a feed stamped at or before it moves just past it, e.g.
// closedMs_ 100 and clock 100 give 101, so a reported total never grows.
std::uint32_t PointerPipeline::StampLocked() {
  const std::uint32_t now = clock_();
  return anyClosed_ && !After(now, closedMs_) ? closedMs_ + 1 : now;
}

// Within one millisecond only the last place counts, so a move out and back adds nothing; a later
// millisecond commits the open step first, e.g. sample (0, 0), place (3, 4) at ms 10, then a feed
// at ms 11 adds StepLength(3, 4).
void PointerPipeline::AdvanceLocked(std::uint32_t ms) {
  if (!After(ms, openMs_)) return;
  if (place_ != sample_) committed_ += Step(sample_, place_);
  sample_ = place_;
  openMs_ = ms;
}

void PointerPipeline::PlaceLocked(Point p, std::uint32_t ms) {
  ++feeds_;
  stale_ = false;
  // The first place ever seen adds no travel; it opens a millisecond.
  if (!known_) {
    known_ = true;
    place_ = sample_ = p;
    openMs_ = ms;
    ++serial_;
    return;
  }
  AdvanceLocked(ms);
  // A repeated place leaves serial_ alone, so it wakes no one.
  if (p != place_) {
    place_ = p;
    ++serial_;
  }
}

std::uint64_t PointerPipeline::SumLocked(std::uint32_t through) const {
  // The open millisecond's step counts only if it began no later than `through`.
  if (!known_ || After(openMs_, through) || place_ == sample_) return committed_;
  return committed_ + Step(sample_, place_);
}

// The empty lock orders a change made before it against a waiter between
// its test and its sleep.
void PointerPipeline::Changed() {
  { const std::lock_guard lock(mutex_); }
  pointerChanged_.notify_all();
  woken_.notify_all();
  outside_.notify_all();
}

// Marks every registered watch whose area does not hold the place, or when the place is unknown or
// stale.
bool PointerPipeline::WatchPlaceLocked() {
  bool any = false;
  for (OutsideWatch* watch : watches_) {
    if (!known_ || stale_ || !watch->inside.Contains(place_)) {
      watch->hit = true;
      any = true;
    }
  }
  return any;
}

void PointerPipeline::Position(Point p) {
  std::uint64_t before = 0;
  bool outside = false;
  {
    const std::lock_guard lock(mutex_);
    before = serial_;
    PlaceLocked(p, StampLocked());
    if (serial_ == before) return;
    outside = WatchPlaceLocked();
  }
  pointerChanged_.notify_all();
  if (outside) outside_.notify_all();
}

void PointerPipeline::Moved() {
  bool outside = false;
  {
    const std::lock_guard lock(mutex_);
    ++feeds_;
    // Further moves while already stale only count as feeds.
    if (stale_) return;
    stale_ = true;
    ++serial_;
    // Where it went is not known: it may be outside any area.
    outside = WatchPlaceLocked();
  }
  pointerChanged_.notify_all();
  if (outside) outside_.notify_all();
}

void PointerPipeline::LayoutChanged(Point p) {
  {
    const std::lock_guard lock(mutex_);
    const std::uint32_t ms = StampLocked();
    AdvanceLocked(ms);
    // Places before the change in this millisecond were never a reading's:
    // the step across the change is no travel.
    ++feeds_;
    stale_ = false;
    known_ = true;
    place_ = sample_ = p;
    openMs_ = ms;
    ++layout_;
    ++screens_;
    ++serial_;
  }
  pointerChanged_.notify_all();
  // Always notified, because screens_ changed and outside waits end on it.
  outside_.notify_all();
}

void PointerPipeline::ScreenChanged() {
  {
    const std::lock_guard lock(mutex_);
    ++screens_;
  }
  outside_.notify_all();
}

void PointerPipeline::Lost() {
  {
    const std::lock_guard lock(mutex_);
    live_ = false;
    ++serial_;
  }
  Changed();
}

bool PointerPipeline::Live() const {
  const std::lock_guard lock(mutex_);
  return live_;
}

bool PointerPipeline::Read(Point& out) {
  {
    const std::lock_guard lock(mutex_);
    if (live_ && known_ && !stale_) {
      out = place_;
      return true;
    }
  }
  // The cache is used only while live and fresh; otherwise the source is asked and its answer is
  // not stored.
  return source_ != nullptr && source_->Query(out);
}

bool PointerPipeline::Warp(Point target) {
  if (source_ == nullptr) return false;
  Point landed;
  const bool moved = source_->Warp(target, landed);
  bool outside = false;
  {
    const std::lock_guard lock(mutex_);
    if (moved) {
      // The landed place is stamped like any feed, so its step counts as travel.
      PlaceLocked(landed, StampLocked());
    } else {
      // Where it went is not known: readers ask.
      stale_ = true;
    }
    // Every reader looks again, moved or not.
    ++serial_;
    outside = WatchPlaceLocked();
  }
  pointerChanged_.notify_all();
  if (outside) outside_.notify_all();
  return moved;
}

ScreenSize PointerPipeline::PrimarySize() {
  return source_ != nullptr ? source_->PrimarySize() : ScreenSize{};
}

std::optional<std::uint64_t> PointerPipeline::Total(std::uint32_t through, bool confirm) {
  // A source that can miss moves may leave place_ behind; confirm asks it first, and the feeds_
  // snapshot detects feeds arriving during the query.
  if (confirm && source_ != nullptr && !source_->SeesEveryMove()) {
    std::uint64_t feeds = 0;
    bool ask = false;
    {
      const std::lock_guard lock(mutex_);
      // A source that is reading the pointer already will tell.
      ask = live_ && known_ && !stale_;
      feeds = feeds_;
    }
    Point now;
    if (ask && source_->Query(now)) {
      bool changed = false;
      bool outside = false;
      {
        const std::lock_guard lock(mutex_);
        // A feed that came during the read may be newer than it.
        if (live_ && feeds_ == feeds && now != place_) {
          // The read belongs to the millisecond being closed, unless a feed
          // has already opened a later one.
          const std::uint32_t ms = After(openMs_, through) ? openMs_ : through;
          AdvanceLocked(ms);
          PlaceLocked(now, ms);
          changed = true;
          outside = WatchPlaceLocked();
        }
      }
      if (changed) pointerChanged_.notify_all();
      if (outside) outside_.notify_all();
    }
  }
  const std::lock_guard lock(mutex_);
  if (!live_) return std::nullopt;
  const std::uint64_t sum = SumLocked(through);
  // closedMs_ only moves forward; an older `through` leaves it.
  if (!anyClosed_ || After(through, closedMs_)) closedMs_ = through;
  anyClosed_ = true;
  return sum;
}

std::optional<std::uint64_t> PointerPipeline::Peek(std::uint32_t through) {
  const std::lock_guard lock(mutex_);
  if (!live_) return std::nullopt;
  // The same sum without closing the millisecond, so later feeds can still land in it.
  return SumLocked(through);
}

WaitMark PointerPipeline::Mark() {
  const std::lock_guard lock(mutex_);
  // While not live, each mark's pointer field is bumped past serial_, so a later wait on it ends
  // as soon as it compares against serial_.
  if (!live_) return {++pollMarks_ + serial_, wakes_, screens_};
  return {serial_, wakes_, screens_};
}

void PointerPipeline::PolledWait(std::unique_lock<std::mutex>& lock, std::uint32_t ms) {
  const bool ending = ending_;
  lock.unlock();
  // Sleeps at most 1 ms, and not at all once ending, so callers can poll.
  if (!ending)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(ms, 1)));
}

void PointerPipeline::WaitForPointer(const WaitMark& since, std::uint32_t ms) {
  std::unique_lock lock(mutex_);
  if (!live_) {
    PolledWait(lock, ms);
    return;
  }
  const auto done = [&] {
    return serial_ != since.pointer || wakes_ != since.wakes || ending_ || !live_;
  };
  // kWaitForever skips the clock and waits only on the predicate.
  if (ms == kWaitForever) {
    pointerChanged_.wait(lock, done);
    return;
  }
  // Counted in clock readings, so that the wait ends at the reading the
  // caller wants and not a fraction of a millisecond before it.
  const std::uint32_t until = clock_() + ms;
  while (!done() && After(until, clock_())) {
    // The difference is positive because the loop only runs while `until` is after the clock.
    pointerChanged_.wait_for(lock, std::chrono::milliseconds(until - clock_()), done);
  }
}

void PointerPipeline::WaitForPointerOutside(const WaitMark& since, const Area& inside,
                                            std::uint32_t ms) {
  std::unique_lock lock(mutex_);
  if (!live_) {
    PolledWait(lock, ms);
    return;
  }
  // Lives on this stack and is erased before return, so feeds never mark it after this wait ends.
  OutsideWatch watch{inside};
  const auto done = [&] {
    // A place fed before the watch was set counts as well.
    const bool left = serial_ != since.pointer && (!known_ || stale_ || !inside.Contains(place_));
    return watch.hit || left || screens_ != since.screens || wakes_ != since.wakes || ending_ ||
           !live_;
  };
  watches_.push_back(&watch);
  if (ms == kWaitForever) {
    outside_.wait(lock, done);
  } else {
    const std::uint32_t until = clock_() + ms;
    while (!done() && After(until, clock_())) {
      outside_.wait_for(lock, std::chrono::milliseconds(until - clock_()), done);
    }
  }
  std::erase(watches_, &watch);
}

void PointerPipeline::WaitForWake(const WaitMark& since, std::uint32_t ms) {
  const std::uint32_t until = clock_() + ms;
  std::unique_lock lock(mutex_);
  // Returns at once when not live.
  const auto done = [&] { return wakes_ != since.wakes || ending_ || !live_; };
  while (!done() && After(until, clock_())) {
    woken_.wait_for(lock, std::chrono::milliseconds(until - clock_()), done);
  }
}

void PointerPipeline::WakeWaiters() {
  {
    const std::lock_guard lock(mutex_);
    ++wakes_;
  }
  Changed();
}

void PointerPipeline::End() {
  {
    const std::lock_guard lock(mutex_);
    // Every wait ends, and polled waits stop sleeping.
    ending_ = true;
  }
  Changed();
}

std::uint64_t PointerPipeline::PointerSerial() const {
  const std::lock_guard lock(mutex_);
  return serial_;
}

std::uint64_t PointerPipeline::LayoutSerial() const {
  const std::lock_guard lock(mutex_);
  return layout_;
}

}  // namespace zintrel::platform
