#pragma once

// Forced first into every source that uses the toolkit on Windows: the
// toolkit brings in windows.h, whose macros would rename Zintrel's own names
// (SetDlgItemText to SetDlgItemTextW, IDOK to 1) in some files and not in
// others. windows.h comes in here once, and those macros go.

#include <wx/msw/wrapwin.h>

#undef SetDlgItemText
#undef GetDlgItemText
#undef IDOK
#undef IDCANCEL
#undef SC_MINIMIZE
#undef SC_CLOSE
#undef SC_RESTORE
