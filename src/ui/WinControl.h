#pragma once
// TWinControl: a control with a window of its own. It parents other controls, can take the
// keyboard focus, and lies above every graphic control of its parent. Its children keep two
// layers in z-order, graphic controls beneath windowed ones; BringToFront and SendToBack
// reorder a child within its own layer. Painting and hit testing follow that order.

#include <vector>

#include "ui/Control.h"

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Destroys the children it still parents (whether or not it owns them).
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }
  bool IsWindowed() const override { return true; }

  // Children in painting order: graphic controls first, then windowed controls, each layer
  // bottom to top.
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_[static_cast<size_t>(index)]; }
  // The topmost visible, enabled control under a point of this control's client area,
  // searching children recursively; this control itself when no child is hit; null when the
  // point is outside.
  TControl* ControlAtPos(TPoint p);

  // Focus.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  // True when the control is showing, enabled and of a kind that takes the focus.
  virtual bool CanFocus() const;
  bool Focused() const;
  void SetFocus();
  // Whether a mouse press on the control moves the focus to it (edits, buttons, check boxes).
  virtual bool FocusOnClick() const { return false; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Called by the dispatcher.
  void DispatchKeyDown(int& key, TShiftState shift);
  void DispatchKeyUp(int& key, TShiftState shift);
  void DispatchKeyPress(char& key);
  void DispatchEnter();
  void DispatchExit();

  void PaintTo(TCanvas& canvas) override;
  void SetBounds(int left, int top, int width, int height) override;

  // Where the client area starts inside the control (borders, caption bar). Children are
  // placed relative to it and clipped to ChildArea.
  virtual TPoint ClientOrigin() const { return {0, 0}; }
  // The client area in the control's window coordinates.
  TRect ChildArea() const {
    const TPoint o = ClientOrigin();
    return ClientRect().Offset(o.x, o.y);
  }
  TCanvas* PaintCanvas() override { return &canvas_; }

  // Hooks for the form's dialog keys: Enter presses the focused push button or else the
  // form's default button, Esc the cancel button (see TForm::DialogKey).
  virtual bool IsDefault() const { return false; }
  virtual bool IsCancel() const { return false; }
  virtual bool IsPushButton() const { return false; }

 protected:
  virtual void KeyDown(int& key, TShiftState shift);
  virtual void KeyUp(int& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  // Lays out aligned children.
  virtual void AlignControls();
  // Paints the control's own face (the default fills its Color).
  void Paint(TCanvas& canvas) override;

 private:
  friend class TControl;
  enum class TLayerEnd { Bottom, Top };
  // Puts a control at one end of its layer (graphic controls below windowed ones).
  void InsertControl(TControl* control, TLayerEnd end = TLayerEnd::Top);
  void RemoveControl(TControl* control);
  // Windowed children in tab order.
  std::vector<TWinControl*> TabList() const;
  void RenumberTabs(TWinControl* moved, int order);
  std::vector<TControl*> controls_;
  bool aligning_ = false;
  bool tabStop_ = false;
  int tabOrder_ = -1;
  TCanvas canvas_;
};

// A windowed control with a canvas of its own to paint on.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TCustomControl"; }
  TCanvas* Canvas() { return PaintCanvas(); }
};
