#pragma once

// The real window menu of a top-level window. Main thread only.

#include <functional>
#include <string>

class wxWindow;

namespace zintrel::platform::win {

// Appends a separator and an item `text` (UTF-8, & marks the access key)
// with the command `id` to the window menu of `window`. False when the
// window has no window menu.
bool AppendToSystemMenu(wxWindow& window, unsigned id, const std::string& text);

// From now on every window-menu command of `window` (WM_SYSCOMMAND) goes to
// `onCommand`, which returns true when it handled it; the rest get the
// system's own handling. One window at a time: the last one given.
void RouteSystemCommands(wxWindow& window, std::function<bool(unsigned id)> onCommand);
void ForgetSystemCommands(wxWindow& window);

}  // namespace zintrel::platform::win
