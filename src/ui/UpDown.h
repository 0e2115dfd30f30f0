#pragma once
// TUpDown: two arrow buttons, the upper one stepping Position up by Increment, the lower one
// down, within Min..Max. Bound to an edit (Associate) it writes each new position into the
// edit's text and reads the edit's number back before stepping, so a number typed into the
// edit is where the next step starts. A press fires OnMouseDown first, then the step and
// OnClick with the arrow that was hit. The up-down keeps its own bounds; whoever builds the
// form places it beside its edit.

#include <functional>

#include "ui/WinControl.h"

class TEdit;

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;

class TUpDown : public TWinControl {
 public:
  explicit TUpDown(TComponent* owner);
  ~TUpDown() override;
  std::string ClassName() const override { return "TUpDown"; }

  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Increment() const { return increment_; }
  void SetIncrement(int increment) { increment_ = increment; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  // With an edit bound, the number the edit shows when it is a whole number within Min..Max;
  // otherwise the last position set or stepped to.
  int Position() const;
  // Clamps to Min..Max and writes the bound edit's text.
  void SetPosition(int position);

  TEdit* Associate() const { return associate_; }
  void SetAssociate(TEdit* edit);

  // Steps as a press on one of the arrows does (without the mouse event).
  void Step(TUDBtnType button);

  // The arrow clicked; hides TControl::OnClick, which an up-down never fires.
  TUDClickEvent OnClick;

  // The arrow under a point of the up-down.
  TUDBtnType ButtonAt(int y) const {
    return y < Height() / 2 ? TUDBtnType::btNext : TUDBtnType::btPrev;
  }
  // The arrow shown pressed (while the mouse button is held on it), if any.
  bool Pressed(TUDBtnType button) const { return pressed_ && pressedButton_ == button; }

  void Click() override {}

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void EnabledChanged() override { Invalidate(); }

 private:
  friend class TEdit;
  void WriteEdit();
  void PaintArrow(TCanvas& canvas, TRect rect, TUDBtnType button) const;

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  bool wrap_ = false;
  TEdit* associate_ = nullptr;
  bool pressed_ = false;
  TUDBtnType pressedButton_ = TUDBtnType::btNext;
};
