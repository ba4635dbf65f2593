/*
 * Works out from environment values which desktop session is running and, for GNOME or KDE under
 * Wayland, opens that desktop's pointer bridge. X11 and other Wayland sessions get no source.
 * ChoosePointerSource passes the choice's problem string to the bridge's opener.
 */
#include "platform/SourceChoice.h"

#include <string_view>

#include "platform/gnome/GnomeSource.h"
#include "platform/kwin/KWinSource.h"

namespace zintrel::platform {
namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME").
bool ListsDesktop(std::string_view list, std::string_view desktop) {
  while (!list.empty()) {
    // With no colon left, substr(0, npos) takes the rest, so the last entry is compared too: for
    // "ubuntu:GNOME" the second pass compares "GNOME".
    const auto colon = list.find(':');
    if (list.substr(0, colon) == desktop) return true;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

Session DetectSession(const char* waylandDisplay, const char* sessionType,
                      const char* currentDesktop) {
  // An empty WAYLAND_DISPLAY does not count; a session type must be exactly "wayland".
  const bool wayland = (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
                       (sessionType != nullptr && std::string_view(sessionType) == "wayland");
  if (!wayland) return Session::kX11;
  // An unset list matches nothing and gives kOtherWayland. GNOME is checked first, so a list
  // naming both gives kGnome.
  const std::string_view desktops = currentDesktop != nullptr ? currentDesktop : "";
  if (ListsDesktop(desktops, "GNOME")) return Session::kGnome;
  if (ListsDesktop(desktops, "KDE")) return Session::kKde;
  return Session::kOtherWayland;
}

SourceChoice ChoosePointerSource(Session session) {
  SourceChoice choice;
  choice.session = session;
  switch (session) {
    case Session::kGnome:
      choice.source = GnomeSource::Open(choice.problem);
      break;
    case Session::kKde:
      choice.source = MakeKWinSource(choice.problem);
      break;
    case Session::kX11:
    case Session::kOtherWayland:
      break;
  }
  return choice;
}

}  // namespace zintrel::platform
