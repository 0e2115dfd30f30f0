#pragma once
// The module's two forms as the entry points see them: the settings form (the real one) and a
// stand-in for the exercise window until its real class exists, so that the entry points, the
// host and their tests can be built and run. The stand-in carries exactly what the entry
// points use:
//   exercise window: constructor (TComponent* owner), CQuendilorovex engine (its archive
//                    status and trainingRecord), bool loadFailed, TResultsCallback
//                    resultsCallback, and a modal showing whose closing hands
//                    engine.trainingRecord to the callback.
// The stand-in window closes as soon as it is shown and reports a training without tasks.

#include "material/Quendilorovex.h"
#include "module/Exports.h"
#include "settings/Panelcont.h"
#include "ui/Form.h"

class TQuendilorovexMainForm : public TForm {
 public:
  explicit TQuendilorovexMainForm(TComponent* owner);
  std::string ClassName() const override { return "TQuendilorovexMainForm"; }

  CQuendilorovex engine;
  bool loadFailed = false;
  TResultsCallback resultsCallback = nullptr;

 private:
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
};
