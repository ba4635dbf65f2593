#pragma once

// The cursor and the primary monitor through user32, in Zintrel's
// coordinates: pixels, (0, 0) at the primary monitor's top-left corner.

#include "platform/Platform.h"

namespace zintrel::platform::win {

// The primary monitor's rectangle in virtual-desktop pixels, read afresh.
struct MonitorRect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};
bool PrimaryMonitor(MonitorRect& out);

bool ReadCursor(Point& out);
bool MoveCursor(Point target);
ScreenSize PrimarySize();

}  // namespace zintrel::platform::win
