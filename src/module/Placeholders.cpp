/*
 * Showing the window stamps the training's start and closes it at once; the close handler then
 * completes the results and reports them.
 */
#include "module/Placeholders.h"

#include "ui/DateTime.h"

TQuendilorovexMainForm::TQuendilorovexMainForm(TComponent* owner) : TForm(owner) {
  SetName("QuendilorovexMainForm");
  // The engine opened the archive beside the host program; without it there is no material.
  loadFailed = engine.archive.status != 0 || !engine.LoadMaterial();
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TQuendilorovexMainForm::FormShow(TObject*) {
  engine.trainingStart = Now();
  Close();
}

void TQuendilorovexMainForm::FormClose(TObject*, TCloseAction& action) {
  engine.TallyBlock();
  engine.FinishResults();
  if (resultsCallback != nullptr) resultsCallback(engine.trainingRecord);
  // The callback gets the record by reference, so it is cleared only after that call returns.
  engine.trainingRecord.Reset(Now());
  // Hiding keeps the form alive for another showing.
  action = TCloseAction::caHide;
}
