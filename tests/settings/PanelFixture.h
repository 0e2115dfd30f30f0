#pragma once
// The settings form built as the module builds it, on a scripted screen, shown at the screen's
// top left corner so that tests can click and type into its controls through the real event
// loop. Error dialogs that open meanwhile are seen by a watcher timer, which keeps the text of
// each and lets the script answer it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "settings/Controlvalues.h"
#include "settings/Panelcont.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"

namespace settingstest {

// A dialog seen while it was open: its caption bar text and the text of its labels.
struct SeenDialog {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;
};

class PanelFixture : public ::testing::Test {
 protected:
  PanelFixture() : kit(1024, 768) {
    owner = new TComponent(Application);
    form = new TQuendilorovexPanelForm(owner);
    form->SetLeft(0);
    form->SetTop(0);
    form->Show();
    watcher = new TTimer(Application);
    watcher->SetInterval(5);
    watcher->OnTimer = [this](TObject*) { LookForDialog(); };
  }
  ~PanelFixture() override { delete form; }

  // The centre of a control in screen coordinates.
  TPoint Centre(const TControl* control) const {
    return control->ClientToScreen({control->Width() / 2, control->Height() / 2});
  }
  void ClickOn(const TControl* control) {
    const TPoint p = Centre(control);
    kit.Backend().Click(p.x, p.y);
  }
  // The upper (or lower) arrow of an up-down.
  void ClickArrow(const TUpDown* upDown, TUDBtnType button) {
    const int y = button == TUDBtnType::btNext ? upDown->Height() / 4 : upDown->Height() * 3 / 4;
    const TPoint p = upDown->ClientToScreen({upDown->Width() / 2, y});
    kit.Backend().Click(p.x, p.y);
  }
  // Clicks into an edit, types `text` over its selected contents and leaves it with Tab.
  // When `answer` is given, the dialog that leaving opens is answered with that button.
  void TypeInto(TEdit* edit, const std::string& utf8Text, const char* answer = nullptr) {
    ClickOn(edit);
    kit.Backend().Wait(10);
    // Select everything, whatever the click did to the selection, then type over it.
    kit.Backend().Key(vk::Home);
    kit.Backend().Key(vk::End, platform::kModShift);
    if (utf8Text.empty()) {
      kit.Backend().Key(vk::Delete);
    } else {
      kit.Backend().Type(utf8Text);
    }
    kit.Backend().Key(vk::Tab);
    if (answer != nullptr) {
      kit.Backend().Wait(50);
      kit.Backend().AnswerDialog(answer);
    }
    kit.RunFor(50);
  }

  std::string CapturedText() {
    LPAR list;
    CollectControlValues(form->Panel_Quendilorovex, list);
    std::string text;
    ParamsToText(list, text);
    return text;
  }

  // What the loading of a material of n level sections tells the panel.
  void LoadLimits(int sections) {
    for (int count = 1; count <= sections; ++count) {
      form->SetLevelLimit(0, 2 * count);
      form->SetLevelLimit(1, count);
      form->SetLevelLimit(2, count);
    }
  }

  testkit::ScriptedToolkit kit;
  TComponent* owner = nullptr;
  TQuendilorovexPanelForm* form = nullptr;
  TTimer* watcher = nullptr;
  std::vector<SeenDialog> dialogs;

 private:
  void LookForDialog() {
    TForm* modal = Screen->ModalForm();
    if (modal == nullptr || modal == lastDialog_) return;
    lastDialog_ = modal;
    SeenDialog seen;
    seen.caption = modal->Caption();
    for (int i = 0; i < modal->ControlCount(); ++i) {
      TControl* c = modal->Controls(i);
      if (c->ClassName() == "TLabel") seen.text += c->Caption();
      if (c->ClassName() == "TButton") seen.buttons.push_back(c->Caption());
    }
    dialogs.push_back(seen);
  }
  TForm* lastDialog_ = nullptr;
};

}  // namespace settingstest
