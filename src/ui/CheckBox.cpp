#include "ui/CheckBox.h"

#include "ui/WidgetPaint.h"

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate();
  TWinControl::Click();
}

void TCheckBox::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Invalidate();
}

void TCheckBox::Click() { SetChecked(!checked_); }

void TCheckBox::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == vk::Space) spaceDown_ = true;
}

void TCheckBox::KeyUp(int& key, TShiftState shift) {
  const bool toggle = key == vk::Space && spaceDown_;
  spaceDown_ = false;
  TWinControl::KeyUp(key, shift);
  if (toggle && key != 0) Click();
}

void TCheckBox::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}

void TCheckBox::DoExit() {
  spaceDown_ = false;
  Invalidate();
  TWinControl::DoExit();
}

void TCheckBox::Paint(TCanvas& canvas) {
  widgets::PaintToggle(canvas, *this, widgets::ToggleKind::CheckBox, checked_, Focused(),
                       alignment_ == TAlignment::taRightJustify);
}
