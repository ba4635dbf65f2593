// The window settings the panel asks of the desktop layer, as Windows gives
// them natively: a frame without a caption cannot be dragged, a group box's
// caption stands where Windows puts it, a label given a new text repaints
// itself without laying out the window around it, and a click on a disabled
// control reaches the window under it.

#include <wx/window.h>

#include "platform/desktop/GtkWindows.h"

namespace zintrel::platform {

void OfferNoMove(wxWindow&) {}

void CentreGroupCaption(wxWindow&) {}

void LayOutOnItsOwn(wxWindow&) {}

void OnRightClickOnDisabled(wxWindow&, std::function<void(int, int)>) {}

void ForgetRightClicksOnDisabled(wxWindow&) {}

}  // namespace zintrel::platform
