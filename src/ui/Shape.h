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
  // Changing either repaints the shape.
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  TShapeType shape_ = TShapeType::stRectangle;
  TPen pen_;
  TBrush brush_;
};
