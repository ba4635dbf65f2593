#include "platform/win/RawInputSource.h"

#include <windows.h>

#include <future>

#include "platform/win/WinCursor.h"

namespace zintrel::platform::win {

namespace {

// How often the cursor is looked at while no input says it moved.
constexpr DWORD kSafetyReadMs = 1000;
// Looks that found a move no input told of, one after the other, before Raw
// Input is taken for deaf.
constexpr int kDeafAfter = 2;
// From then on, how long the pipeline goes on summing before it is told to
// poll: longer than any measuring window (300 ms), so that every window open
// when the last such move was fed has taken it in at its end (a window open
// when the pipeline starts polling loses what was summed in it).
constexpr ULONGLONG kGiveUpAfterMs = 400;

constexpr wchar_t kWindowClass[] = L"ZintrelPointerWatch";

}  // namespace

struct RawInputSource::Thread {
  RawInputSource& owner;
  PointerFeed& feed;
  HANDLE stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread thread;
  HWND input = nullptr;    // message-only: Raw Input
  HWND display = nullptr;  // hidden top-level: WM_DISPLAYCHANGE is broadcast
  bool inputSeen = false;
  bool layoutChanged = false;

  Thread(RawInputSource& o, PointerFeed& f) : owner(o), feed(f) {}
  ~Thread() {
    if (stopEvent != nullptr) CloseHandle(stopEvent);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Thread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr) {
      switch (msg) {
        case WM_INPUT:
          self->inputSeen = true;
          break;  // DefWindowProc frees the input
        case WM_DISPLAYCHANGE:
          self->layoutChanged = true;
          return 0;
        case WM_CLOSE:
          // taskkill asks every top-level window of the process to close;
          // the panel's window answers for Zintrel.
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND MakeWindow(HWND parent) {
    HWND w = CreateWindowExW(0, kWindowClass, L"Zintrel", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (w != nullptr) SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return w;
  }

  bool Open() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    input = MakeWindow(HWND_MESSAGE);
    display = MakeWindow(nullptr);
    if (input == nullptr) return false;
    RAWINPUTDEVICE mouse{};
    mouse.usUsagePage = 0x01;  // generic desktop
    mouse.usUsage = 0x02;      // mouse
    mouse.dwFlags = RIDEV_INPUTSINK;
    mouse.hwndTarget = input;
    return RegisterRawInputDevices(&mouse, 1, sizeof mouse) != 0;
  }

  void Close() {
    RAWINPUTDEVICE mouse{};
    mouse.usUsagePage = 0x01;
    mouse.usUsage = 0x02;
    mouse.dwFlags = RIDEV_REMOVE;
    RegisterRawInputDevices(&mouse, 1, sizeof mouse);
    if (input != nullptr) DestroyWindow(input);
    if (display != nullptr) DestroyWindow(display);
  }

  void Run(std::promise<bool>& started) {
    if (!Open()) {
      Close();
      started.set_value(false);
      return;
    }
    Point last{};
    ReadCursor(last);
    feed.Position(last);
    owner.hearing_.store(true);
    started.set_value(true);

    std::uint64_t warpsSeen = owner.warps_.load();
    int silentMoves = 0;
    ULONGLONG giveUpAt = 0;  // when Raw Input is given up for deaf; 0: not due
    for (;;) {
      DWORD timeout = kSafetyReadMs;
      if (giveUpAt != 0) {
        const ULONGLONG now = GetTickCount64();
        timeout = now >= giveUpAt ? 0 : static_cast<DWORD>(giveUpAt - now);
      }
      const DWORD woke = MsgWaitForMultipleObjects(1, &stopEvent, FALSE, timeout, QS_ALLINPUT);
      if (woke == WAIT_OBJECT_0) break;
      // Every queued message at once: a fast mouse raises many inputs, the
      // feed hears of the last position only.
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      if (inputSeen) {
        giveUpAt = 0;
      } else if (giveUpAt != 0 && GetTickCount64() >= giveUpAt) {
        giveUpAt = 0;
        owner.hearing_.store(false);
        feed.Lost();
      }

      Point now = last;
      if (!ReadCursor(now)) {
        inputSeen = false;
        continue;
      }
      if (layoutChanged) {
        layoutChanged = false;
        feed.LayoutChanged(now);
      } else if (now != last) {
        feed.Position(now);
        if (inputSeen) {
          silentMoves = 0;
        } else if (woke == WAIT_TIMEOUT) {
          // A move no input told of: a foreign warp, or input that never
          // comes. Zintrel's own warps do not count.
          const std::uint64_t warps = owner.warps_.load();
          if (warps == warpsSeen && owner.hearing_.load() && ++silentMoves >= kDeafAfter &&
              giveUpAt == 0) {
            giveUpAt = GetTickCount64() + kGiveUpAfterMs;
          }
          warpsSeen = warps;
        }
      } else if (inputSeen) {
        silentMoves = 0;
      }
      inputSeen = false;
      last = now;
    }
    Close();
  }
};

RawInputSource::RawInputSource() = default;
RawInputSource::~RawInputSource() { Stop(); }

bool RawInputSource::Start(PointerFeed& feed) {
  Stop();
  // Under Wine a process's very first SetCursorPos is ignored unless the
  // cursor has been read before.
  Point first;
  ReadCursor(first);
  thread_ = std::make_unique<Thread>(*this, feed);
  std::promise<bool> started;
  auto ready = started.get_future();
  Thread* t = thread_.get();
  t->thread = std::thread([t, &started] { t->Run(started); });
  if (ready.get()) return true;
  t->thread.join();
  thread_.reset();
  return false;
}

void RawInputSource::Stop() {
  if (!thread_) return;
  SetEvent(thread_->stopEvent);
  if (thread_->thread.joinable()) thread_->thread.join();
  thread_.reset();
  hearing_.store(false);
}

bool RawInputSource::Query(Point& out) { return ReadCursor(out); }

bool RawInputSource::Warp(Point target, Point& landed) {
  warps_.fetch_add(1);
  if (!MoveCursor(target)) return false;
  return ReadCursor(landed);
}

ScreenSize RawInputSource::PrimarySize() { return win::PrimarySize(); }

}  // namespace zintrel::platform::win
