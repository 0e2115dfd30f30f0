#pragma once
// TGroupBox: an etched frame with its caption in the top edge. Children are placed relative
// to the box's top-left corner, as in the class library.

#include "ui/WinControl.h"

class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* owner);
  std::string ClassName() const override { return "TGroupBox"; }

 protected:
  void Paint(TCanvas& canvas) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
};
