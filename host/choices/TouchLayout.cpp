#include "choices/TouchLayout.h"

#include <algorithm>

#include "ui/Control.h"
#include "ui/Graphics.h"

namespace touch {

namespace {

// The toggles' box and the gap before their caption (the toolkit's painting of them), and a
// push button's margins.
constexpr int kToggleBox = 13 + 4;
constexpr int kButtonMargins = 2 * 12;
// A caption's last glyph may reach a pixel past its advance.
constexpr int kSlack = 4;

}  // namespace

int TextWidth(const TControl& control, const std::string& text) {
  TCanvas canvas;
  canvas.Font()->Assign(*control.Font());
  return canvas.TextWidth(text);
}

int LineHeight(const TControl& control) {
  TCanvas canvas;
  canvas.Font()->Assign(*control.Font());
  return canvas.TextHeight("Wg");
}

int ButtonWidth(const TControl& button) {
  return std::max(kTargetHeight, TextWidth(button, button.Caption()) + kButtonMargins);
}

int ToggleWidth(const TControl& toggle) {
  return kToggleBox + TextWidth(toggle, toggle.Caption()) + kSlack;
}

}  // namespace touch
