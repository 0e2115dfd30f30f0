#pragma once
// TCheckBox: a box with a check mark and a caption beside it. A click or Space toggles it.
// Setting Checked fires OnClick, as the class library does; code that must change the box
// silently detaches OnClick first.

#include "ui/ButtonControl.h"

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckBox"; }

  void SetChecked(bool checked);

  // A user's click: toggles, which fires OnClick.
  void Click() override;
};
