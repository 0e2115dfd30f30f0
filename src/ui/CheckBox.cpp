/*
 * Routes clicks through SetChecked, which names the base Click because this class's override would
 * toggle again.
 */
#include "ui/CheckBox.h"

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner, widgets::ToggleKind::CheckBox) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool checked) {
  if (StoreChecked(checked)) TWinControl::Click();
}

void TCheckBox::Click() { SetChecked(!Checked()); }
