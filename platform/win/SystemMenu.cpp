/*
 * Adds items to a window's system menu and sends WM_SYSCOMMAND messages to one stored callback.
 * The handler is registered with wx once. It passes a command on only for the window last given to
 * RouteSystemCommands.
 */
#include "platform/win/SystemMenu.h"

#include <wx/window.h>
// (after wx, which brings in windows.h its own way)
#include <windows.h>

namespace zintrel::platform::win {

namespace {

wxWindow* g_window = nullptr;
std::function<bool(unsigned)> g_onCommand;

bool OnSysCommand(wxWindowMSW* window, WXUINT, WXWPARAM wParam, WXLPARAM) {
  // Returning false lets wx and the system handle the command as usual.
  if (window != g_window || !g_onCommand) return false;
  return g_onCommand(static_cast<unsigned>(wParam));
}

}  // namespace

bool AppendToSystemMenu(wxWindow& window, unsigned id, const std::string& text) {
  HMENU menu = GetSystemMenu(static_cast<HWND>(window.GetHWND()), FALSE);
  if (menu == nullptr) return false;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, id, wxString::FromUTF8(text).wc_str());
  return true;
}

void RouteSystemCommands(wxWindow& window, std::function<bool(unsigned)> onCommand) {
  // A static, so the handler is registered on the first call only, however many windows are routed
  // later.
  static const bool registered = wxWindow::MSWRegisterMessageHandler(WM_SYSCOMMAND, &OnSysCommand);
  (void)registered;
  g_window = &window;
  g_onCommand = std::move(onCommand);
}

void ForgetSystemCommands(wxWindow& window) {
  if (g_window != &window) return;
  g_window = nullptr;
  g_onCommand = nullptr;
}

}  // namespace zintrel::platform::win
