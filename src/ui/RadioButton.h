#pragma once
// TRadioButton: one choice among the radio buttons of one parent. Checking it unchecks its
// siblings. A click or Space checks it; setting Checked to true from code fires OnClick as
// the class library does (unchecking fires nothing).

#include "ui/WinControl.h"

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner);
  std::string ClassName() const override { return "TRadioButton"; }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // A user's click: checks the button (OnClick fires when that changed it).
  void Click() override;
  bool FocusOnClick() const override { return true; }

 protected:
  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }
  void DoEnter() override;
  void DoExit() override;

 private:
  bool checked_ = false;
  bool spaceDown_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
};
