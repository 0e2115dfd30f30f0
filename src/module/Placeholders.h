#pragma once
// Stand-ins for the settings form and the exercise window until their real classes exist, so
// that the entry points, the host and their tests can be built and run. They carry exactly
// what the entry points use:
//   settings form:   constructor (TComponent* owner), TPanel* Panel_Quendilorovex
//   exercise window: constructor (TComponent* owner), CQuendilorovex engine (its archive
//                    status and trainingRecord), bool loadFailed, TResultsCallback
//                    resultsCallback, and a modal showing whose closing hands
//                    engine.trainingRecord to the callback.
// The stand-in window closes as soon as it is shown and reports a training without tasks.

#include "material/Quendilorovex.h"
#include "module/Exports.h"
#include "ui/Form.h"

class TPanel;

class TQuendilorovexPanelForm : public TForm {
 public:
  explicit TQuendilorovexPanelForm(TComponent* owner);
  std::string ClassName() const override { return "TQuendilorovexPanelForm"; }

  TPanel* Panel_Quendilorovex = nullptr;
};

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
