#pragma once
// Drawing pieces the widgets share: the classic 3-D frames, button faces, the dotted focus
// rectangle, greyed text and captions with '&' accelerators.

#include <string>

#include "ui/Control.h"
#include "ui/Graphics.h"

namespace widgets {

// Draws a frame `width` pixels wide, top and left edges in `topLeft`, bottom and right in
// `bottomRight`, and shrinks `rect` by it.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);

// The sunken two-pixel border of an edit or a list, shrinking `rect`.
void SunkenBorder(TCanvas& canvas, TRect& rect);
// How a push button is drawn: standing out, or pressed in (while held, or a drop-down open).
enum class ButtonLook { Raised, Pressed };
constexpr ButtonLook PressedIf(bool pressed) {
  return pressed ? ButtonLook::Pressed : ButtonLook::Raised;
}

// The raised two-pixel border of a push button (inverted when pressed), shrinking `rect`.
void ButtonBorder(TCanvas& canvas, TRect& rect, ButtonLook look);

// A dotted one-pixel rectangle just inside `rect`.
void FocusRect(TCanvas& canvas, const TRect& rect);

// A caption with its accelerator marks resolved: "&Zastosuj" reads "Zastosuj" with the 'Z'
// underlined; "&&" stands for one '&'.
struct AccelText {
  std::string text;
  int underline = -1;  // byte index of the underlined character, -1 for none
};
// What '&' is in a caption: an accelerator mark, or a character like any other (a label whose
// ShowAccelChar is off).
enum class Ampersand { MarksAccelerator, Literal };
AccelText ParseAccel(const std::string& caption, Ampersand ampersand);
// The caption as a user reads it (accelerator marks dropped).
std::string StripAccel(const std::string& caption);

// Draws one line in the canvas font and colour at (x, y), underlining the accelerator. With
// `enabled` false the text is embossed in the greyed colours instead. The brush decides the
// text background.
void DrawAccelLine(TCanvas& canvas, int x, int y, const AccelText& line, bool enabled);

// The inside of a push button within its border: `rect` filled with the control's colour and
// the caption centred on the whole control in its font, one pixel down and right when pressed.
void PaintButtonFace(TCanvas& canvas, const TControl& control, const TRect& rect, ButtonLook look);

// The face of a check box or radio button: the control's colour, the 13-pixel box (or round
// indicator), its mark, the caption beside it (greyed when disabled) and the focus rectangle
// around the caption. The caption is right of the box with `alignment` taRightJustify, left of
// it otherwise.
enum class ToggleKind { CheckBox, Radio };
void PaintToggle(TCanvas& canvas, const TControl& control, ToggleKind kind, bool checked,
                 bool focused, TAlignment alignment);

}  // namespace widgets
