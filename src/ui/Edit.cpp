#include "ui/Edit.h"

#include <algorithm>

#include "ui/UpDown.h"
#include "ui/WidgetPaint.h"

namespace {
constexpr int kTextMargin = 1;  // pixels between the border and the text
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  // AutoSize is already on here, so the height of 21 gives way to the one computed from the font.
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
  SetCursor(crIBeam);
  AdjustHeight();
}

TEdit::~TEdit() {
  // The up-down's back pointer is cleared only if it still names this edit; otherwise it would be
  // left pointing at a destroyed control. An up-down bound to another edit is left alone.
  if (upDown_ && upDown_->Associate() == this) upDown_->associate_ = nullptr;
}

void TEdit::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  Invalidate();
}

void TEdit::SetCtl3D(bool ctl3D) {
  if (ctl3D_ == ctl3D) return;
  ctl3D_ = ctl3D;
  AdjustHeight();
  Invalidate();
}

void TEdit::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  AdjustHeight();
}

int TEdit::AutoHeight() {
  // A line height of 15 gives 23 pixels with the 3-D border and 21 without.
  measure_.Font()->Assign(*Font());
  // The class library's rule: the font's line height plus 8 pixels with the 3-D border and
  // 6 without.
  return measure_.TextHeight("W") + (ctl3D_ ? 8 : 6);
}

void TEdit::AdjustHeight() {
  // Passing the current bounds is enough, since SetBounds puts the font's height in place of the
  // given one. With AutoSize off the height stays as it is.
  if (autoSize_) SetBounds(Left(), Top(), Width(), Height());
}

void TEdit::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, autoSize_ ? AutoHeight() : height);
}

// scroll_ is in pixels, so a font with other character widths requires it to be computed again.
void TEdit::FontChanged() {
  AdjustHeight();
  ScrollToCaret();
  Invalidate();
}

// The caret may stand on either side of the anchor. With anchor_ = 5 and caret_ = 2 the selection
// starts at 2 and is 3 long.
int TEdit::SelStart() const { return std::min(anchor_, caret_); }
int TEdit::SelLength() const { return std::abs(caret_ - anchor_); }

// This also drops the selection, so a caller selecting a range must set the start first and the
// length after it.
void TEdit::SetSelStart(int start) {
  const int length = static_cast<int>(Text().size());
  start = std::clamp(start, 0, length);
  anchor_ = caret_ = start;
  ScrollToCaret();
  Invalidate();
}

void TEdit::SetSelLength(int length) {
  const int start = SelStart();
  anchor_ = start;
  // The left end stays and the caret becomes the right end, cut at the end of the text. From start
  // 7 in a 10-byte text, a length of 9 selects 3 bytes; a negative length selects none.
  caret_ = std::clamp(start + std::max(length, 0), 0, static_cast<int>(Text().size()));
  ScrollToCaret();
  Invalidate();
}

std::string TEdit::SelText() const {
  return Text().substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

void TEdit::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(Text().size());
  ScrollToCaret();
  Invalidate();
}

void TEdit::ClearSelection() {
  if (readOnly_ || SelLength() == 0) return;
  ReplaceSelection("");
}

// Resetting both offsets matters when code sets a shorter text: a start beyond its end would make
// substr in SelText throw. The caret is settled before Change runs, so handlers can read it.
void TEdit::TextChanged() {
  // Text set from code puts the caret at the start, as the system's edit control does;
  // typing has placed it already.
  if (!editing_) anchor_ = caret_ = 0;
  ScrollToCaret();
  Invalidate();
  Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::ReplaceSelection(const std::string& text) {
  std::string value = Text();
  const size_t start = static_cast<size_t>(SelStart());
  std::string insert = text;
  if (maxLength_ > 0) {
    // The selected bytes are about to go, so they count as free room. With a limit of 10 and 9
    // bytes of which 3 are selected, 10 - 6 = 4 bytes fit and a longer insert is cut.
    const size_t room = static_cast<size_t>(maxLength_) - (value.size() - SelLength());
    if (insert.size() > room) insert.resize(room);
  }
  value.replace(start, static_cast<size_t>(SelLength()), insert);
  // The caret moves before the text is set so that OnChange sees it where it belongs.
  anchor_ = caret_ = static_cast<int>(start + insert.size());
  // Tells TextChanged to keep the caret just placed instead of sending it to the start.
  editing_ = true;
  SetText(value);
  editing_ = false;
  ScrollToCaret();
  Invalidate();
}

void TEdit::MoveCaret(int to, Selecting selecting) {
  to = std::clamp(to, 0, static_cast<int>(Text().size()));
  caret_ = to;
  if (selecting == Selecting::Drop) anchor_ = to;
  ScrollToCaret();
  Invalidate();
}

TRect TEdit::TextArea() const {
  // With the 3-D border the inset is 2 + 1 = 3 pixels on each side.
  const int b = BorderSize() + kTextMargin;
  return {b, b, Width() - b, Height() - b};
}

void TEdit::ScrollToCaret() {
  measure_.Font()->Assign(*Font());
  const int areaWidth = std::max(TextArea().Width(), 1);
  const int caretX = measure_.TextWidth(Text().substr(0, static_cast<size_t>(caret_)));
  // A caret beyond the right edge is brought to the last column. In an area 100 wide, a caret at
  // 150 gives scroll_ = 51 and is shown at 99.
  if (caretX - scroll_ > areaWidth - 1) scroll_ = caretX - areaWidth + 1;
  if (caretX < scroll_) scroll_ = caretX;
  const int textWidth = measure_.TextWidth(Text());
  // After the text gets shorter, this pulls it right so that no needless space stays at the end. A
  // text 120 wide with scroll_ 51 goes back to 21, and one that fits goes to 0.
  if (textWidth - scroll_ < areaWidth - 1) scroll_ = std::max(0, textWidth - areaWidth + 1);
}

int TEdit::PositionAt(int x) {
  measure_.Font()->Assign(*Font());
  const int target = x - TextArea().Left + scroll_;
  const std::string& text = Text();
  int previous = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    const int w = measure_.TextWidth(text.substr(0, i));
    // A click belongs to the nearer edge of a character. With edges at 10 and 20, a target of 14
    // gives position 1 and 15 is past the middle. Left of the text the answer is 0, right of it
    // the text's length.
    if (target < (previous + w) / 2) return static_cast<int>(i - 1);
    previous = w;
  }
  return static_cast<int>(text.size());
}

