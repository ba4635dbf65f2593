#pragma once

#include <string>

namespace zintrel::platform {

// Where Zintrel's KWin script is: share/zintrel/kwin/pointer.js beside the
// running binary's prefix (/usr/bin/zintrel: /usr/share/...), or in the
// build tree next to the binary. Empty when it is in neither place.
std::string KWinScriptPath();

}  // namespace zintrel::platform
