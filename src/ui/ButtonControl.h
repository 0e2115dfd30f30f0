#pragma once
// TButtonControl: what the check box and the radio button share. Both draw a mark with a
// caption beside it, take the focus on a click, and act on Space when the key comes up again
// after it went down on them; each decides in Click and SetChecked what acting means.

#include "ui/WidgetPaint.h"
#include "ui/WinControl.h"

class TButtonControl : public TWinControl {
 public:
  bool Checked() const { return checked_; }
  // taRightJustify (the default) puts the caption right of the mark; taLeftJustify left of it.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  bool FocusOnClick() const override { return true; }

 protected:
  TButtonControl(TComponent* owner, widgets::ToggleKind kind);

  // Stores the state and repaints; false when it was already so.
  bool StoreChecked(bool checked);

  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }
  void DoEnter() override;
  void DoExit() override;

 private:
  widgets::ToggleKind kind_;
  bool checked_ = false;
  bool spaceDown_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
};
