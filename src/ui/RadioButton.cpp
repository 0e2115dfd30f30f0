#include "ui/RadioButton.h"

#include "ui/WidgetPaint.h"

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(true);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate();
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (sibling && sibling != this) sibling->SetChecked(false);
    }
  }
  TWinControl::Click();
}

void TRadioButton::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Invalidate();
}

void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == vk::Space) spaceDown_ = true;
}

void TRadioButton::KeyUp(int& key, TShiftState shift) {
  const bool check = key == vk::Space && spaceDown_;
  spaceDown_ = false;
  TWinControl::KeyUp(key, shift);
  if (check && key != 0) Click();
}

void TRadioButton::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}

void TRadioButton::DoExit() {
  spaceDown_ = false;
  Invalidate();
  TWinControl::DoExit();
}

void TRadioButton::Paint(TCanvas& canvas) {
  widgets::PaintToggle(canvas, *this, widgets::ToggleKind::Radio, checked_, Focused(),
                       alignment_ == TAlignment::taRightJustify);
}
