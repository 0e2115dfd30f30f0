#pragma once
// TShape: a rectangle, square, rounded rectangle or ellipse filled with its Brush and
// outlined with its Pen. A wide pen is centred on the outline and the whole figure stays
// inside the bounds, as the class library draws it.

#include "ui/Control.h"

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  std::string ClassName() const override { return "TShape"; }

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  // Changing either repaints the shape; a new pen on a rectangle repaints only its outline.
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }

 protected:
  void Paint(TCanvas& canvas) override;
  // A rectangle with a clear brush paints only its outline, the pen's width inside its bounds.
  void PaintedParts(std::vector<TRect>& parts) const override;

 private:
  // The four bands of the given width along the edges of the bounds.
  void OutlineParts(int width, std::vector<TRect>& parts) const;
  // The pen's width as last painted, so that a thinner pen still repaints the wider outline.
  int outlineWidth_ = 1;
  TShapeType shape_ = TShapeType::stRectangle;
  TPen pen_;
  TBrush brush_;
};