void TEdit::KeyUp(int& key, TShiftState shift) {
  // A key event ends the entering stage, so a later click places the caret even if the focus came
  // without the mouse.
  entering_ = false;
  TWinControl::KeyUp(key, shift);
}

void TEdit::KeyDown(int& key, TShiftState shift) {
  entering_ = false;
  TWinControl::KeyDown(key, shift);
  const Selecting selecting = SelectingWith(shift);
  const bool collapse = selecting == Selecting::Drop && SelLength() > 0;
  const int length = static_cast<int>(Text().size());
  switch (key) {
    case vk::Left:
      // Without Shift a selection collapses to its start, as the system's edits do.
      if (collapse)
        MoveCaret(SelStart(), Selecting::Drop);
      else
        MoveCaret(caret_ - 1, selecting);
      break;
    case vk::Right:
      if (collapse)
        MoveCaret(SelStart() + SelLength(), Selecting::Drop);
      else
        MoveCaret(caret_ + 1, selecting);
      break;
    case vk::Home:
      MoveCaret(0, selecting);
      break;
    case vk::End:
      MoveCaret(length, selecting);
      break;
    case vk::Back:
      if (readOnly_) break;
      if (SelLength() == 0 && caret_ > 0) anchor_ = caret_ - 1;
      if (SelLength() > 0) ReplaceSelection("");
      break;
    case vk::Delete:
      if (readOnly_) break;
      if (SelLength() == 0 && caret_ < length) anchor_ = caret_ + 1;
      if (SelLength() > 0) ReplaceSelection("");
      break;
    case vk::Up:
    case vk::Down:
      // The bound up-down steps with the arrow keys, as the system's buddy edits do.
      if (upDown_ && upDown_->Enabled()) {
        upDown_->Step(key == vk::Up ? TUDBtnType::btNext : TUDBtnType::btPrev);
        key = 0;
      }
      break;
    default:
      break;
  }
}

// A key the base class leaves as 0 types nothing. The cast to unsigned char matters where char is
// signed: Windows-1250 letters above 127 would be negative and be dropped as control characters.
void TEdit::KeyPress(char& key) {
  entering_ = false;
  TWinControl::KeyPress(key);
  // Control characters (Backspace, Enter, Esc, Tab) are handled as keys, not as text.
  if (key == 0 || static_cast<unsigned char>(key) < 32 || key == 127 || readOnly_) return;
  ReplaceSelection(std::string(1, key));
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The press that brings the focus (the dispatcher focuses before the press arrives) keeps
  // the selection of all made on entering; a press in a focused edit places the caret.
  const bool entering = entering_;
  entering_ = false;
  TWinControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft && !entering && Focused())
    MoveCaret(PositionAt(x), SelectingWith(shift));
}

void TEdit::DoEnter() {
  // Set before the base class call, as is the selection, so whatever runs from there finds the
  // edit in its entered state.
  entering_ = true;
  if (autoSelect_)
    SelectAll();
  else
    Invalidate();
  TWinControl::DoEnter();
}

void TEdit::DoExit() {
  entering_ = false;
  Invalidate();
  TWinControl::DoExit();
}

void TEdit::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  if (ctl3D_) {
    widgets::SunkenBorder(canvas, rect);
  } else {
    widgets::Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
  }
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);

  canvas.Font()->Assign(*Font());
  if (!Enabled()) canvas.Font()->SetColor(clGrayText);
  const TRect area = TextArea();
  // The text starts left of the area by the scrolled amount: with area.Left = 3 and scroll_ = 51
  // it starts at -48, and a caret at 150 is drawn at 102.
  const int x = area.Left - scroll_;
  const int y = area.Top;
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(rect, x, y, Text());

  const bool focused = Focused();
  // The selection is painted over the plain text, and only while focused; without the focus it is
  // kept but not shown.
  if (focused && SelLength() > 0) {
    const std::string& text = Text();
    const size_t start = static_cast<size_t>(SelStart());
    const int selX = x + canvas.TextWidth(text.substr(0, start));
    const std::string selected = SelText();
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clHighlight);
    canvas.Font()->SetColor(clHighlightText);
    // The intersection keeps a selection that is partly scrolled out from being painted outside
    // the field's rectangle.
    const TRect band =
        TRect{selX, y, selX + canvas.TextWidth(selected), y + canvas.TextHeight("W")}.Intersect(
            rect);
    canvas.FillRect(band);
    canvas.TextRect(band, selX, y, selected);
  }
  if (focused) {
    // The caret is drawn last so that the highlight can't cover it.
    const int caretX = x + canvas.TextWidth(Text().substr(0, static_cast<size_t>(caret_)));
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clWindowText);
    canvas.FillRect(TRect{caretX, y, caretX + 1, y + canvas.TextHeight("W")}.Intersect(rect));
  }
}
