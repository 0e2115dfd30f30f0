#pragma once
// TComboBox: a drop-down list. A click (or F4, Alt+Down) opens the list as a popup above
// every form; the popup takes all input until an item is chosen by a click or by the arrow
// keys and Enter, or until Esc or a press outside it closes it unchanged. With the list
// closed the arrow keys, Home and End step through the items. Text is the chosen item's
// caption. OnChange fires when the user's choice changes the item, not when code sets
// ItemIndex.

#include <memory>

#include "ui/Strings.h"
#include "ui/WinControl.h"

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  std::string ClassName() const override { return "TComboBox"; }

  TStrings* Items() { return &items_; }
  const TStrings* Items() const { return &items_; }
  int ItemIndex() const { return itemIndex_; }
  // -1 clears the choice; other values outside the items are ignored.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { style_ = style; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { dropDownCount_ = count < 1 ? 1 : count; }
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool ctl3D);
  // The height of one item in the list (the font's line height); the control's own height
  // follows it, as the system's drop-down lists do.
  int ItemHeight();

  // Opens the popup and returns when it has closed (the choice, if any, is applied).
  void DropDown();
  bool DroppedDown() const { return popup_ != nullptr; }
  // While the list is open: its place on the screen, the item it highlights and the screen
  // rectangle of item i (for input that aims at an item).
  TRect DropDownRect() const;
  int HighlightedIndex() const;
  TRect ItemScreenRect(int index) const;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  void Click() override;
  bool FocusOnClick() const override { return true; }
  // The height is fixed by the font.
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void TextChanged() override;
  void FontChanged() override;
  void EnabledChanged() override { Invalidate(); }
  void DoEnter() override;
  void DoExit() override;
  virtual void Change();

 private:
  class Popup;
  friend class Popup;
  void ItemsChanged();
  void SyncText();
  // A user's choice: applies it and fires OnChange when it differs.
  void Choose(int index);
  int ButtonWidth() const { return 17; }

  TStrings items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int dropDownCount_ = 8;
  bool ctl3D_ = true;
  bool syncing_ = false;
  Popup* popup_ = nullptr;
  TCanvas measure_;
};
