#pragma once
// TQuendilorovexPanelForm: the module's settings form. Its panel Panel_Quendilorovex holds
// every setting of the exercise; the host takes the panel (GetPanelAddress) and shows it to
// the therapist, the engine reads it at every training start and writes the reached level
// back into it. The constructor builds the whole panel.

#include "settings/Cthispanelcont.h"

class TQuendilorovexPanelForm : public CThisPanelCont {
 public:
  // `owner` owns the controls built in code (the host's application object); the form itself
  // has no owner.
  explicit TQuendilorovexPanelForm(TComponent* owner);
  std::string ClassName() const override { return "TQuendilorovexPanelForm"; }

  TPanel* Panel_Quendilorovex = nullptr;
};
