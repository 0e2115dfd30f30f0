#pragma once
// TBoardFrame: a frame of the board (the cursor highlight, an answer frame, the big frame): a
// rectangle shape whose band may be drawn in dashes. A solid frame paints exactly as a shape
// does; a dashed one paints the same pixels of its box, the dashes in the pen's colour and the
// gaps between them in the brush's, so it stays as opaque as the solid one.

#include "training/BoardLook.h"
#include "ui/Shape.h"

class TBoardFrame : public TShape {
 public:
  explicit TBoardFrame(TComponent* owner) : TShape(owner) {}

  FramePattern Pattern() const { return pattern_; }
  void SetPattern(FramePattern pattern);

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  FramePattern pattern_ = FramePattern::Solid;
};
