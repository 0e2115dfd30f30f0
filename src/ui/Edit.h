#pragma once
// TEdit: a one-line text field. Typed text arrives as Windows-1250 characters; Backspace,
// Delete, Left/Right (with Shift to select), Home and End edit it. Gaining the focus selects
// the whole text (AutoSelect), so typing replaces it. A read-only edit shows and selects but
// never changes. Without Ctl3D the field has a one-pixel frame instead of the sunken 3-D
// border. OnChange fires after every change of the text, typed or set from code.

#include "ui/WinControl.h"

class TUpDown;

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;
  std::string ClassName() const override { return "TEdit"; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool ctl3D);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
  // The height follows the font (text height plus the border) while AutoSize is on.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // 0 = no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength) { maxLength_ = maxLength < 0 ? 0 : maxLength; }

  // Selection: SelStart is the caret's byte offset when SelLength is 0.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;
  void SelectAll();
  void ClearSelection();
  // Where the caret stands (it is the moving end of the selection).
  int CaretPos() const { return caret_; }

  // The up-down this edit is bound to (set by TUpDown::SetAssociate), or null.
  TUpDown* UpDown() const { return upDown_; }

  TNotifyEvent OnChange;

  bool FocusOnClick() const override { return true; }
  // While AutoSize is on the height stays the one the font gives.
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;
  void TextChanged() override;
  void FontChanged() override;
  // Fires OnChange.
  virtual void Change();

 private:
  friend class TUpDown;
  int BorderSize() const { return ctl3D_ ? 2 : 1; }
  TRect TextArea() const;
  void AdjustHeight();
  int AutoHeight();
  void ReplaceSelection(const std::string& text);
  // What a caret move does to the selection: drops it, or stretches it from where it began
  // (Shift held).
  enum class Selecting { Drop, Extend };
  static Selecting SelectingWith(TShiftState shift) {
    return shift.Contains(ssShift) ? Selecting::Extend : Selecting::Drop;
  }
  void MoveCaret(int to, Selecting selecting);
  void ScrollToCaret();
  int PositionAt(int x);

  bool editing_ = false;   // the text changes by typing
  bool entering_ = false;  // the focus just arrived; a press that brought it keeps the selection
  bool readOnly_ = false;
  bool ctl3D_ = true;
  bool autoSelect_ = true;
  bool autoSize_ = true;
  int maxLength_ = 0;
  int anchor_ = 0;  // the fixed end of the selection
  int caret_ = 0;   // the moving end
  int scroll_ = 0;  // pixels of text scrolled out on the left
  TUpDown* upDown_ = nullptr;
  TCanvas measure_;
};
