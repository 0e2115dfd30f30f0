#include "ui/SpeedButton.h"

#include "ui/WidgetPaint.h"
#include "ui/WinControl.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
}

void TSpeedButton::SetDown(bool down) {
  if (groupIndex_ == 0) down = false;  // only grouped buttons stay down
  if (down_ == down) return;
  if (down_ && !down && !allowAllUp_) {
    // The last button down in a group without AllowAllUp stays down unless another one is.
    bool otherDown = false;
    if (TWinControl* parent = Parent()) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* sibling = dynamic_cast<TSpeedButton*>(parent->Controls(i));
        if (sibling && sibling != this && sibling->groupIndex_ == groupIndex_ && sibling->down_)
          otherDown = true;
      }
    }
    // With no parent there is no sibling to take over, so the button stays down in that case too.
    if (!otherDown) return;
  }
  down_ = down;
  if (down_) ReleaseGroup();
  Invalidate();
}

void TSpeedButton::ReleaseGroup() {
  TWinControl* parent = Parent();
  if (!parent || groupIndex_ == 0) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    if (sibling && sibling != this && sibling->groupIndex_ == groupIndex_ && sibling->down_) {
      // Written directly, not through SetDown, so a release skips the allowAllUp_ test and starts
      // no further scan.
      sibling->down_ = false;
      sibling->Invalidate();
    }
  }
}

void TSpeedButton::SetGroupIndex(int index) {
  if (groupIndex_ == index) return;
  groupIndex_ = index;
  // Index 0 means ungrouped, and an ungrouped button can't stay down.
  if (groupIndex_ == 0 && down_) {
    down_ = false;
    Invalidate();
  }
}

void TSpeedButton::SetFlat(bool flat) {
  if (flat_ == flat) return;
  flat_ = flat;
  Invalidate();
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) {
    // Without allowAllUp_ a click on the down button takes neither branch: it stays down, but the
    // inherited Click still runs.
    if (down_ && allowAllUp_) {
      down_ = false;
      Invalidate();
    } else if (!down_) {
      down_ = true;
      ReleaseGroup();
      Invalidate();
    }
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && Enabled()) {
    tracking_ = true;
    held_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  if (tracking_) {
    // Right and bottom edges are exclusive: at width 23, x = 22 is inside and x = 23 is not.
    // tracking_ survives leaving, so dragging back pushes the face in again.
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (inside != held_) {
      held_ = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && tracking_) {
    tracking_ = false;
    held_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  const bool pressed = Pressed();
  if (!flat_ || pressed) {
    if (flat_)
      widgets::Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    else
      widgets::ButtonBorder(canvas, rect, widgets::PressedIf(pressed));
  }
  widgets::PaintButtonFace(canvas, *this, rect, widgets::PressedIf(pressed));
}
