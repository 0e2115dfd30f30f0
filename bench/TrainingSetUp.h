#pragma once
// The exercise window with the real archive, set up for the benchmarks: the settings form and
// the window on whatever backend is installed, level 6 (four-pairs tasks), shown.

#include "settings/Panelcont.h"
#include "training/QuendilorovexForm.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/UpDown.h"

namespace bench {

struct TrainingScreen {
  TQuendilorovexPanelForm* settings = nullptr;
  TQuendilorovexMainForm* window = nullptr;

  // With `timeLimits` the answer time (three minutes) and the training time (thirty) run, and
  // their readouts are on screen.
  explicit TrainingScreen(bool timeLimits) {
    settings = Application->CreateForm<TQuendilorovexPanelForm>(Application);
    window = Application->CreateForm<TQuendilorovexMainForm>(Application);
    window->Engine().writeLog = nullptr;
    settings->EPoziom->SetText("6");
    settings->UDPoziom->SetPosition(6);
    settings->CkCzasTreningu->SetChecked(timeLimits);
    settings->CkCzasReakcji->SetChecked(timeLimits);
    if (timeLimits) {
      settings->ECzasTreningu->SetText("30");
      settings->ECzasReakcji->SetText("3");
    }
    window->Show();
  }
  ~TrainingScreen() {
    delete window;
    delete settings;
  }
  TrainingScreen(const TrainingScreen&) = delete;
  TrainingScreen& operator=(const TrainingScreen&) = delete;

  bool Answering() const { return window->Engine().exercise.state == training_state::kAnswering; }
};

}  // namespace bench
