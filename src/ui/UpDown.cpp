#include "ui/UpDown.h"

#include <algorithm>

#include "ui/Edit.h"
#include "ui/SysUtils.h"
#include "ui/WidgetPaint.h"

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 16, 24);
  SetColor(clBtnFace);
}

TUpDown::~TUpDown() {
  if (associate_ && associate_->upDown_ == this) associate_->upDown_ = nullptr;
}

void TUpDown::SetMin(int min) {
  if (min_ == min) return;
  min_ = min;
  Invalidate();
}

void TUpDown::SetMax(int max) {
  if (max_ == max) return;
  max_ = max;
  Invalidate();
}

int TUpDown::Position() const {
  if (associate_) {
    int typed = 0;
    const int low = std::min(min_, max_);
    const int high = std::max(min_, max_);
    if (TryStrToInt(Trim(associate_->Text()), typed) && typed >= low && typed <= high) return typed;
  }
  return position_;
}

void TUpDown::SetPosition(int position) {
  const int low = std::min(min_, max_);
  const int high = std::max(min_, max_);
  position = std::clamp(position, low, high);
  const bool changed = position != position_;
  position_ = position;
  // Written even when position_ is unchanged, since the edit may hold other typed text: with
  // position_ at 5 and "abc" showing, SetPosition(5) puts "5" back.
  WriteEdit();
  if (changed) Invalidate();
}

void TUpDown::WriteEdit() {
  if (associate_) associate_->SetText(IntToStr(position_));
}

void TUpDown::SetAssociate(TEdit* edit) {
  if (associate_ == edit) return;
  if (associate_ && associate_->upDown_ == this) associate_->upDown_ = nullptr;
  associate_ = edit;
  if (associate_) {
    // An edit serves one up-down at a time, so a previous holder loses its pointer before this one
    // takes over.
    if (associate_->upDown_ && associate_->upDown_ != this)
      associate_->upDown_->associate_ = nullptr;
    associate_->upDown_ = this;
  }
}

void TUpDown::Step(TUDBtnType button) {
  // The edit's number (when it is one) is where the step starts.
  int position = Position();
  const int low = std::min(min_, max_);
  const int high = std::max(min_, max_);
  // btNext moves towards Max even when the bounds are reversed: with Min 10 and Max 0 it subtracts
  // the increment.
  const int delta = (button == TUDBtnType::btNext) == (max_ >= min_) ? increment_ : -increment_;
  // Widened so that a step near the top of int can pass the bound and be caught below instead of
  // overflowing.
  long long next = static_cast<long long>(position) + delta;
  // With 0..100, 98 plus 5 gives 103, which becomes 100, or 0 when wrapping.
  if (next > high) next = wrap_ ? low : high;
  if (next < low) next = wrap_ ? high : low;
  position_ = static_cast<int>(next);
  WriteEdit();
  Invalidate();
  if (OnClick) OnClick(this, button);
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const auto alive = LifeToken();
  TWinControl::MouseDown(button, shift, x, y);
  // The base call can run a handler that destroys this control, so the token is tested before any
  // member is touched.
  if (alive.expired() || button != TMouseButton::mbLeft || !Enabled()) return;
  pressed_ = true;
  pressedButton_ = ButtonAt(y);
  Invalidate();
  Step(pressedButton_);
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TUpDown::PaintArrow(TCanvas& canvas, TRect rect, TUDBtnType button) const {
  widgets::ButtonBorder(canvas, rect, widgets::PressedIf(Pressed(button)));
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(rect);
  // A small solid triangle in the middle, pointing up or down.
  const int cx = (rect.Left + rect.Right) / 2 + (Pressed(button) ? 1 : 0);
  const int cy = (rect.Top + rect.Bottom) / 2 + (Pressed(button) ? 1 : 0);
  const int half = std::max(1, std::min(rect.Width() / 4, 3));
  const TColor color = Enabled() ? clBtnText : clGrayText;
  canvas.Brush()->SetColor(color);
  for (int row = 0; row < half; ++row) {
    const int span = row;
    const int y = button == TUDBtnType::btNext ? cy - half / 2 + row : cy + half / 2 - row;
    canvas.FillRect({cx - span, y, cx + span + 1, y + 1});
  }
}

void TUpDown::Paint(TCanvas& canvas) {
  const int middle = Height() / 2;
  PaintArrow(canvas, {0, 0, Width(), middle}, TUDBtnType::btNext);
  PaintArrow(canvas, {0, middle, Width(), Height()}, TUDBtnType::btPrev);
}
