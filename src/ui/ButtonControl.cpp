#include "ui/ButtonControl.h"

TButtonControl::TButtonControl(TComponent* owner, widgets::ToggleKind kind)
    : TWinControl(owner), kind_(kind) {
  SetTabStop(true);
}

bool TButtonControl::StoreChecked(bool checked) {
  if (checked_ == checked) return false;
  checked_ = checked;
  Invalidate();
  return true;
}

void TButtonControl::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Invalidate();
}

void TButtonControl::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == vk::Space) spaceDown_ = true;
}

void TButtonControl::KeyUp(int& key, TShiftState shift) {
  // Read before the base call, which may zero key to stop the click.
  const bool act = key == vk::Space && spaceDown_;
  spaceDown_ = false;
  TWinControl::KeyUp(key, shift);
  if (act && key != 0) Click();
}

void TButtonControl::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}

void TButtonControl::DoExit() {
  // Disarms Space, so releasing it after the focus left does nothing.
  spaceDown_ = false;
  Invalidate();
  TWinControl::DoExit();
}

void TButtonControl::Paint(TCanvas& canvas) {
  widgets::PaintToggle(canvas, *this, kind_, checked_, Focused(), alignment_);
}
