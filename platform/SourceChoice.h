#pragma once

#include <memory>
#include <string>

#include "platform/PointerSource.h"

namespace zintrel::platform {

// The kinds of desktop session Zintrel tells apart for its pointer.
enum class Session {
  kX11,           // an X11 session: the X server's pointer
  kGnome,         // GNOME Shell under Wayland: the shell extension's bridge
  kKde,           // KDE Plasma under Wayland: the KWin bridge
  kOtherWayland,  // any other Wayland compositor: only what XWayland shows
};

// Which session this process runs in, from the values of WAYLAND_DISPLAY,
// XDG_SESSION_TYPE and XDG_CURRENT_DESKTOP (nullptr: unset).
Session DetectSession(const char* waylandDisplay, const char* sessionType,
                      const char* currentDesktop);

struct SourceChoice {
  Session session = Session::kX11;
  // The desktop's bridge; nullptr: the X server's pointer (through XWayland
  // in a Wayland session).
  std::unique_ptr<PointerSource> source;
  // Why the bridge for this session cannot be used (or serves only in part,
  // with `source` set), and what the user can do about it. Empty when it
  // serves in full, or when the session has none.
  std::string problem;
};

// Picks the pointer source for `session`, once, at start. A bridge that
// cannot serve leaves Zintrel on the X server's pointer with `problem` set.
// Each bridge is one call below: GnomeSource::Open for GNOME Shell,
// MakeKWinSource (platform/kwin/KWinSource.h) for KWin.
SourceChoice ChoosePointerSource(Session session);

}  // namespace zintrel::platform
