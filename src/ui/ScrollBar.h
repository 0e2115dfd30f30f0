#pragma once
// TScrollBar: a vertical scroll bar. An arrow button at each end steps Position by
// SmallChange, a press on the track above or below the thumb moves it by LargeChange, and the
// thumb can be dragged. Position runs over Min..Max; PageSize (how much of the content one
// view shows, in Position units) sizes the thumb. OnChange fires when the user moves the
// position, not when code sets it.

#include "ui/WinControl.h"

class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* owner);
  std::string ClassName() const override { return "TScrollBar"; }

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageSize() const { return pageSize_; }
  // Sets the range, the page and the position at once, the position clamped into the range.
  void SetParams(int position, int min, int max, int pageSize);
  void SetPosition(int position) { SetParams(position, min_, max_, pageSize_); }
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int change) { smallChange_ = change < 1 ? 1 : change; }
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int change) { largeChange_ = change < 1 ? 1 : change; }

  // The parts, in the scroll bar's coordinates (for painting and for input aimed at them).
  TRect UpButtonRect() const;
  TRect DownButtonRect() const;
  TRect ThumbRect() const;

  TNotifyEvent OnChange;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Three small changes a notch; OnChange tells the owner, as for the arrows.
  bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void EnabledChanged() override { Invalidate(); }

 private:
  enum class TPart { None, UpButton, DownButton, PageUp, PageDown, Thumb };
  int ButtonSize() const;
  // The track between the buttons and the thumb's length on it.
  int TrackTop() const { return ButtonSize(); }
  int TrackLength() const;
  int ThumbLength() const;
  // A user's move: applies it and fires OnChange when the position changed.
  void MoveTo(int position);
  // The arrow button `button` (UpButton or DownButton), pressed in while it is held.
  void PaintArrow(TCanvas& canvas, TRect rect, TPart button) const;

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int pageSize_ = 0;
  int smallChange_ = 1;
  int largeChange_ = 1;
  TPart pressed_ = TPart::None;
  int dragOffset_ = 0;  // where on the thumb it was taken, in pixels
};
