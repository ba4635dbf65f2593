#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <utility>

#include "platform/pipeline/PointerPipeline.h"

namespace zintrel::platform {

// The fake cursor as a pointer source: the fake feeds the pipeline itself
// (at each scripted move), so this only answers reads.
class FakePlatform::Source final : public PointerSource {
 public:
  explicit Source(FakePlatform& fake) : fake_(fake) {}
  // Gives the pipeline the current cursor as its first position; later positions come from
  // FeedLocked.
  bool Start(PointerFeed& feed) override {
    feed.Position(fake_.Cursor());
    return true;
  }
  void Stop() override {}
  bool Query(Point& out) override { return fake_.GetCursorPos(out); }
  // The fake puts the cursor wherever it is asked, so the landing point is always the target.
  bool Warp(Point target, Point& landed) override {
    landed = target;
    return fake_.SetCursorPos(target.x, target.y);
  }
  ScreenSize PrimarySize() override { return fake_.GetPrimaryScreenSize(); }

 private:
  FakePlatform& fake_;
};

FakePlatform::FakePlatform() = default;

// Real worker threads are joined before the pipeline goes, since a worker's SetCursorPos or
// Advance would feed it.
FakePlatform::~FakePlatform() {
  JoinWorkers();
  pipeline_.reset();
}

// The old pipeline is destroyed, and the new one started, with the mutex released, because a
// pipeline reads through Source, whose calls take the mutex. Source is made once and kept across
// restarts; the new pipeline reads the clock from the atomic clockNow_, so no lock is needed for
// that.
void FakePlatform::RestartPipeline() {
  std::unique_ptr<PointerPipeline> old;
  bool events = false;
  {
    std::lock_guard lock(mutex_);
    old = std::move(pipeline_);
    events = waitMode_ == WaitMode::kEvents;
    if (!source_) source_ = std::make_unique<Source>(*this);
  }
  old.reset();
  if (!events) return;
  auto fresh = std::make_unique<PointerPipeline>([this] { return clockNow_.load(); });
  fresh->Start(*source_);
  std::lock_guard lock(mutex_);
  pipeline_ = std::move(fresh);
}

// Caller holds mutex_. With no pipeline (poll mode, or mid-restart) a move lives only in cursor_.
void FakePlatform::FeedLocked(bool layoutChange) {
  if (!pipeline_) return;
  if (layoutChange) {
    pipeline_->LayoutChanged(cursor_);
  } else {
    pipeline_->Position(cursor_);
  }
}

// No travel figure when the pipeline cannot see the cursor: a cursor source or an unreadable
// cursor bypasses the feed, and poll mode has no pipeline.
std::optional<std::uint64_t> FakePlatform::PointerTravel(std::uint32_t through, TravelRead how) {
  PointerPipeline* pipeline = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (cursorSource_ || !cursorReadable_) return std::nullopt;
    pipeline = pipeline_.get();
  }
  if (pipeline == nullptr) return std::nullopt;
  if (how == TravelRead::kPeek) return pipeline->Peek(through);
  return pipeline->Total(through, how == TravelRead::kConfirm);
}

// Ends at the first tick after a WakeWaiters call made since the mark.
void FakePlatform::WaitForWake(const WaitMark& since, std::uint32_t ms) {
  WaitTicks(ms, [&] { return wakes_ != since.wakes; });
}

// In poll mode a wait is always one 1 ms sleep whatever `ms` and the predicate say. In event mode
// it advances one tick at a time, running due events, then checks the predicate under the lock.
// With ms 3 and a cursor move scheduled 2 ticks ahead, a pointer wait returns after 2 ticks; with
// ms 0 it returns at once. ending_ cuts even kWaitForever short.
void FakePlatform::WaitTicks(std::uint32_t ms, const std::function<bool()>& doneLocked) {
  WaitMode mode;
  {
    std::lock_guard lock(mutex_);
    mode = waitMode_;
  }
  if (mode == WaitMode::kPoll) {
    Sleep(1);
  } else {
    for (std::uint32_t waited = 0; ms == kWaitForever || waited < ms; ++waited) {
      WaitTick();
      std::lock_guard lock(mutex_);
      if (doneLocked() || ending_.load()) break;
    }
  }
  std::lock_guard lock(mutex_);
  ++waitReturns_;
}

// --- Platform ---

