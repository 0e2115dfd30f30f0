#pragma once
// TSpeedButton: a button without a window. It never takes the focus. With a GroupIndex it
// stays down when clicked and releases the other buttons of its group on the same parent
// (AllowAllUp lets a click release the one that is down). A click fires OnClick on release
// over the button. Subclasses draw their own face by overriding Paint.

#include "ui/Control.h"

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  std::string ClassName() const override { return "TSpeedButton"; }

  bool Down() const { return down_; }
  void SetDown(bool down);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);

  // Whether the face is drawn pushed in (held by the mouse, or Down).
  bool Pressed() const { return held_ || down_; }

  void Click() override;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }

 private:
  void ReleaseGroup();
  bool down_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool flat_ = false;
  bool held_ = false;
  bool tracking_ = false;
};
