#pragma once
// TRadioButton: one choice among the radio buttons of one parent. Checking it unchecks its
// siblings. A click or Space checks it; setting Checked to true from code fires OnClick as
// the class library does (unchecking fires nothing).

#include "ui/ButtonControl.h"

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* owner);
  std::string ClassName() const override { return "TRadioButton"; }

  void SetChecked(bool checked);

  // A user's click: checks the button (OnClick fires when that changed it).
  void Click() override;
};
