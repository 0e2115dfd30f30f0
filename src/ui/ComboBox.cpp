#include "ui/ComboBox.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/WidgetPaint.h"

// The open list: a borderless form over the whole screen that paints only the list box, so
// that it takes every press (one outside the list closes it) and every key until it closes.
class TComboBox::Popup : public TForm {
 public:
  // Starts with the current item highlighted and scrolled into view: for item 10 with 8 rows, top_
  // becomes 3 and the item is in the last row.
  Popup(TComboBox& combo, const TRect& listRect)
      : TForm(nullptr), combo_(combo), list_(listRect), highlight_(combo.ItemIndex()) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPosition(TPosition::poDesigned);
    // With the form at the screen's origin, its own coordinates equal screen coordinates, so mouse
    // positions can be compared directly with list_.
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    const int visible = VisibleCount();
    if (highlight_ >= visible) top_ = highlight_ - visible + 1;
  }

  // Only the list is drawn; the forms beneath show around it.
  bool IsOpaque() const override { return false; }
  const TRect& ListRect() const { return list_; }
  int Highlight() const { return highlight_; }
  int Chosen() const { return chosen_; }
  // Rows count from top_, inside the one pixel frame: with the list's top at 100, rows 13 high and
  // top_ 3, item 5 starts at 101 + 2 * 13 = 127.
  TRect ItemRect(int index) const {
    const int h = combo_.ItemHeight();
    const int y = list_.Top + 1 + (index - top_) * h;
    return {list_.Left + 1, y, list_.Right - 1, y + h};
  }

 protected:
  void Paint(TCanvas& canvas) override {
    // Only the list is drawn; the forms beneath stay visible around it.
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clWindowFrame);
    canvas.FrameRect(list_);
    canvas.Brush()->SetColor(combo_.Color());
    canvas.FillRect({list_.Left + 1, list_.Top + 1, list_.Right - 1, list_.Bottom - 1});
    canvas.Font()->Assign(*combo_.Font());
    const int count = combo_.Items()->Count();
    for (int i = top_; i < std::min(count, top_ + VisibleCount()); ++i) {
      const TRect r = ItemRect(i);
      const bool lit = i == highlight_;
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(lit ? clHighlight : combo_.Color());
      canvas.FillRect(r);
      canvas.Font()->SetColor(lit ? clHighlightText : combo_.Font()->Color());
      canvas.Brush()->SetStyle(TBrushStyle::bsClear);
      canvas.TextRect(r, r.Left + 2, r.Top, combo_.Items()->Strings(i));
    }
  }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TForm::MouseDown(button, shift, x, y);
    const int index = IndexAt(x, y);
    if (!list_.Contains({x, y})) {
      Finish(-1);  // a press outside closes the list unchanged
      return;
    }
    pressedInside_ = true;
    SetHighlight(index);
  }

  void MouseMove(TShiftState shift, int x, int y) override {
    TForm::MouseMove(shift, x, y);
    // Outside the list the last highlight stays, so Enter still has an item to choose.
    if (list_.Contains({x, y})) SetHighlight(IndexAt(x, y));
  }

  // The wheel over the list scrolls it a few items a notch; the highlight stays on its item.
  bool MouseWheel(TShiftState, int wheelDelta, TPoint mousePos) override {
    const int hidden = combo_.Items()->Count() - VisibleCount();
    if (!list_.Contains(mousePos) || hidden <= 0) return false;
    const int top = std::clamp(top_ - wheelDelta / kWheelDelta * 3, 0, hidden);
    if (top != top_) {
      top_ = top;
      Invalidate();
    }
    return true;
  }

  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TForm::MouseUp(button, shift, x, y);
    // The release of the click that opened the list lands on the combo box, outside the list,
    // and is ignored; a release over an item chooses it.
    if (button != TMouseButton::mbLeft || !list_.Contains({x, y})) return;
    const int index = IndexAt(x, y);
    if (index >= 0) Finish(index);
  }

  // The base handler runs first and may change the key. Keys used here are then set to 0 to mark
  // them as handled; others pass on untouched.
  void KeyDown(int& key, TShiftState shift) override {
    TForm::KeyDown(key, shift);
    const int count = combo_.Items()->Count();
    switch (key) {
      case vk::Up:
        SetHighlight(std::max(0, highlight_ - 1));
        break;
      case vk::Down:
        // With no items this gives -1, which SetHighlight ignores.
        SetHighlight(std::min(count - 1, highlight_ + 1));
        break;
      case vk::Home:
        SetHighlight(count > 0 ? 0 : -1);
        break;
      case vk::End:
        SetHighlight(count - 1);
        break;
      case vk::Return:
      case vk::Tab:
        // With nothing highlighted this passes -1 and so closes the list like a cancel.
        Finish(highlight_);
        break;
      case vk::Escape:
      case vk::F1 + 3:
        Finish(-1);
        break;
      default:
        return;
    }
    key = 0;
  }

 private:
  int VisibleCount() const {
    return std::max(1, std::min(combo_.Items()->Count(), combo_.DropDownCount()));
  }

  int IndexAt(int x, int y) const {
    if (!list_.Contains({x, y})) return -1;
    const int index = top_ + (y - list_.Top - 1) / std::max(1, combo_.ItemHeight());
    return index >= 0 && index < combo_.Items()->Count() ? index : -1;
  }

  // Scrolls just far enough to show the item: with 8 rows from item 0, highlighting item 8 moves
  // top_ to 1.
  void SetHighlight(int index) {
    if (index < 0 || index == highlight_) return;
    highlight_ = index;
    const int visible = VisibleCount();
    if (highlight_ < top_) top_ = highlight_;
    if (highlight_ >= top_ + visible) top_ = highlight_ - visible + 1;
    Invalidate();
  }

  // The choice is stored before the modal result is set, because DropDown reads chosen_ once
  // ShowModal has returned.
  void Finish(int chosen) {
    chosen_ = chosen;
    SetModalResult(chosen >= 0 ? mrOk : mrCancel);
  }

  TComboBox& combo_;
  TRect list_;
  int highlight_;
  // Index of the item in the first visible row.
  int top_ = 0;
  // Stays -1 unless an item is chosen, so closing the popup in another way changes nothing.
  int chosen_ = -1;
  bool pressedInside_ = false;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetColor(clWindow);
  SetTabStop(true);
  items_.OnChange = [this] { ItemsChanged(); };
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() {
  // The combo box can be destroyed by a handler while its list is open. This asks the popup to
  // close; DropDown, still waiting in ShowModal, owns the form and frees it.
  if (popup_) popup_->SetModalResult(mrCancel);
}

