// libFuzzer target: text typed into one of the settings panel's checked numeric edits, which
// is then left with Tab, as a therapist would. The first byte picks the edit, the rest is the
// typed text. Whatever was typed, the edit ends with a whole number inside its up-down's range
// or with the text it had when it was entered; any error dialog is closed; and every checked
// edit that held a valid number before still holds one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/Panelcont.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"

namespace {

struct Panel {
  testkit::ScriptedToolkit kit{1024, 768};
  TQuendilorovexPanelForm* form = nullptr;
  std::vector<TEdit*> edits;
  std::vector<bool> validAtStart;
  int dialogsClosed = 0;
};

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A whole number inside the bound up-down's range.
bool HoldsValidNumber(const TEdit* edit) {
  const std::string text = Trim(edit->Text());
  if (!IsDigits(text) || text.size() > 9) return false;
  const int value = std::stoi(text);
  const TUpDown* upDown = edit->UpDown();
  return upDown == nullptr || (value >= upDown->Min() && value <= upDown->Max());
}

Panel& ThePanel() {
  // Built once for the whole run, as the module keeps its settings form between trainings.
  static Panel* panel = [] {
    auto* p = new Panel;
    p->form = new TQuendilorovexPanelForm(new TComponent(Application));
    p->form->SetLeft(0);
    p->form->SetTop(0);
    p->form->Show();
    TQuendilorovexPanelForm* f = p->form;
    for (TEdit* edit :
         {f->EPoziom, f->ECzasTreningu, f->ECzasReakcji, f->ELiczbaPoprawek, f->ELiczbaPowtPrez,
          f->EMinLiczbaZadan, f->EPoziomWyzszy, f->EPoziomNizszy, f->EPoziomMaterial}) {
      if (edit == nullptr || edit->ReadOnly() || !edit->OnExit) continue;
      // A row switched off is switched on, so that its edit can take the focus.
      edit->SetEnabled(true);
      p->edits.push_back(edit);
      p->validAtStart.push_back(HoldsValidNumber(edit));
    }
    // Error dialogs are closed as the therapist would close them, from a timer that runs in
    // the dialog's own loop.
    auto* watcher = new TTimer(Application);
    watcher->SetInterval(5);
    watcher->OnTimer = [p](TObject*) {
      if (TForm* modal = Screen->ModalForm()) {
        modal->SetModalResult(mrCancel);
        ++p->dialogsClosed;
      }
    };
    if (p->edits.empty()) std::abort();
    return p;
  }();
  return *panel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Panel& p = ThePanel();
  TEdit* edit = p.edits[data[0] % p.edits.size()];
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);

  edit->SetFocus();
  p.kit.RunFor(5);
  const std::string before = Trim(edit->Text());
  platform::ScriptedBackend& backend = p.kit.Backend();
  backend.Key(vk::Home);
  backend.Key(vk::End, platform::kModShift);
  if (typed.empty()) {
    backend.Key(vk::Delete);
  } else {
    backend.Type(typed);
  }
  backend.Key(vk::Tab);
  p.kit.RunFor(50);

  if (Application->Terminated()) std::abort();
  if (Screen->ModalForm() != nullptr) std::abort();
  if (edit->Focused()) std::abort();
  if (Trim(edit->Text()) != before && !HoldsValidNumber(edit)) std::abort();
  for (size_t i = 0; i < p.edits.size(); ++i) {
    if (p.validAtStart[i] && !HoldsValidNumber(p.edits[i])) std::abort();
  }
  return 0;
}
