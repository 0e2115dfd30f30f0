#pragma once
// TPanel: a container with bevels and a centred caption. The bevels are painted inside the
// bounds (outer bevel, then BorderWidth in the panel colour, then inner bevel); children keep
// coordinates relative to the panel's top-left corner, as in the class library, so the client
// rect is the whole panel.

#include "ui/WinControl.h"

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* owner);
  std::string ClassName() const override { return "TPanel"; }

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut bevel);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // The area inside the bevels and the border, in the panel's coordinates.
  TRect InnerRect() const;
  // Bevels, border and face together cover the whole panel.
  bool IsOpaque() const override { return true; }

 protected:
  void Paint(TCanvas& canvas) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }

 private:
  void PaintBevel(TCanvas& canvas, TRect& rect, TBevelCut bevel) const;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
};
