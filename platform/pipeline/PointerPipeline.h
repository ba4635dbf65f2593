#pragma once

// Zintrel's one pointer pipeline: what every pointer source feeds, and what
// the platform answers the engine from.
//
// Wiring (RealPlatform does this; the fake platform does the same with its
// scripted clock):
//   PointerPipeline pipeline(clock);   // `clock`: the platform's Clock()
//   pipeline.Start(source);            // calls source.Start(pipeline)
//   ... GetCursorPos -> Read, SetCursorPos -> Warp, waits -> Mark/Wait...
//   pipeline.Stop();                   // calls source.Stop(), before either dies
// Only the pipeline calls the source's Start, Stop, Query and Warp. Zintrel's
// own moves go through Warp, which asks the source to move the pointer and
// then takes the landing place itself, so a source never reports them. Every
// feed call is stamped with `clock` when it arrives.
//
// Travel: the pipeline sums, millisecond by millisecond, the distance between
// the pointer's places at the end of consecutive clock readings (several
// moves within one millisecond count as the last of them), as a reader that
// polled every millisecond would. Readers take the running total at their
// window ends (Total) and subtract; a reading they take closes its
// millisecond, so a move fed later counts in the next one.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/PointerSource.h"

namespace zintrel::platform {

class PointerPipeline final : public PointerFeed {
 public:
  explicit PointerPipeline(std::function<std::uint32_t()> clock);
  ~PointerPipeline() override;
  PointerPipeline(const PointerPipeline&) = delete;
  PointerPipeline& operator=(const PointerPipeline&) = delete;

  // Starts `source` (which must outlive Stop). True when it follows the
  // pointer by its events; false: readers poll through Query.
  bool Start(PointerSource& source);
  // Stops the source; the pipeline then polls. Safe to call twice.
  void Stop();

  // --- PointerFeed ---
  void Position(Point p) override;
  void Moved() override;
  void LayoutChanged(Point p) override;
  void ScreenChanged() override;
  void Lost() override;

  // Whether the pointer is followed by events (false: polled).
  bool Live() const;
  // The pointer's place: the known one while it is fresh, else asked of the
  // source.
  bool Read(Point& out);
  // Zintrel's own move. True when the pointer is there (or where the source
  // kept it); the landing place becomes the known position.
  bool Warp(Point target);
  ScreenSize PrimarySize();

  // The travel summed up to the end of clock reading `through`, closing it;
  // std::nullopt while polled. `confirm`: first read the pointer from the
  // source, so that a move no event told of (another program's warp) counts
  // in this millisecond.
  std::optional<std::uint64_t> Total(std::uint32_t through, bool confirm);
  // The same sum without closing the millisecond or asking the source: to
  // see whether the pointer has moved since a Total.
  std::optional<std::uint64_t> Peek(std::uint32_t through);

  // --- Waits (see Platform) ---
  WaitMark Mark();
  // Ends when the pointer may have moved or the layout changed since
  // `since`, on a wake, at process end, or after `ms`. Polled: a 1 ms sleep.
  void WaitForPointer(const WaitMark& since, std::uint32_t ms);
  // The same, but motion ends it only once the pointer is placed outside
  // `inside` (or its place is not known); a screen or layout change since
  // `since` ends it too. Feeds inside the area do not wake the waiter.
  void WaitForPointerOutside(const WaitMark& since, const Area& inside, std::uint32_t ms);
  // Ends on a wake, at process end, when the pipeline starts polling, or
  // once the clock reads `ms` more than now. Motion does not end it.
  void WaitForWake(const WaitMark& since, std::uint32_t ms);
  void WakeWaiters();
  // Ends every wait for good (process end).
  void End();
  std::uint64_t PointerSerial() const;
  // Grows with every LayoutChanged.
  std::uint64_t LayoutSerial() const;

 private:
  std::uint32_t StampLocked();
  void AdvanceLocked(std::uint32_t ms);
  void PlaceLocked(Point p, std::uint32_t ms);
  std::uint64_t SumLocked(std::uint32_t through) const;
  void Changed();
  // A wait of a polled pipeline: a 1 ms sleep (none at process end).
  void PolledWait(std::unique_lock<std::mutex>& lock, std::uint32_t ms);
  // Marks the outside watches the current place (or an unknown one) ends;
  // true when any was marked.
  bool WatchPlaceLocked();

  const std::function<std::uint32_t()> clock_;
  PointerSource* source_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable pointerChanged_;
  std::condition_variable woken_;
  // Waiters of WaitForPointerOutside, told only when the pointer leaves
  // their area.
  struct OutsideWatch {
    Area inside;
    bool hit = false;
  };
  std::condition_variable outside_;
  std::vector<OutsideWatch*> watches_;
  bool live_ = false;
  bool ending_ = false;
  bool stale_ = false;        // a move whose place is not known yet
  std::uint64_t feeds_ = 0;   // feed calls so far: a read taken across one is dropped
  std::uint64_t serial_ = 0;  // grows whenever the pointer may have moved
  std::uint64_t layout_ = 0;
  std::uint64_t screens_ = 0;  // screen and layout changes
  std::uint64_t wakes_ = 0;
  std::uint64_t pollMarks_ = 0;

  // The travel: `sample_` is the place at the end of the millisecond before
  // `openMs_`, `place_` the latest one (in `openMs_`), `committed_` the sum
  // up to `sample_`. Readings up to `closedMs_` are closed: later feeds are
  // stamped after it.
  bool known_ = false;
  Point place_;
  Point sample_;
  std::uint64_t committed_ = 0;
  std::uint32_t openMs_ = 0;
  bool anyClosed_ = false;
  std::uint32_t closedMs_ = 0;
};

}  // namespace zintrel::platform