bool FakePlatform::GetCursorPos(Point& out) {
  std::function<std::optional<Point>(std::uint32_t)> source;
  std::uint32_t now = 0;
  {
    // Reads are counted even when they fail.
    std::lock_guard lock(mutex_);
    ++cursorReads_;
    if (!cursorSource_) {
      if (!cursorReadable_) return false;
      out = cursor_;
      return true;
    }
    source = cursorSource_;
    now = ClockLocked();
  }
  // The source is called outside the lock with the clock reading; its nullopt counts as a failed
  // read.
  const std::optional<Point> p = source(now);
  if (!p) return false;
  out = *p;
  return true;
}

// Each set is logged with its clock time and bumps pointerSerial_ so pointer waits notice it.
bool FakePlatform::SetCursorPos(std::int32_t x, std::int32_t y) {
  std::lock_guard lock(mutex_);
  cursor_ = {x, y};
  cursorSets_.push_back(cursor_);
  cursorSetTimes_.push_back(ClockLocked());
  ++pointerSerial_;
  FeedLocked(false);
  return true;
}

ScreenSize FakePlatform::GetPrimaryScreenSize() {
  std::lock_guard lock(mutex_);
  ++screenReads_;
  return screen_;
}

std::uint32_t FakePlatform::Clock() {
  std::lock_guard lock(mutex_);
  return ClockLocked();
}

// The observer sees the clock before it advances; events due within `ms` run during Advance. The
// optional real delay is skipped while JoinWorkers is ending.
void FakePlatform::Sleep(std::uint32_t ms) {
  std::function<void(std::uint32_t)> observer;
  std::uint32_t now = 0;
  std::chrono::microseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    observer = sleepObserver_;
    now = ClockLocked();
    delay = realSleepDelay_;
  }
  if (observer) observer(now);
  Advance(ms);
  if (delay.count() > 0 && !ending_.load()) std::this_thread::sleep_for(delay);
}

// beepsNow_ counts Beep calls in progress across threads, so maxConcurrentBeeps_ shows overlap. A
// 200 ms tone moves the clock 200 ms; zero or negative durations move it not at all.
void FakePlatform::Beep(std::int64_t hertz, std::int32_t milliseconds) {
  std::chrono::microseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    tones_.push_back({hertz, milliseconds, ClockLocked()});
    toneThreads_.push_back(std::this_thread::get_id());
    ++beepsNow_;
    maxConcurrentBeeps_ = std::max(maxConcurrentBeeps_, beepsNow_);
    delay = realBeepDelay_;
  }
  if (milliseconds > 0) Advance(static_cast<std::uint32_t>(milliseconds));
  if (delay.count() > 0 && !ending_.load()) std::this_thread::sleep_for(delay);
  std::lock_guard lock(mutex_);
  --beepsNow_;
}

void FakePlatform::ExpectTone() {
  std::lock_guard lock(mutex_);
  expectedTones_.push_back(ClockLocked());
}

void FakePlatform::DropPendingTones() {
  std::lock_guard lock(mutex_);
  ++dropCalls_;
}

std::vector<std::uint32_t> FakePlatform::ExpectedTones() const {
  std::lock_guard lock(mutex_);
  return expectedTones_;
}

int FakePlatform::DroppedTonesCalls() const {
  std::lock_guard lock(mutex_);
  return dropCalls_;
}

// In the default mode the work runs inline on the calling thread, after the lock is released.
void FakePlatform::StartThread(std::function<void()> work) {
  ThreadMode mode;
  {
    std::lock_guard lock(mutex_);
    ++startedThreads_;
    mode = threadMode_;
    if (mode == ThreadMode::kRecord) {
      recorded_.push_back(std::move(work));
      return;
    }
    if (mode == ThreadMode::kReal) {
      threads_.emplace_back(std::move(work));
      return;
    }
  }
  work();
}

// ending_ stays set during the joins so waits end and real delays are skipped, letting workers
// blocked in a wait finish; it is cleared afterwards so the fake can be used again.
void FakePlatform::JoinWorkers() {
  ending_.store(true);
  std::vector<std::thread> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(threads_);
  }
  for (std::thread& t : all) t.join();
  ending_.store(false);
}

bool FakePlatform::OpenUrl(const std::string& url) {
  std::lock_guard lock(mutex_);
  openedUrls_.push_back(url);
  return openUrlResult_;
}

// --- Waiting ---

WaitMark FakePlatform::Mark() {
  std::lock_guard lock(mutex_);
  // In poll mode the pointer field is a fresh count from pollMarks_ instead of pointerSerial_.
  if (waitMode_ == WaitMode::kPoll) return {++pollMarks_, wakes_, screenSerial_};
  return {pointerSerial_, wakes_, screenSerial_};
}

