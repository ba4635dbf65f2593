#pragma once

// Moves KWin's pointer through its fake-input Wayland protocol. KWin offers
// the protocol only to a program whose .desktop file (Exec= its absolute
// path) lists org_kde_kwin_fake_input in X-KDE-Wayland-Interfaces.

#include <memory>
#include <mutex>
#include <string>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace zintrel::platform {

class FakeInput {
 public:
  // nullptr with `reason` set when there is no Wayland display or KWin does
  // not offer fake input to this program.
  static std::unique_ptr<FakeInput> Connect(std::string& reason);
  ~FakeInput();
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  // Puts the pointer at (x, y) in KWin's global coordinates; true once KWin
  // has handled the request. Safe from any thread.
  bool MoveTo(int x, int y);

 private:
  FakeInput() = default;
  std::mutex mutex_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
};

}  // namespace zintrel::platform
