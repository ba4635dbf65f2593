#pragma once

// The seam between a desktop's pointer and Zintrel's one pointer pipeline.
//
// A pointer source (the X server's events, a GNOME Shell or KWin bridge,
// Windows Raw Input) is chosen once at start. It tells the pipeline what the
// pointer does through a PointerFeed, on a thread of the source's own (never
// the toolkit's), and answers the few direct requests below. The pipeline
// turns what it is fed into the engine's view of the pointer: the position,
// the quiet waits, the travel of each measuring window. Positions are in
// Zintrel's coordinates on every system: pixels, (0, 0) at the primary
// monitor's top-left corner.
//
// Wiring: the platform owns a PointerPipeline (platform/pipeline), which is
// the PointerFeed, and one source. The pipeline alone calls the source:
// Start (from PointerPipeline::Start, with itself as the feed), Stop, Query,
// Warp and PrimarySize. The clock that stamps feed calls is the pipeline's,
// injected by the platform (its Clock()); a source never passes times.
// Zintrel's own moves go to Warp, and the pipeline takes the landing place
// itself: a source need not report them (it may, as a Position). A source
// that reads the pointer on its own thread must not feed, after a Query or
// Warp has returned, a place it read before that call began (drop such a
// read and read again).

#include <cstdint>

#include "platform/Platform.h"

namespace zintrel::platform {

// What a source tells the pipeline. Every call may come from any one thread
// of the source's (a source calls from one thread at a time); the pipeline
// stamps each call with its own clock when it arrives.
class PointerFeed {
 public:
  virtual ~PointerFeed() = default;

  // The pointer is at `p`. A source that hears of several moves at once
  // (a batch of queued events) may give only the last position.
  virtual void Position(Point p) = 0;
  // The pointer moved, but where to is not known yet (a motion event that
  // carries no position): the pipeline's position is stale until the next
  // Position, and readers ask the source (Query).
  virtual void Moved() = 0;
  // The primary monitor's rectangle changed. Positions before and after are
  // not comparable, so the step across the change is no travel. `p` is the
  // pointer in the new coordinates.
  virtual void LayoutChanged(Point p) = 0;
  // The screens changed (a monitor added, removed or resized) in a way that
  // may not move the primary monitor's origin: the primary monitor's size
  // may differ. A LayoutChanged follows when the origin moved too.
  virtual void ScreenChanged() {}
  // The source can no longer tell of motion (its connection broke, the
  // compositor's bridge went away): the pipeline falls back to asking the
  // source at every poll.
  virtual void Lost() = 0;
};

class PointerSource {
 public:
  virtual ~PointerSource() = default;

  // Starts telling `feed` of every move, on a thread of the source's own,
  // and gives the first Position before it returns true. False when the
  // source cannot follow the pointer by events: the pipeline then polls
  // through Query. `feed` outlives the source's thread (see Stop).
  virtual bool Start(PointerFeed& feed) = 0;
  // Ends the source's thread and joins it; no feed call comes after it
  // returns. Safe to call twice, and without Start.
  virtual void Stop() = 0;

  // Asks where the pointer is now (a round trip to the server or the
  // compositor). Catches moves no event told of, such as another program's
  // warp. False when it cannot be read; `out` is then left alone.
  virtual bool Query(Point& out) = 0;
  // Moves the pointer to `target`. True when it is there, with `landed` set
  // to where it really is (a server may keep it on the screen).
  virtual bool Warp(Point target, Point& landed) = 0;
  // The primary monitor's size, read afresh. {0, 0} when unknown.
  virtual ScreenSize PrimarySize() = 0;
  // True when the source tells of every move, warps by other programs
  // included (a compositor's own cursor tracking); false when some moves
  // raise no event (X11 raw motion, Windows Raw Input), and the pipeline
  // then reads the pointer at each measuring window's end to catch them.
  virtual bool SeesEveryMove() const { return false; }
};

}  // namespace zintrel::platform
