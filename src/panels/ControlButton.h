#pragma once
// ControlButton: the big flat button of the control bar, meant to be hit with a mouse or a
// finger. It has no pressed, hover or focus look of its own: its owner recolours the face,
// the caption and the border, sizes the caption font and shows or hides it. The caption is
// painted with the button's canvas font, which the owner sets apart from the button's Font.

#include "ui/SpeedButton.h"

class ControlButton : public TSpeedButton {
 public:
  explicit ControlButton(TComponent* owner);
  std::string ClassName() const override { return "ControlButton"; }

  // Pen width of the border rectangle, in pixels.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);

 protected:
  // Face inset by three pixels, the caption centred on it, then the border outline. The
  // speed button's own look (pressed face, flat frame) is never drawn.
  void Paint(TCanvas& canvas) override;

 private:
  int borderWidth_ = 1;
  TColor borderColor_ = clBlack;
};
