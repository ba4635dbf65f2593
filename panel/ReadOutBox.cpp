#include "panel/ReadOutBox.h"

#include <wx/panel.h>

#include "dialog/TemplateDialog.h"
#include "platform/desktop/GtkWindows.h"
#include "res/ResourceIds.h"

namespace zintrel {

void BoxReadOut(CDialog& panel) {
  wxWindow* word = panel.GetDlgItem(res::IDC_SPEED_WORDS);
  wxWindow* value = panel.GetDlgItem(res::IDC_SPEED_VALUE);
  if (word == nullptr || value == nullptr || word->GetParent() != &panel) return;
  const wxRect area = word->GetRect().Union(value->GetRect());
  // No tab stop and no border: the box takes no focus and shows nothing of
  // its own.
  auto* box = new wxPanel(&panel, wxID_ANY, area.GetPosition(), area.GetSize(), wxBORDER_NONE);
  for (wxWindow* text : {word, value}) {
    const wxPoint at = text->GetPosition() - area.GetPosition();
    text->Reparent(box);
    text->Move(at);
  }
  platform::LayOutOnItsOwn(*box);
}

}  // namespace zintrel
