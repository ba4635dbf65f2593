#pragma once

// The box Zintrel's messages show in, with the information icon and one OK
// button. On Windows the system's own message box. On GTK 3 wx's own box
// rather than GTK's: GTK 3 no longer draws the information icon, and this
// one shows the text line by line as written (ampersands and runs of spaces
// included) and lets the tests read its lines back.

#include <wx/msgdlg.h>

#if defined(__WXMSW__)
namespace zintrel {
using InfoBox = wxMessageDialog;
}
#else
#include <wx/generic/msgdlgg.h>
namespace zintrel {
using InfoBox = wxGenericMessageDialog;
}
#endif