// Reads fields without locking; the wait predicates call it with mutex_ held.
bool FakePlatform::PointerChangedSince(const WaitMark& since) const {
  // A cursor source may move at any moment: every millisecond counts as motion.
  return cursorSource_ || pointerSerial_ != since.pointer || wakes_ != since.wakes;
}

void FakePlatform::WaitTick() {
  std::chrono::microseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    delay = realSleepDelay_;
  }
  Advance(1);
  if (delay.count() > 0 && !ending_.load()) std::this_thread::sleep_for(delay);
}

void FakePlatform::WaitForPointer(const WaitMark& since, std::uint32_t ms) {
  WaitTicks(ms, [&] { return PointerChangedSince(since); });
}

// A move that stays inside `inside` keeps the wait going; a screen change or a wake ends it
// wherever the cursor is.
void FakePlatform::WaitForPointerOutside(const WaitMark& since, const Area& inside,
                                         std::uint32_t ms) {
  // The fake's cursor sits where it was put until the next move, so its
  // place when the clock advances is every place a feed would give.
  WaitTicks(ms, [&] {
    const bool moved = cursorSource_ || pointerSerial_ != since.pointer;
    const bool left = moved && (cursorSource_ || !cursorReadable_ || !inside.Contains(cursor_));
    return left || screenSerial_ != since.screens || wakes_ != since.wakes;
  });
}

void FakePlatform::WaitForSignal(const std::atomic<std::uint32_t>& signal, std::uint32_t seen) {
  {
    // Unlike the pointer waits, a signal already given takes no millisecond.
    std::lock_guard lock(mutex_);
    // A signal already changed, or an ending fake, returns at once; poll mode always sleeps 1 ms
    // first.
    if (waitMode_ == WaitMode::kEvents && (signal.load() != seen || ending_.load())) {
      ++waitReturns_;
      return;
    }
  }
  WaitTicks(kWaitForever, [&] { return signal.load() != seen; });
}

void FakePlatform::WakeWaiters() {
  std::lock_guard lock(mutex_);
  ++wakes_;
}

std::uint64_t FakePlatform::LayoutSerial() {
  std::lock_guard lock(mutex_);
  return layoutSerial_;
}

void FakePlatform::SetWaitMode(WaitMode mode) {
  {
    std::lock_guard lock(mutex_);
    waitMode_ = mode;
  }
  RestartPipeline();
}

int FakePlatform::WaitReturns() const {
  std::lock_guard lock(mutex_);
  return waitReturns_;
}

// --- Clock and schedule ---

std::uint32_t FakePlatform::ClockLocked() const {
  // ticks_ is 64-bit but the sum wraps at 32 bits: start 0xFFFFFFF0 plus 32 ticks reads 16.
  return static_cast<std::uint32_t>(start_ + static_cast<std::uint32_t>(ticks_));
}

// Scheduled events are dropped because their ticks belonged to the old clock.
void FakePlatform::SetClock(std::uint32_t now) {
  {
    std::lock_guard lock(mutex_);
    start_ = now;
    ticks_ = 0;
    clockNow_.store(ClockLocked());
    events_.clear();
  }
  // Clock readings before and after are not comparable.
  RestartPipeline();
}

void FakePlatform::Schedule(std::uint32_t time, Event event) {
  std::lock_guard lock(mutex_);
  // The next moment the 32-bit clock shows `time`, counted in ticks so that
  // the order of events survives the clock's wrap.
  const std::uint32_t ahead = time - ClockLocked();
  events_.emplace(ticks_ + ahead, std::move(event));
}

void FakePlatform::At(std::uint32_t time, std::function<void()> action) {
  Schedule(time, Event{std::move(action), std::nullopt});
}

// Runs due events one at a time in tick order, releasing the lock before each action so it may
// schedule more or advance the clock itself. The clock first jumps to the event's tick, so an
// action reads its own time; std::max keeps ticks_ from going back when a nested Advance has
// already passed the target.
void FakePlatform::Advance(std::uint32_t ms) {
  std::uint64_t target;
  {
    std::lock_guard lock(mutex_);
    target = ticks_ + ms;
  }
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      auto first = events_.begin();
      if (first == events_.end() || first->first > target) {
        ticks_ = std::max(ticks_, target);
        clockNow_.store(ClockLocked());
        return;
      }
      ticks_ = std::max(ticks_, first->first);
      clockNow_.store(ClockLocked());
      // Cursor moves are applied under the lock and carry no action.
      if (first->second.cursorMove) {
        cursor_ = *first->second.cursorMove;
        ++pointerSerial_;
        if (first->second.layoutChange) {
          ++layoutSerial_;
          ++screenSerial_;
        }
        FeedLocked(first->second.layoutChange);
      } else {
        action = std::move(first->second.action);
      }
      events_.erase(first);
    }
    if (action) action();
  }
}

