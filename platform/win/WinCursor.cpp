/*
 * Converts between the desktop's cursor coordinates and Zintrel's, whose origin is the primary
 * monitor's top-left corner. Each call reads the primary monitor afresh, so no monitor layout is
 * cached between calls.
 */
#include "platform/win/WinCursor.h"

#include <windows.h>

namespace zintrel::platform::win {

bool PrimaryMonitor(MonitorRect& out) {
  // The default picks the primary monitor when no monitor holds the point.
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return false;
  out = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
  return true;
}

bool ReadCursor(Point& out) {
  POINT p;
  MonitorRect primary;
  // On either failure, `out` is left unchanged.
  if (!::GetCursorPos(&p) || !PrimaryMonitor(primary)) return false;
  out = {static_cast<std::int32_t>(p.x - primary.left),
         static_cast<std::int32_t>(p.y - primary.top)};
  return true;
}

bool MoveCursor(Point target) {
  MonitorRect primary;
  if (!PrimaryMonitor(primary)) return false;
  // In 64 bits: a target near the int range must not wrap.
  const long long x = static_cast<long long>(target.x) + primary.left;
  const long long y = static_cast<long long>(target.y) + primary.top;
  // Example: a target x of INT_MAX on a monitor whose left is 10 sums past the int range and is
  // refused.
  if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) return false;
  return ::SetCursorPos(static_cast<int>(x), static_cast<int>(y)) != 0;
}

ScreenSize PrimarySize() {
  MonitorRect primary;
  if (!PrimaryMonitor(primary)) return {};
  return {static_cast<std::int32_t>(primary.right - primary.left),
          static_cast<std::int32_t>(primary.bottom - primary.top)};
}

}  // namespace zintrel::platform::win
