#pragma once

#include <memory>
#include <string>

#include "platform/PointerSource.h"

namespace zintrel::platform {

// The pointer of a GNOME Shell Wayland session, served over the session bus
// by Zintrel's shell extension. Motion arrives as one bus signal per move,
// sent to Zintrel only while it is subscribed, and is handed to the feed on a
// thread of this source's own with its own GLib main context (never the
// toolkit's).
class GnomeSource final : public PointerSource {
 public:
  // Connects to the session bus and makes sure the extension serves the
  // pointer (enabling it when it is off). nullptr with one sentence in
  // `problem` saying what stands in the way and what the user can do.
  static std::unique_ptr<GnomeSource> Open(std::string& problem);
  ~GnomeSource() override;

  bool Start(PointerFeed& feed) override;
  void Stop() override;
  bool Query(Point& out) override;
  bool Warp(Point target, Point& landed) override;
  ScreenSize PrimarySize() override;

  struct Impl;

 private:
  explicit GnomeSource(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zintrel::platform
