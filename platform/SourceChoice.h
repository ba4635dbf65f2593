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
  // Why the bridge for this session cannot be used, and what the user can
  // do about it. Empty when the session has none, or when it is used in
  // full; a bridge used with a shortcoming (it follows the pointer but
  // cannot wrap it) says so here too.
  std::string problem;
};

// Picks the pointer source for `session`, once, at start. A bridge that
// cannot serve leaves Zintrel on the X server's pointer with `problem` set.
SourceChoice ChoosePointerSource(Session session);

}  // namespace zintrel::platform
