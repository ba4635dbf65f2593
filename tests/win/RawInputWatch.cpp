// Follows the pointer with Zintrel's Raw Input source beside a window of its
// own, for the Wine tests, which move the pointer by XTest meanwhile:
//
//   raw_input_watch X Y WIDTH HEIGHT SECONDS
//
// Shows a plain window at (X, Y), starts the source, prints "ready", pumps
// the window's messages for SECONDS and then prints
//   positions=N lost=0|1
// N: the positions the source fed; lost: whether it gave Raw Input up for
// deaf. The source's own look at the cursor comes once a second, so many
// positions in a short time mean Raw Input told of the moves.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win/RawInputSource.h"

namespace {

using zintrel::platform::Point;

class CountingFeed final : public zintrel::platform::PointerFeed {
 public:
  void Position(Point) override { positions.fetch_add(1); }
  void Moved() override {}
  void LayoutChanged(Point) override {}
  void Lost() override { lost.store(true); }

  std::atomic<int> positions{0};
  std::atomic<bool> lost{false};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: raw_input_watch X Y WIDTH HEIGHT SECONDS\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const DWORD ms = static_cast<DWORD>(std::atoi(argv[5])) * 1000;

  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"RawInputWatch";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"raw input watch", WS_POPUP | WS_VISIBLE, x,
                                y, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) return 1;

  CountingFeed feed;
  zintrel::platform::win::RawInputSource source;
  if (!source.Start(feed)) return 1;
  feed.positions.store(0);  // the first position is no move
  std::printf("ready\n");
  std::fflush(stdout);

  // Wine turns the X server's motion into input on the thread that owns the
  // window under the pointer, while that thread takes its messages.
  const ULONGLONG end = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  source.Stop();
  std::printf("positions=%d lost=%d\n", feed.positions.load(), feed.lost.load() ? 1 : 0);
  DestroyWindow(window);
  return 0;
}
