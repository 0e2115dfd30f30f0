#pragma once
// Values given to the settings panel from outside it: a host's command line, or a stored
// training's settings text brought back for the patient's next training. Each goes in as the
// therapist's own action would, through the panel's handlers and under the panel's rules, and
// a value the panel would not let the therapist give is refused with the panel's words.

#include <string>
#include <utility>
#include <vector>

class CThisPanelCont;

enum class TSettingOutcome { Applied, Refused, NoSuchControl };

// Sets the control `name` (with or without the panel's prefix) to `value` (Windows-1250):
// - an edit: the text is typed and the edit left, so its check and its rule run; what the
//   check would refuse is refused with the error dialog's text (nothing is shown); a
//   read-only edit or a control character cannot be typed;
// - an up-down: a whole number within its range, stepped to as its arrows would, after which
//   its click handler runs (out of range: the panel's out-of-range text);
// - a check box: 0 or 1, clicked when it differs, so that what it switches follows; a click
//   the panel takes back (the last input device, the chosen level mode) is refused;
// - a radio button: 1 chooses it; 0 is refused for the chosen one (one of a group is always
//   chosen) and changes nothing for another;
// - a drop-down list: an item's index or caption.
// `message` says why on Refused and NoSuchControl.
TSettingOutcome SetPanelSetting(CThisPanelCont& panel, const std::string& name,
                                const std::string& value, std::string& message);

struct TSettingRefusal {
  std::string name;     // as the settings text named it
  std::string message;  // why, in the panel's words where it has them (Windows-1250)
};

// Brings back a whole settings state, `values` as the settings text holds them (name, value).
// The rules that tie controls together are checked on the stored values as a whole first:
// the two thresholds keep their gap, an edit and its up-down hold the same number, exactly
// one radio button of a group is chosen, exactly one level mode, one input device at least.
// What breaks one of them is refused, every setting of the rule together, and keeps the value
// the panel had. The rest goes in as SetPanelSetting puts it (the choices before the numbers,
// so that the ranges they set apply), and read-only edits, which only show what others hold,
// are passed over. Returns what was refused, in the order of `values`.
std::vector<TSettingRefusal> RestorePanelSettings(
    CThisPanelCont& panel, const std::vector<std::pair<std::string, std::string>>& values);
