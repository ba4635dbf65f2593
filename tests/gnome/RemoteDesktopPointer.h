#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace zintrel::testing {

// Drives the pointer of a running GNOME Shell as a real device would, through
// mutter's remote desktop bus API (no portal, no dialog). One virtual device
// for the object's life: a new device's first event is an enter, not a
// motion, so the constructor primes it.
class RemoteDesktopPointer {
 public:
  RemoteDesktopPointer();
  ~RemoteDesktopPointer();
  RemoteDesktopPointer(const RemoteDesktopPointer&) = delete;
  RemoteDesktopPointer& operator=(const RemoteDesktopPointer&) = delete;

  // Empty once the session runs; otherwise why it does not.
  const std::string& error() const { return error_; }

  // One relative motion, as a mouse would send it; returns once the shell
  // has taken it.
  bool Move(double dx, double dy);
  // The same without waiting: moves sent so are taken in order.
  void Send(double dx, double dy);
  // Returns once the shell has taken every move sent before.
  bool Flush();
  // `count` moves of (dx, dy) sent one every `period` on a fixed schedule (a
  // late move does not shift the later ones); returns once the shell has
  // taken them all, with how long the sending took.
  std::chrono::steady_clock::duration Glide(double dx, double dy, int count,
                                            std::chrono::microseconds period);

 private:
  GDBusConnection* bus_ = nullptr;
  std::string session_;
  std::string error_;
};

}  // namespace zintrel::testing
