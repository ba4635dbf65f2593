#pragma once

#include <optional>
#include <string>

#include "platform/SourceChoice.h"

namespace zintrel {

// The one line to print at start when Zintrel can serve this session only in
// part: a Wayland session whose desktop has no bridge, or whose bridge cannot
// work yet or serves only in part (then the line says why and what to do).
// Nothing otherwise.
std::optional<std::string> SessionNotice(const platform::SourceChoice& choice);

// Call before the toolkit starts: picks the pointer source for this
// process's session, prints SessionNotice() on stderr and, in a Wayland
// session, asks the toolkit for its X11 backend (unless GDK_BACKEND says
// otherwise), so that the panel is an XWayland window like the X11 pointer
// it may fall back on.
platform::SourceChoice AdaptToSession();

}  // namespace zintrel
