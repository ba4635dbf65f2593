#include "platform/desktop/Browser.h"

#include <wx/log.h>
#include <wx/utils.h>

#include "platform/OwnThread.h"

namespace zintrel::platform {

bool LaunchDefaultBrowser(const std::string& url) {
  // wx reports a failed launch in an error box of its own; the caller
  // reports it instead, in Zintrel's words.
  wxLogNull quiet;
  bool launched = false;
  // The browser must not inherit Zintrel's blocked end signals.
  WithEndSignalsLetIn([&] { launched = wxLaunchDefaultBrowser(wxString::FromUTF8(url.c_str())); });
  return launched;
}

}  // namespace zintrel::platform
