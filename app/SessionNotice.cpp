#include "app/SessionNotice.h"

#include <cstdio>
#include <cstdlib>

namespace zintrel {

std::optional<std::string> SessionNotice(const platform::SourceChoice& choice) {
  using platform::Session;
  if (choice.session == Session::kX11) return std::nullopt;
  // A bridge that serves with a shortcoming (KWin did not grant the moves
  // that wrap the cursor) says so as it is.
  if (choice.source != nullptr) {
    if (choice.problem.empty()) return std::nullopt;
    return "zintrel: " + choice.problem;
  }
  // XWayland's warps move only its own pointer, never the compositor's.
  constexpr const char* kPartly =
      "Zintrel runs through XWayland and can read the cursor only while it is over X11 windows, "
      "and cannot move it";
  if (!choice.problem.empty()) return "zintrel: " + choice.problem + "; until then " + kPartly;
  return std::string("zintrel: this is a Wayland session: ") + kPartly;
}

platform::SourceChoice AdaptToSession() {
  auto choice = platform::ChoosePointerSource(
      platform::DetectSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                              std::getenv("XDG_CURRENT_DESKTOP")));
  if (const auto notice = SessionNotice(choice)) std::fprintf(stderr, "%s\n", notice->c_str());
  // Programs started from Zintrel (the web link's browser) inherit this too.
  if (choice.session != platform::Session::kX11) setenv("GDK_BACKEND", "x11", /*overwrite=*/0);
  return choice;
}

}  // namespace zintrel
