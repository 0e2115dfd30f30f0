#include "ui/Button.h"

#include "ui/Form.h"
#include "ui/WidgetPaint.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
  SetTabStop(true);
}

void TButton::SetDefault(bool isDefault) {
  if (default_ == isDefault) return;
  default_ = isDefault;
  Invalidate();
}

void TButton::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

void TButton::Click() {
  if (TForm* form = ParentForm(); form != nullptr && modalResult_ != mrNone)
    form->SetModalResult(modalResult_);
  TWinControl::Click();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    held_ = true;
    SetPressed(true);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
  // The look follows the pointer while the left button is held: at 75 by 25, x = 74 counts as
  // inside and x = 75 does not.
  if (held_) SetPressed(x >= 0 && y >= 0 && x < Width() && y < Height());
  TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    held_ = false;
    // Space may still be down, and then the face stays pushed in.
    SetPressed(spaceDown_);
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == vk::Space) {
    spaceDown_ = true;
    SetPressed(true);
  }
}

void TButton::KeyUp(int& key, TShiftState shift) {
  // Decided before the base call, which takes key by reference and may change it; a key zeroed
  // there cancels the click below.
  const bool press = key == vk::Space && spaceDown_;
  spaceDown_ = false;
  TWinControl::KeyUp(key, shift);
  if (!press) return;
  SetPressed(held_);
  if (key != 0) Click();
}

void TButton::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}

void TButton::DoExit() {
  // Once Space is forgotten, its later release cannot click.
  spaceDown_ = false;
  SetPressed(held_);
  Invalidate();
  TWinControl::DoExit();
}

void TButton::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  const bool focused = Focused();
  // The default button (and a focused one) carries an extra dark frame.
  if (default_ || focused) widgets::Frame3D(canvas, rect, cl3DDkShadow, cl3DDkShadow, 1);
  if (pressed_) {
    widgets::Frame3D(canvas, rect, clBtnShadow, clBtnShadow, 1);
  } else {
    widgets::ButtonBorder(canvas, rect, widgets::ButtonLook::Raised);
  }
  widgets::PaintButtonFace(canvas, *this, rect, widgets::PressedIf(pressed_));
  if (focused) {
    widgets::FocusRect(canvas, {4, 4, Width() - 4, Height() - 4});
  }
}
