#pragma once

// The pointer under KWin's Wayland session: a KWin script of Zintrel's
// (pointer.js, loaded into KWin while Zintrel runs) reports every move over
// the session bus, and KWin's fake-input protocol moves the pointer.

#include <memory>
#include <string>

#include "platform/PointerSource.h"

namespace zintrel::platform {

// The KWin source, ready to Start, when this is a Wayland session run by KWin
// and its script answered. nullptr otherwise: with `reason` empty when this
// is no KWin session (another source may fit), or with a one-line reason for
// the user when it is one and the bridge cannot work. A source can come back
// with a `reason` too: it follows the pointer but cannot move it (KWin did not
// grant fake input), so the cursor is not wrapped.
std::unique_ptr<PointerSource> MakeKWinSource(std::string& reason);

}  // namespace zintrel::platform
