#pragma once

// The X server's pointer as a pointer source: a thread on an X connection of
// its own hears XInput 2 raw motion of every master device (wherever the
// pointer is) and RandR changes, and reads the pointer's place once for each
// batch of motion. Direct requests (Query, Warp, PrimarySize) go through the
// shared XcbDesktop connection.

#include <memory>

#include "platform/PointerSource.h"

namespace zintrel::platform {

class XcbDesktop;

class X11PointerSource final : public PointerSource {
 public:
  // `desktop` must outlive the source. `display`: nullptr for $DISPLAY.
  X11PointerSource(XcbDesktop& desktop, const char* display);
  ~X11PointerSource() override;  // stops the thread
  X11PointerSource(const X11PointerSource&) = delete;
  X11PointerSource& operator=(const X11PointerSource&) = delete;

  // False when the display cannot be reached or its server lacks XInput 2.
  bool Start(PointerFeed& feed) override;
  void Stop() override;
  bool Query(Point& out) override;
  bool Warp(Point target, Point& landed) override;
  ScreenSize PrimarySize() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zintrel::platform
