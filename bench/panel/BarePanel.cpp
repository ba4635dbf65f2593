// A bare wx dialog with the control panel's controls: the same template
// (kinds, captions, places and sizes in dialog units of the dialog's font),
// the same wx control classes and styles, the banner, centred and modal, and
// nothing else: no event handler, timer, menu or read-out of Zintrel's. What
// its main thread costs with the pointer moving over it is the toolkit's own
// share; bench/panel/run-panel-motion.sh measures it beside zintrel.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

#include "res/Art.h"
#include "res/ControlPanelTemplate.h"
#include "res/ResourceIds.h"

namespace {

using zintrel::res::ControlKind;
using zintrel::res::ControlTemplate;
using zintrel::res::DialogTemplate;

wxString Label(const char* caption) {
  std::string text = caption != nullptr ? caption : "";
  // Line breaks of the template are "\r\n"; wx's are "\n".
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return wxString::FromUTF8(text);
}

wxBitmap Banner() {
  const auto png = zintrel::res::BannerPng();
  wxMemoryInputStream stream(png.data(), png.size());
  wxImage image(stream, wxBITMAP_TYPE_PNG);
  return image.IsOk() ? wxBitmap(image) : wxBitmap(324, 72);
}

void AddControl(wxDialog& dialog, const ControlTemplate& c) {
  namespace res = zintrel::res;
  const wxPoint pos = dialog.ConvertDialogToPixels(wxPoint(c.x, c.y));
  const wxSize size = dialog.ConvertDialogToPixels(wxSize(c.width, c.height));
  wxWindow* window = nullptr;
  switch (c.kind) {
    case ControlKind::Picture:
    case ControlKind::Icon: {
      const wxBitmap banner = Banner();
      window = new wxStaticBitmap(&dialog, c.id, banner, pos, banner.GetSize());
      break;
    }
    case ControlKind::PushButton:
      window = new wxButton(&dialog, c.id, Label(c.caption), pos, size, wxBU_EXACTFIT);
      break;
    case ControlKind::CheckBox: {
      auto* box = new wxCheckBox(&dialog, c.id, Label(c.caption), pos, size);
      const wxSize best = box->GetBestSize();
      const int height = std::max(best.GetHeight(), size.GetHeight());
      box->SetSize(pos.x, pos.y - (height - size.GetHeight()) / 2,
                   std::max(best.GetWidth(), size.GetWidth()), height);
      window = box;
      break;
    }
    case ControlKind::Slider:
      window = new wxSlider(&dialog, c.id, 0, 0, 100, pos, size, wxSL_HORIZONTAL);
      break;
    case ControlKind::StaticText: {
      long style = wxST_NO_AUTORESIZE;
      if (c.styles & res::kAlignRight) {
        style |= wxALIGN_RIGHT;
      } else if (c.styles & res::kAlignCenter) {
        style |= wxALIGN_CENTRE_HORIZONTAL;
      }
      window = new wxStaticText(&dialog, c.id, Label(c.caption), pos, size, style);
      break;
    }
    case ControlKind::GroupBox:
      window = new wxStaticBox(&dialog, c.id, Label(c.caption), pos, size);
      break;
    case ControlKind::EditBox:
      break;  // the panel has none
  }
  if (window != nullptr && (c.styles & res::kDisabled)) window->Disable();
}

void SetSlider(wxDialog& dialog, int id, int minimum, int maximum, int value) {
  if (auto* slider = dynamic_cast<wxSlider*>(dialog.FindWindow(id))) {
    slider->SetRange(minimum, maximum);
    slider->SetValue(value);
  }
}

class BarePanelApp : public wxApp {
 public:
  bool OnInit() override {
    wxImage::AddHandler(new wxPNGHandler);
    const DialogTemplate& t = zintrel::res::kControlPanelTemplate;
    auto* dialog =
        new wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(t.caption), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    dialog->SetClientSize(dialog->ConvertDialogToPixels(wxSize(t.width, t.height)));
    for (const ControlTemplate& c : t.controls) AddControl(*dialog, c);
    namespace res = zintrel::res;
    SetSlider(*dialog, res::IDC_INTERVAL, 2, 300, 80);
    SetSlider(*dialog, res::IDC_PITCH, 1, 100, 15);
    dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
    dialog->CentreOnScreen();
    // Shown without a toolkit modal grab, as the panel is: the panel runs
    // an event loop of its own with the other windows disabled.
    dialog->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(BarePanelApp);