void FakePlatform::SetSleepObserver(std::function<void(std::uint32_t)> observer) {
  std::lock_guard lock(mutex_);
  sleepObserver_ = std::move(observer);
}

void FakePlatform::SetRealDelay(std::chrono::microseconds sleep, std::chrono::microseconds beep) {
  std::lock_guard lock(mutex_);
  realSleepDelay_ = sleep;
  realBeepDelay_ = beep;
}

// --- Cursor ---

void FakePlatform::PlaceCursor(Point p) {
  std::lock_guard lock(mutex_);
  cursor_ = p;
  ++pointerSerial_;
  FeedLocked(false);
}

void FakePlatform::ChangeLayoutAt(std::uint32_t time, Point cursor) {
  // When it fires it also bumps layoutSerial_ and screenSerial_ and tells the pipeline of a layout
  // change.
  Schedule(time, Event{{}, cursor, true});
}

void FakePlatform::MoveCursorAt(std::uint32_t time, std::int32_t x, std::int32_t y) {
  Schedule(time, Event{{}, Point{x, y}});
}

void FakePlatform::SetCursorPath(const std::vector<CursorMove>& path) {
  for (const CursorMove& m : path) MoveCursorAt(m.time, m.x, m.y);
}

// Counts as a pointer change so waits started before it end.
void FakePlatform::SetCursorSource(std::function<std::optional<Point>(std::uint32_t)> source) {
  std::lock_guard lock(mutex_);
  cursorSource_ = std::move(source);
  ++pointerSerial_;
}

void FakePlatform::SetCursorReadable(bool readable) {
  std::lock_guard lock(mutex_);
  cursorReadable_ = readable;
  ++pointerSerial_;
}

Point FakePlatform::Cursor() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

std::vector<Point> FakePlatform::CursorSets() const {
  std::lock_guard lock(mutex_);
  return cursorSets_;
}

std::vector<FakePlatform::CursorMove> FakePlatform::TimedCursorSets() const {
  std::lock_guard lock(mutex_);
  std::vector<CursorMove> sets;
  // cursorSets_ and cursorSetTimes_ are filled together in SetCursorPos, so index i pairs each set
  // with its time.
  for (std::size_t i = 0; i < cursorSets_.size(); ++i) {
    sets.push_back({cursorSetTimes_[i], cursorSets_[i].x, cursorSets_[i].y});
  }
  return sets;
}

int FakePlatform::CursorReads() const {
  std::lock_guard lock(mutex_);
  return cursorReads_;
}

// --- Screen ---

void FakePlatform::SetScreenSize(ScreenSize size) {
  // Counts as both a pointer and a screen change for the waits.
  std::lock_guard lock(mutex_);
  screen_ = size;
  ++pointerSerial_;
  ++screenSerial_;
}

int FakePlatform::ScreenReads() const {
  std::lock_guard lock(mutex_);
  return screenReads_;
}

// --- Tones ---

std::vector<FakePlatform::Tone> FakePlatform::Tones() const {
  std::lock_guard lock(mutex_);
  return tones_;
}

std::vector<std::thread::id> FakePlatform::ToneThreads() const {
  std::lock_guard lock(mutex_);
  return toneThreads_;
}

int FakePlatform::MaxConcurrentBeeps() const {
  std::lock_guard lock(mutex_);
  return maxConcurrentBeeps_;
}

// --- Threads ---

void FakePlatform::SetThreadMode(ThreadMode mode) {
  std::lock_guard lock(mutex_);
  threadMode_ = mode;
}

int FakePlatform::StartedThreads() const {
  std::lock_guard lock(mutex_);
  return startedThreads_;
}

void FakePlatform::RunRecordedThreads() {
  std::vector<std::function<void()>> works;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so the works run without the lock; work recorded while they run waits for the
    // next call.
    works.swap(recorded_);
  }
  for (auto& work : works) work();
}

// --- Browser ---

void FakePlatform::SetOpenUrlResult(bool result) {
  std::lock_guard lock(mutex_);
  openUrlResult_ = result;
}

std::vector<std::string> FakePlatform::OpenedUrls() const {
  std::lock_guard lock(mutex_);
  return openedUrls_;
}

}  // namespace zintrel::platform
