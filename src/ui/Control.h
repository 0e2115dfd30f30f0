#pragma once
// TControl: anything with bounds on a parent. Graphic controls (labels, shapes, images, speed
// buttons) have no window of their own: they paint on their parent, never take the focus, and
// always lie beneath the windowed controls of the same parent (see WinControl.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Graphics.h"
#include "ui/Types.h"

class TWinControl;
class TForm;

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// The class library's wheel event: wheelDelta is 120 a notch (kWheelDelta), positive away from
// the user; a handler that scrolls sets handled, and the control's parents are not asked.
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;
constexpr int kWheelDelta = 120;
using TKeyEvent = std::function<void(TObject* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  // Takes itself out of its parent's list before it goes.
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  // Parent and z-order. Setting a parent appends the control on top of its layer.
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // Windowed controls (TWinControl) answer true; they lie above graphic ones.
  virtual bool IsWindowed() const { return false; }
  void BringToFront();
  void SendToBack();
  // The form this control is on (itself for a form), or null.
  TForm* ParentForm() const;

  // Bounds in the parent's client coordinates. Bounds a control works out for itself later
  // (DeferBounds) are worked out first.
  int Left() const {
    SettleBounds();
    return left_;
  }
  int Top() const {
    SettleBounds();
    return top_;
  }
  int Width() const {
    SettleBounds();
    return width_;
  }
  int Height() const {
    SettleBounds();
    return height_;
  }
  void SetLeft(int v) {
    SettleBounds();
    SetBounds(v, top_, width_, height_);
  }
  void SetTop(int v) {
    SettleBounds();
    SetBounds(left_, v, width_, height_);
  }
  void SetWidth(int v) {
    SettleBounds();
    SetBounds(left_, top_, v, height_);
  }
  void SetHeight(int v) {
    SettleBounds();
    SetBounds(left_, top_, width_, v);
  }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const {
    SettleBounds();
    return {left_, top_, left_ + width_, top_ + height_};
  }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates. Forms and bevelled panels subtract
  // their borders by overriding ClientOrigin/ClientRect.
  virtual TRect ClientRect() const { return {0, 0, Width(), height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(int w);
  virtual void SetClientHeight(int h);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // Screen coordinates of a point given in this control's coordinates, and back.
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and all parents visible (and the form shown).
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // Colour and font follow the parent's until set (ParentColor / ParentFont).
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool follow);
  TFont* Font() { return font_.get(); }
  const TFont* Font() const { return font_.get(); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool follow);

  // Caption and Text are one property, as in the class library.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Text() const { return caption_; }
  void SetText(const std::string& text) { SetCaption(text); }

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show) { showHint_ = show; }

  // Whether the control paints every pixel of its bounds (a panel does; a label, a shape or a
  // button with a margin left to its parent does not). What lies beneath such a control then
  // never shows, so its changes damage nothing there.
  virtual bool IsOpaque() const { return false; }

  // Asks for a repaint; painting happens later, from the event loop. Only what can be seen is
  // damaged: the parts of the control under opaque controls above it are left out.
  void Invalidate();
  // Repaints now (the whole screen frame is composed and presented).
  void Repaint();

  TNotifyEvent OnClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  // Called by the toolkit's dispatcher; coordinates are the control's own.
  void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchMouseMove(TShiftState shift, int x, int y);
  // The wheel turned with the pointer at x, y (the control's coordinates): OnMouseWheel, then
  // MouseWheel. True when this control scrolled.
  bool DispatchMouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  // Paints this control (and, for windowed ones, its children) on a canvas bound by the caller
  // with this control's origin and clip.
  virtual void PaintTo(TCanvas& canvas);
  // The canvas the painter binds for this control; null lets the painter lend a scratch one.
  virtual TCanvas* PaintCanvas() { return nullptr; }

  // Simulates a click (fires the Click handler as a user click would).
  virtual void Click();

 protected:
  // Overridables, in the order behaviour happens.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // A control that scrolls moves by the wheel and answers true; by default nothing scrolls, and
  // the dispatcher asks the parent next.
  virtual bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Resize();
  // Paints the control itself; never changes state.
  virtual void Paint(TCanvas& canvas);
  virtual void FontChanged() {}
  virtual void TextChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  // The parent's colour or font changed (called on children that follow it).
  void ParentColorChanged();
  // The rectangles, in the control's own coordinates, that its painting covers; Invalidate
  // damages these. A control that paints only part of its box (a hollow frame) names the
  // parts; by default it is the whole box.
  virtual void PaintedParts(std::vector<TRect>& parts) const;
  // Damages one rectangle of the control (its own coordinates), leaving out what opaque
  // controls above it cover: for a change that touches only part of what it paints.
  void InvalidatePart(const TRect& part);
  void ParentFontChanged();
  // Asks for the bounds to be worked out again (UpdateDeferredBounds) when they are next read,
  // or before the screen is painted, instead of now: a label that fits itself to its text is
  // given a family, a size, a style and a caption one after the other, and only the last of
  // them needs measuring.
  void DeferBounds();
  // Works the deferred bounds out, with SetBounds.
  virtual void UpdateDeferredBounds() {}
  // Works deferred bounds out now: before they are read, and before a change that the way they
  // are worked out depends on.
  void SettleBounds() const {
    if (boundsDeferred_) const_cast<TControl*>(this)->SettleDeferredBounds();
  }

  bool mouseCaptured_ = false;  // a press began on this control

 private:
  friend class TWinControl;
  // A hidden or disabled control can hold neither the mouse nor the focus: the application
  // drops its pointers into it and the form moves the focus away (firing OnExit).
  void LeaveInput();
  // Whether a visible control among the siblings [first, last) overlaps this one: moving past
  // them in the z-order changes what is seen only then.
  bool OverlapsAny(std::vector<TControl*>::const_iterator first,
                   std::vector<TControl*>::const_iterator last) const;
  // Takes the colour, repaints, and passes it on to the children that follow it.
  void StoreColor(TColor color);
  // The control's rectangle on the screen, clipped to its form.
  TRect ScreenBox() const;
  friend class TApplication;
  void SettleDeferredBounds();
  // InvalidatePart for a control known to be showing.
  void DamageVisible(const TRect& part);
  // Damages the whole box, covered or not: a control sent back beneath its siblings changes
  // exactly the pixels they now cover.
  void InvalidateBox();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool boundsDeferred_ = false;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool settingParentFont_ = false;
  std::string caption_;
  TCursor cursor_ = crDefault;
  std::string hint_;
  bool showHint_ = false;
};

// Paints a control and everything on it into a frame: the control's canvas is bound with the
// control's top-left corner at `origin` (frame coordinates) and clipped to `clip`. `covered`
// names the frame rectangles that opaque controls painted afterwards will cover: fills leave
// them out, and a control wholly within one is not painted at all.
void PaintControlTree(TControl& control, platform::Frame& frame, TPoint origin, const TRect& clip,
                      const std::vector<TRect>& covered = {});

// A control without a window that paints on its parent with a canvas of its own. The canvas
// keeps a font separate from the control's Font; code that draws on it chooses its font.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  std::string ClassName() const override { return "TGraphicControl"; }
  TCanvas* Canvas() { return &canvas_; }
  void PaintTo(TCanvas& canvas) override;
  TCanvas* PaintCanvas() override { return &canvas_; }

 private:
  TCanvas canvas_;
};
