/*
 * Checks a setting's text by the rules for typing into an edit, then enters it with the edit's own
 * events. CheckTypedSetting changes nothing in the edit and must come first, because TypeSetting
 * does no checking.
 */
#include "TypedSetting.h"

#include "base/Cp1250.h"
#include "ui/Edit.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

namespace {

// A sign is not a digit, so "-5" is refused here before the range is looked at.
bool IsDigitString(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool CheckTypedSetting(const TEdit& edit, const std::string& text, std::string& message) {
  if (edit.ReadOnly()) {
    message = "the edit is read-only: nothing can be typed into it";
    return false;
  }
  // Runs on the untrimmed text, so a tab at the end is refused, not trimmed away.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      message = "a control character cannot be typed into an edit: " + EscapeControls(text);
      return false;
    }
  }
  // The panel checks its number edits (those with an up-down) when they lose the focus.
  const TUpDown* upDown = edit.UpDown();
  if (upDown == nullptr) return true;
  const std::string trimmed = Trim(text);
  if (!IsDigitString(trimmed)) {
    message = "Nieprawidłowa wartość: "_w + trimmed + "." +
              "\nMusi być wprowadzona wartość numeryczna dodatnia."_w;
    return false;
  }
  int value = 0;
  // Digits that do not convert to an int count as out of range too. Both limits are allowed
  // values.
  if (!TryStrToInt(trimmed, value) || value < upDown->Min() || value > upDown->Max()) {
    message = "Wartość poza zakresem: "_w + trimmed + "." +
              "\nDopuszczalny zakres to: " + IntToStr(upDown->Min()) + " - " +
              IntToStr(upDown->Max()) + ".";
    return false;
  }
  return true;
}

// The text must be set between the two handlers, so that OnExit sees the new value. Either handler
// may be unset.
void TypeSetting(TEdit& edit, const std::string& text) {
  if (edit.OnEnter) edit.OnEnter(&edit);
  edit.SetText(Trim(text));
  if (edit.OnExit) edit.OnExit(&edit);
}
