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
  // A rectangle (or a square that fills its bounds) with a solid brush and a solid pen paints
  // every pixel of its bounds: the pen's bands reach the edges and the brush fills between
  // them. Without a pen the brush leaves the last column and row, and other figures leave the
  // corners.
  bool IsOpaque() const override {
    const bool fillsBounds = shape_ == TShapeType::stRectangle ||
                             (shape_ == TShapeType::stSquare && Width() == Height());
    return fillsBounds && brush_.Style() == TBrushStyle::bsSolid &&
           pen_.Style() == TPenStyle::psSolid && Width() >= pen_.Width() &&
           Height() >= pen_.Width();
  }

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
