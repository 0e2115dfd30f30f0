/*
 * Checking a button unchecks the other radio buttons of its parent first and runs the base click
 * last.
 */
#include "ui/RadioButton.h"

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner, widgets::ToggleKind::Radio) {
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool checked) {
  if (!StoreChecked(checked) || !checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (sibling && sibling != this) sibling->SetChecked(false);
    }
  }
  // The qualified call skips the override, which would enter SetChecked again.
  TWinControl::Click();
}

void TRadioButton::Click() { SetChecked(true); }
