#pragma once
// Sizes for the workstation's own window, which therapists work with a finger on a touch screen
// as often as with a mouse: every button, box and list row is at least 44 pixels high (the
// accessibility guidelines' higher level), and each control is as wide as its caption needs in
// the font it has now, so that no text is cut at either of the window's text sizes.

#include <string>

class TControl;

namespace touch {

constexpr int kTargetHeight = 44;
// Between two targets side by side or one above the other.
constexpr int kGap = 4;

// The width of `text` (Windows-1250) in the control's font.
int TextWidth(const TControl& control, const std::string& text);
// A push button's width for its caption: the caption and a margin at each side, never narrower
// than it is high.
int ButtonWidth(const TControl& button);
// A check box's or a radio button's width: the box, the gap and the caption.
int ToggleWidth(const TControl& toggle);
// The height of one line of text in the control's font.
int LineHeight(const TControl& control);

}  // namespace touch
