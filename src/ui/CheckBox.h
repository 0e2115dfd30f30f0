#pragma once
// TCheckBox: a box with a check mark and a caption beside it. A click or Space toggles it.
// Setting Checked fires OnClick, as the class library does; code that must change the box
// silently detaches OnClick first.

#include "ui/WinControl.h"

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckBox"; }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // taRightJustify (the default) puts the caption right of the box; taLeftJustify left of it.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // A user's click: toggles, which fires OnClick.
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
