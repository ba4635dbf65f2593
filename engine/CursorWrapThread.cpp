#include "engine/CursorWrapThread.h"

#include "engine/SharedState.h"
#include "platform/Platform.h"

namespace zintrel {
namespace {

constexpr std::uint32_t kPassMs = 10;

// One look at the cursor. The four tests all use this one sample, so a move
// made by an earlier test is not seen by the later ones; at a corner the
// later move wins and the next pass finishes the wrap. Returns the screen
// size it tested against ({0, 0}: none).
platform::ScreenSize WrapOnce(platform::Platform& platform) {
  const platform::ScreenSize screen = platform.GetPrimaryScreenSize();
  platform::Point cursor;
  // Without a screen size or a cursor position there is nothing to test.
  if (screen.width <= 0 || screen.height <= 0 || !platform.GetCursorPos(cursor)) return {};
  const std::int32_t w = screen.width;
  const std::int32_t h = screen.height;
  const std::int32_t x = cursor.x;
  const std::int32_t y = cursor.y;
  if (x == w - 1) platform.SetCursorPos(1, y);
  if (y == h - 1) platform.SetCursorPos(x, 1);
  if (x == 0) platform.SetCursorPos(w - 2, y);
  if (y == 0) platform.SetCursorPos(x, h - 2);
  return screen;
}

}  // namespace

void CursorWrapThread(WorkerTicket ticket) {
  WorkerSlot slot(ticket);
  if (!slot.Held()) return;
  platform::Platform& platform = platform::Current();
  if (g_bStopped.load()) return;

  for (;;) {
    // Taken before the pass reads the screen and the cursor.
    const platform::WaitMark mark = platform.Mark();
    if (g_bWrapStopped.load() || !ticket.Valid()) return;
    const platform::ScreenSize screen = WrapOnce(platform);
    const std::uint32_t passAt = platform.Clock();
    // A pass moves the cursor only when it finds it on an edge of the
    // screen it read. Passes while the cursor stays off the edges would
    // move nothing: sleep until it reaches one (or the screen changes, or
    // a flag), then go on at the next pass time of the 10 ms cadence. (A
    // polling platform returns after a millisecond: a pass every 10 ms.)
    if (screen.width > 0 && screen.height > 0) {
      const platform::Area offEdges{1, 1, screen.width - 2, screen.height - 2};
      platform.WaitForPointerOutside(mark, offEdges, platform::kWaitForever);
    } else {
      platform.WaitForPointer(mark, platform::kWaitForever);
    }
    const std::uint32_t elapsed = platform.Clock() - passAt;
    if (elapsed == 0 || elapsed % kPassMs != 0) platform.Sleep(kPassMs - elapsed % kPassMs);
    if (g_bStopped.load() || !ticket.Valid()) return;
  }
}

}  // namespace zintrel