int TComboBox::ItemHeight() {
  measure_.Font()->Assign(*Font());
  return measure_.TextHeight("W");
}

void TComboBox::SetBounds(int left, int top, int width, int height) {
  (void)height;
  // The requested height is ignored: a line height of 15 gives 21. FontChanged can therefore pass
  // the old height and still get the new one.
  TWinControl::SetBounds(left, top, width, ItemHeight() + 6);
}

void TComboBox::FontChanged() {
  SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TComboBox::SetCtl3D(bool ctl3D) {
  if (ctl3D_ == ctl3D) return;
  ctl3D_ = ctl3D;
  Invalidate();
}

void TComboBox::SyncText() {
  // Without the flag TextChanged would look the caption up again, which could move the choice
  // between two items with equal captions.
  syncing_ = true;
  SetText(itemIndex_ >= 0 ? items_.Strings(itemIndex_) : std::string());
  syncing_ = false;
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) return;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  SyncText();
  Invalidate();
}

void TComboBox::ItemsChanged() {
  // The choice is kept by position, not by caption: with item 2 chosen, deleting item 0 leaves
  // index 2, which now shows the former item 3.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  SyncText();
  Invalidate();
}

void TComboBox::TextChanged() {
  Invalidate();
  if (syncing_) return;
  // A drop-down list can only show one of its items: text set from code chooses the item
  // with that caption (letter case ignored), or clears the choice.
  itemIndex_ = items_.IndexOf(Text());
  // Gives the text the item's own spelling: setting "red" selects and shows "Red", and a caption
  // not in the list leaves the text empty.
  SyncText();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::Choose(int index) {
  // Rejects the -1 of a cancelled list and a repeated choice, so neither fires OnChange.
  if (index < 0 || index >= items_.Count() || index == itemIndex_) return;
  SetItemIndex(index);
  Change();
}

TRect TComboBox::DropDownRect() const { return popup_ ? popup_->ListRect() : TRect{}; }
int TComboBox::HighlightedIndex() const { return popup_ ? popup_->Highlight() : -1; }
TRect TComboBox::ItemScreenRect(int index) const {
  return popup_ ? popup_->ItemRect(index) : TRect{};
}

void TComboBox::DropDown() {
  if (popup_ || Screen == nullptr) return;
  // Runs before the items are counted, so a handler can still fill the list.
  if (OnDropDown) OnDropDown(this);
  const int itemHeight = ItemHeight();
  const int rows = std::max(1, std::min(items_.Count(), dropDownCount_));
  // Two pixels are for the frame: 20 items limited to 8 rows of 13 give 106.
  const int height = rows * itemHeight + 2;
  const TPoint origin = ClientToScreen({0, 0});
  int top = origin.y + Height();
  // Opens upward only if the list does not fit below and does fit above. On a screen 768 high, a
  // box from 679 to 700 with a 106 high list would reach 806, so the list starts at 573.
  if (top + height > Screen->Height() && origin.y - height >= 0) top = origin.y - height;
  const TRect listRect{origin.x, top, origin.x + Width(), top + height};

  const std::weak_ptr<const int> alive = LifeToken();
  auto popup = std::make_unique<Popup>(*this, listRect);
  popup_ = popup.get();
  Invalidate();
  popup->ShowModal();
  // A handler may have freed the combo box during ShowModal; past this point members are used, so
  // it must return here. The local pointer still frees the popup.
  if (alive.expired()) return;
  const int chosen = popup->Chosen();
  // Cleared before OnCloseUp and OnChange run, so handlers see the list as closed and can open it
  // again.
  popup_ = nullptr;
  popup.reset();
  Invalidate();
  if (OnCloseUp) OnCloseUp(this);
  Choose(chosen);
}

void TComboBox::Click() {
  // Returns only after the list has closed, so the base click that follows comes after any new
  // choice.
  DropDown();
  TWinControl::Click();
}

void TComboBox::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // This is -1 for an empty list, and Choose rejects it.
  const int last = items_.Count() - 1;
  switch (key) {
    case vk::Up:
    case vk::Left:
      if (key == vk::Up && shift.Contains(ssAlt)) {
        DropDown();
      } else if (itemIndex_ > 0) {
        Choose(itemIndex_ - 1);
      }
      break;
    case vk::Down:
    case vk::Right:
      if (key == vk::Down && shift.Contains(ssAlt))
        DropDown();
      else
        Choose(itemIndex_ < 0 ? 0 : std::min(last, itemIndex_ + 1));
      break;
    case vk::Home:
      Choose(0);
      break;
    case vk::End:
      Choose(last);
      break;
    case vk::F1 + 3:  // F4
      DropDown();
      break;
    default:
      return;
  }
  key = 0;
}

void TComboBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // Skips control characters and the space. The cast matters where char is signed: accented
  // letters would be negative and be skipped as well.
  if (static_cast<unsigned char>(key) <= 32) return;
  // A letter chooses the next item that starts with it.
  const std::string wanted = LowerCase(std::string(1, key));
  const int count = items_.Count();
  for (int step = 1; step <= count; ++step) {
    // Starts after the current item and wraps round: with 5 items and index 3 it tries 4, 0, 1, 2,
    // 3. Repeating a letter thus steps through its items, and with no choice the search begins at
    // 0.
    const int i = (std::max(itemIndex_, -1) + step + count) % count;
    const std::string& item = items_.Strings(i);
    if (!item.empty() && LowerCase(item.substr(0, 1)) == wanted) {
      Choose(i);
      return;
    }
  }
}

void TComboBox::DoEnter() {
  // The text area is highlighted only with focus, so gaining or losing it needs a repaint.
  Invalidate();
  TWinControl::DoEnter();
}

void TComboBox::DoExit() {
  Invalidate();
  TWinControl::DoExit();
}

void TComboBox::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  if (ctl3D_)
    widgets::SunkenBorder(canvas, rect);
  else
    widgets::Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
  const bool enabled = Enabled();
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);

  // The drop button at the right edge.
  TRect button{std::max(rect.Left, rect.Right - ButtonWidth()), rect.Top, rect.Right, rect.Bottom};
  TRect face = button;
  widgets::ButtonBorder(canvas, face, widgets::PressedIf(DroppedDown()));
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(face);
  const int cx = (face.Left + face.Right) / 2 + (DroppedDown() ? 1 : 0);
  const int cy = (face.Top + face.Bottom) / 2 - 1 + (DroppedDown() ? 1 : 0);
  canvas.Brush()->SetColor(enabled ? clBtnText : clGrayText);
  for (int row = 0; row < 4; ++row)
    canvas.FillRect({cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1});

  const TRect textArea{rect.Left + 1, rect.Top + 1, button.Left - 1, rect.Bottom - 1};
  canvas.Font()->Assign(*Font());
  const bool focused = Focused() && !DroppedDown();
  if (focused) {
    canvas.Brush()->SetColor(clHighlight);
    canvas.FillRect(textArea);
    canvas.Font()->SetColor(clHighlightText);
  }
  if (!enabled) canvas.Font()->SetColor(clGrayText);
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const int y = (Height() - canvas.TextHeight("W")) / 2;
  canvas.TextRect(textArea, textArea.Left + 1, y, Text());
  if (focused) widgets::FocusRect(canvas, textArea);
}
