#pragma once
// TButton: a push button. A click fires OnClick after setting the parent form's ModalResult to
// the button's own (so a modal showing ends with it). The form presses its Default button on
// Enter and its Cancel button on Esc; a focused button is pressed by Enter or Space. The
// button looks pushed in while the mouse is held on it and shows a focus rectangle.

#include "ui/WinControl.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  std::string ClassName() const override { return "TButton"; }

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }

  // Whether the face is drawn pushed in.
  bool Pressed() const { return pressed_; }

  void Click() override;
  bool FocusOnClick() const override { return true; }
  bool IsDefault() const override { return default_; }
  bool IsCancel() const override { return cancel_; }
  bool IsPushButton() const override { return true; }

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  void TextChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }
  void DoEnter() override;
  void DoExit() override;

 private:
  void SetPressed(bool pressed);
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
  bool pressed_ = false;
  bool held_ = false;  // the left mouse button went down on the button
  bool spaceDown_ = false;
};
