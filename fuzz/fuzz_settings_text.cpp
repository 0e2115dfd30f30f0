// libFuzzer target: any bytes as the settings text of a stored training, read back into pairs
// as the host reads it and brought back into the settings panel under the panel's rules, as
// the host does for a patient's next training. Whatever the text, the panel ends in a state
// its own handlers could have made: every number edit holds a number within its up-down's
// range and agrees with it, the thresholds keep their gap, one radio button of each group,
// one level mode and one input device at least are chosen; no dialog opens; and the panel's
// defaults go back in whole afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PropsText.h"
#include "settings/Controlvalues.h"
#include "settings/Panelcont.h"
#include "settings/SettingsInput.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

namespace {

struct Panel {
  testkit::ScriptedToolkit kit{1024, 768};
  TQuendilorovexPanelForm* form = nullptr;
  std::vector<std::pair<std::string, std::string>> defaults;
  std::string defaultText;
};

Panel& ThePanel() {
  static Panel* panel = [] {
    auto* p = new Panel;
    p->form = new TQuendilorovexPanelForm(new TComponent(Application));
    // As the material of ten levels tells it.
    for (int count = 1; count <= 10; ++count) {
      p->form->SetLevelLimit(0, 2 * count);
      p->form->SetLevelLimit(1, count);
      p->form->SetLevelLimit(2, count);
    }
    p->form->ApplyLevelLimits();
    p->defaultText = CaptureSettingsText(p->form->Panel_Quendilorovex);
    p->defaults = ParsePropsText(p->defaultText);
    return p;
  }();
  return *panel;
}

int Number(const TEdit* edit) {
  int value = 0;
  if (!TryStrToInt(Trim(edit->Text()), value)) std::abort();
  return value;
}

void CheckTheRules(const TQuendilorovexPanelForm& f) {
  for (TEdit* edit : {f.EPoziom, f.ECzasTreningu, f.ECzasReakcji, f.ELiczbaPoprawek,
                      f.EPoziomWyzszy, f.EPoziomNizszy, f.EPoziomMaterial}) {
    const TUpDown* upDown = edit->UpDown();
    const int value = Number(edit);
    if (value < upDown->Min() || value > upDown->Max() || upDown->Position() != value) std::abort();
  }
  if (Number(f.EPoziomWyzszy) - Number(f.EPoziomNizszy) < CBasePanelCont::kThresholdGap)
    std::abort();
  if (f.RBOdpowiednik->Checked() == f.RBZestawy->Checked()) std::abort();
  if (f.RBDetekcja->Checked() == f.RBAnaliza->Checked()) std::abort();
  if (f.CkPoziom->Checked() == f.CkPoziomMaterial->Checked()) std::abort();
  if (!f.CkKlawiatura->Checked() && !f.CkPanel->Checked() && !f.CkMysz->Checked() &&
      !f.CkEkran->Checked())
    std::abort();
  // The chosen level mode's controls are the usable ones, as the mode's handler leaves them.
  if (f.EPoziom->Enabled() != f.CkPoziom->Checked()) std::abort();
  if (f.EPoziomMaterial->Enabled() != f.CkPoziomMaterial->Checked()) std::abort();
  if (f.ECzasReakcji->Enabled() != f.CkCzasReakcji->Checked()) std::abort();
  if (Screen->ModalForm() != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Panel& panel = ThePanel();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto pairs = ParsePropsText(text);
  // The pairs are what the text holds: each name and value comes back from the text itself.
  for (const auto& [name, value] : pairs)
    if (name.empty() || text.find(name + "=" + value) == std::string::npos) std::abort();
  RestorePanelSettings(*panel.form, pairs);
  CheckTheRules(*panel.form);
  // The defaults are a state the panel made: they go back in whole, and nothing is refused.
  if (!RestorePanelSettings(*panel.form, panel.defaults).empty()) std::abort();
  CheckTheRules(*panel.form);
  return 0;
}
