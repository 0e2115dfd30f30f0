#include "settings/SettingsInput.h"

#include <algorithm>
#include <map>

#include "base/Cp1250.h"
#include "settings/Cthispanelcont.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

namespace {

using TTypedValue = CBasePanelCont::TTypedValue;

// The control's name as the therapist's rules name it, without the panel's prefix.
std::string Plain(const TControl& control) {
  const std::string& name = control.Name();
  const std::string prefix = CThisPanelCont::kNamePrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

bool IsFlag(const std::string& value) { return value == "0" || value == "1"; }

// The radio buttons that share `button`'s parent: one of them is chosen.
std::vector<TRadioButton*> GroupOf(const TRadioButton& button) {
  std::vector<TRadioButton*> group;
  if (TWinControl* parent = button.Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)))
        group.push_back(sibling);
  }
  return group;
}

std::string Names(const std::vector<TRadioButton*>& group) {
  std::string names;
  for (const TRadioButton* button : group) names += (names.empty() ? "" : ", ") + Plain(*button);
  return names;
}

// Why the panel took a click on `box` back: the rule its handler keeps.
std::string KeptBack(const CThisPanelCont& panel, const TCheckBox* box) {
  if (box == panel.CkPoziom || box == panel.CkPoziomMaterial)
    return "one of the two level modes (CkPoziom, CkPoziomMaterial) is always chosen: choose "
           "the other one instead";
  for (const TCheckBox* device : {panel.CkKlawiatura, panel.CkPanel, panel.CkMysz, panel.CkEkran})
    if (box == device)
      return "one input device at least (CkKlawiatura, CkPanel, CkMysz, CkEkran) stays chosen";
  return "the settings panel keeps it as it was";
}

TSettingOutcome SetEdit(TEdit& edit, const std::string& value, std::string& message) {
  if (edit.ReadOnly()) {
    message = "the edit is read-only: nothing can be typed into it";
    return TSettingOutcome::Refused;
  }
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      message = "a control character cannot be typed into an edit: " + EscapeControls(value);
      return TSettingOutcome::Refused;
    }
  }
  const std::string text = Trim(value);
  // The panel checks its number edits (those with an up-down) when they lose the focus; what
  // the check would refuse is refused before the edit ever holds it.
  int number = 0;
  if (edit.UpDown() != nullptr &&
      CBasePanelCont::JudgeTypedValue(edit, text, number, message) != TTypedValue::Valid)
    return TSettingOutcome::Refused;
  if (edit.OnEnter) edit.OnEnter(&edit);
  edit.SetText(text);
  if (edit.OnExit) edit.OnExit(&edit);
  return TSettingOutcome::Applied;
}

TSettingOutcome SetUpDown(TUpDown& upDown, const std::string& value, std::string& message) {
  const std::string text = Trim(value);
  int position = 0;
  if (!TryStrToInt(text, position)) {
    message = CBasePanelCont::InvalidValueText(text);
    return TSettingOutcome::Refused;
  }
  if (position < upDown.Min() || position > upDown.Max()) {
    message = CBasePanelCont::OutOfRangeText(text, upDown.Min(), upDown.Max());
    return TSettingOutcome::Refused;
  }
  // As the arrows step it there: the position, then the up-down's own handler.
  upDown.SetPosition(position);
  if (upDown.OnClick) upDown.OnClick(&upDown, TUDBtnType::btNext);
  return TSettingOutcome::Applied;
}

TSettingOutcome SetCheckBox(const CThisPanelCont& panel, TCheckBox& box, const std::string& value,
                            std::string& message) {
  if (!IsFlag(value)) {
    message = Plain(box) + " is a check box: give 0 or 1";
    return TSettingOutcome::Refused;
  }
  const bool checked = value == "1";
  // A change runs the box's click handler, which switches what the box switches.
  box.SetChecked(checked);
  if (box.Checked() == checked) return TSettingOutcome::Applied;
  message = KeptBack(panel, &box);
  return TSettingOutcome::Refused;
}

TSettingOutcome SetRadio(TRadioButton& button, const std::string& value, std::string& message) {
  if (!IsFlag(value)) {
    message = Plain(button) + " is a radio button: give 0 or 1";
    return TSettingOutcome::Refused;
  }
  if (value == "1") {
    button.SetChecked(true);
    return TSettingOutcome::Applied;
  }
  if (!button.Checked()) return TSettingOutcome::Applied;
  message = "one of the radio buttons " + Names(GroupOf(button)) +
            " is always chosen: choose another one instead";
  return TSettingOutcome::Refused;
}

TSettingOutcome SetChoice(TComboBox& choice, const std::string& value, std::string& message) {
  int index = 0;
  if (!TryStrToInt(value, index)) index = choice.Items()->IndexOf(value);
  const int count = choice.Items()->Count();
  if (index < 0 || index >= count) {
    message = Plain(choice) + " is a drop-down list of " + std::to_string(count) +
              " items: give an item index from 0 to " + std::to_string(count - 1) +
              " or an item's text";
    return TSettingOutcome::Refused;
  }
  if (index == choice.ItemIndex()) return TSettingOutcome::Applied;
  choice.SetItemIndex(index);
  if (choice.OnChange) choice.OnChange(&choice);
  return TSettingOutcome::Applied;
}

TSettingOutcome SetControl(CThisPanelCont& panel, TControl& control, const std::string& value,
                           std::string& message) {
  if (auto* edit = dynamic_cast<TEdit*>(&control)) return SetEdit(*edit, value, message);
  if (auto* box = dynamic_cast<TCheckBox*>(&control))
    return SetCheckBox(panel, *box, value, message);
  if (auto* button = dynamic_cast<TRadioButton*>(&control))
    return SetRadio(*button, value, message);
  if (auto* choice = dynamic_cast<TComboBox*>(&control)) return SetChoice(*choice, value, message);
  if (auto* upDown = dynamic_cast<TUpDown*>(&control)) return SetUpDown(*upDown, value, message);
  message = Plain(control) + " is a " + control.ClassName() + ", which cannot be set";
  return TSettingOutcome::Refused;
}

// What a control holds, as a settings text gives it; false for one that holds nothing to
// compare.
bool Holds(const TControl& control, const std::string& value) {
  int stored = 0;
  if (const auto* edit = dynamic_cast<const TEdit*>(&control)) {
    int shown = 0;
    // Number edits compare as numbers: "007" typed stays "007", an up-down writes "7".
    if (edit->UpDown() != nullptr && TryStrToInt(Trim(value), stored))
      return TryStrToInt(Trim(edit->Text()), shown) && shown == stored;
    return edit->Text() == Trim(value);
  }
  if (const auto* box = dynamic_cast<const TCheckBox*>(&control))
    return box->Checked() == (value == "1");
  if (const auto* button = dynamic_cast<const TRadioButton*>(&control))
    return button->Checked() == (value == "1");
  if (const auto* choice = dynamic_cast<const TComboBox*>(&control)) {
    if (!TryStrToInt(value, stored)) stored = choice->Items()->IndexOf(value);
    return choice->ItemIndex() == stored;
  }
  if (const auto* upDown = dynamic_cast<const TUpDown*>(&control))
    return TryStrToInt(Trim(value), stored) && upDown->Position() == stored;
  return true;
}

std::string Held(const TControl& control) {
  if (const auto* edit = dynamic_cast<const TEdit*>(&control)) return edit->Text();
  if (const auto* box = dynamic_cast<const TCheckBox*>(&control)) return box->Checked() ? "1" : "0";
  if (const auto* button = dynamic_cast<const TRadioButton*>(&control))
    return button->Checked() ? "1" : "0";
  if (const auto* choice = dynamic_cast<const TComboBox*>(&control))
    return IntToStr(choice->ItemIndex());
  if (const auto* upDown = dynamic_cast<const TUpDown*>(&control))
    return IntToStr(upDown->Position());
  return "";
}

// One setting of a settings text on its way into the panel.
struct TEntry {
  std::string name;
  std::string value;
  TControl* control = nullptr;
  bool refused = false;
  std::string message;
  bool applied = false;
};

class TRestore {
 public:
  TRestore(CThisPanelCont& panel, const std::vector<std::pair<std::string, std::string>>& values)
      : panel_(panel) {
    for (const auto& [name, value] : values) {
      TEntry entry;
      entry.name = name;
      entry.value = value;
      entry.control = panel.PanelControl(name);
      if (entry.control == nullptr) Refuse(entry, "the settings panel has no control " + name);
      // A read-only edit shows what other controls hold; it follows when they are restored.
      if (const auto* edit = dynamic_cast<const TEdit*>(entry.control);
          edit != nullptr && edit->ReadOnly())
        continue;
      entries_.push_back(std::move(entry));
    }
    for (TEntry& entry : entries_)
      if (entry.control != nullptr) byControl_[entry.control] = &entry;
  }

  std::vector<TSettingRefusal> Run() {
    CheckThresholds();
    CheckRadioGroups();
    CheckFlagGroup(
        {panel_.CkPoziom, panel_.CkPoziomMaterial}, true,
        "exactly one of the two level modes (CkPoziom, CkPoziomMaterial) must be chosen");
    CheckFlagGroup(
        {panel_.CkKlawiatura, panel_.CkPanel, panel_.CkMysz, panel_.CkEkran}, false,
        "one input device at least (CkKlawiatura, CkPanel, CkMysz, CkEkran) must be chosen");
    // The choices first: a radio button or check box chosen unchooses its rivals, so the ones
    // before the ones that are not; a category sets the range of the material level.
    for (const bool chosen : {true, false}) {
      for (const bool radio : {true, false}) {
        for (TEntry& entry : entries_) {
          const bool isRadio = dynamic_cast<TRadioButton*>(entry.control) != nullptr;
          const bool isBox = dynamic_cast<TCheckBox*>(entry.control) != nullptr;
          if ((radio ? isRadio : isBox) && (entry.value == "1") == chosen) Apply(entry);
        }
      }
    }
    for (TEntry& entry : entries_)
      if (dynamic_cast<TComboBox*>(entry.control) != nullptr) Apply(entry);
    ApplyNumbers();
    for (TEntry& entry : entries_) Apply(entry);
    return Refusals();
  }

 private:
  static void Refuse(TEntry& entry, const std::string& message) {
    if (entry.refused) return;
    entry.refused = true;
    entry.message = message;
  }

  TEntry* Find(const TControl* control) {
    const auto found = byControl_.find(control);
    return found == byControl_.end() ? nullptr : found->second;
  }

  void Apply(TEntry& entry) {
    if (entry.applied || entry.refused || entry.control == nullptr) return;
    entry.applied = true;
    std::string message;
    if (SetControl(panel_, *entry.control, entry.value, message) != TSettingOutcome::Applied)
      Refuse(entry, message);
  }

  // The stored number of a threshold: its edit's, else its up-down's.
  bool StoredNumber(TEdit* edit, TUpDown* upDown, int& value) {
    for (const TControl* control : {static_cast<TControl*>(edit), static_cast<TControl*>(upDown)})
      if (const TEntry* entry = Find(control); entry != nullptr && !entry->refused)
        return TryStrToInt(Trim(entry->value), value);
    return false;
  }

  void CheckThresholds() {
    int lower = 0;
    int upper = 0;
    if (!StoredNumber(panel_.EPoziomNizszy, panel_.UDPoziomNizszy, lower) ||
        !StoredNumber(panel_.EPoziomWyzszy, panel_.UDPoziomWyzszy, upper) ||
        upper - lower >= CBasePanelCont::kThresholdGap)
      return;
    const std::string message = "the upper threshold (" + IntToStr(upper) + ") must be at least " +
                                IntToStr(CBasePanelCont::kThresholdGap) +
                                " points above the lower one (" + IntToStr(lower) + ")";
    for (const TControl* control :
         std::initializer_list<const TControl*>{panel_.EPoziomNizszy, panel_.UDPoziomNizszy,
                                                panel_.EPoziomWyzszy, panel_.UDPoziomWyzszy})
      if (TEntry* entry = Find(control)) Refuse(*entry, message);
  }

  void CheckRadioGroups() {
    std::map<const TWinControl*, std::vector<TEntry*>> groups;
    for (TEntry& entry : entries_)
      if (auto* button = dynamic_cast<TRadioButton*>(entry.control))
        groups[button->Parent()].push_back(&entry);
    for (const auto& [parent, members] : groups) {
      const int chosen = static_cast<int>(std::count_if(
          members.begin(), members.end(), [](const TEntry* e) { return e->value == "1"; }));
      const auto* first = dynamic_cast<const TRadioButton*>(members.front()->control);
      const std::vector<TRadioButton*> group = GroupOf(*first);
      // Every button of the group named, or more than one chosen: exactly one must be.
      if (chosen == 1 || (chosen == 0 && members.size() < group.size())) continue;
      for (TEntry* entry : members)
        Refuse(*entry, "exactly one of the radio buttons " + Names(group) + " must be chosen");
    }
  }

  void CheckFlagGroup(std::initializer_list<TCheckBox*> boxes, bool exactlyOne,
                      const std::string& rule) {
    std::vector<TEntry*> members;
    for (TCheckBox* box : boxes)
      if (TEntry* entry = Find(box)) members.push_back(entry);
    if (members.size() != boxes.size()) return;
    const auto chosen = std::count_if(members.begin(), members.end(),
                                      [](const TEntry* e) { return e->value == "1"; });
    if (exactlyOne ? chosen == 1 : chosen >= 1) return;
    for (TEntry* entry : members) Refuse(*entry, rule);
  }

  // Each number edit together with its up-down: both are checked before either goes in, and
  // they must agree. The level of the mode not in use goes first, so that the remembered level
  // of the mode in use is the one stored last.
  void ApplyNumbers() {
    std::vector<TUpDown*> order;
    for (TEntry& entry : entries_)
      if (auto* upDown = dynamic_cast<TUpDown*>(entry.control)) order.push_back(upDown);
    const bool levelMode = panel_.CkPoziom->Checked();
    std::stable_partition(order.begin(), order.end(), [&](const TUpDown* upDown) {
      return upDown == (levelMode ? panel_.UDPoziomMaterial : panel_.UDPoziom);
    });
    for (TUpDown* upDown : order) {
      TEntry* stepped = Find(upDown);
      TEntry* typed = Find(upDown->Associate());
      if (typed == nullptr) {
        Apply(*stepped);
        continue;
      }
      if (!typed->refused && !stepped->refused) Check(*typed, *stepped);
      if (typed->refused || stepped->refused) {
        TEntry& other = typed->refused ? *stepped : *typed;
        const TEntry& failed = typed->refused ? *typed : *stepped;
        Refuse(other, "it goes with " + failed.name + ", which was refused: " + failed.message);
        continue;
      }
      Apply(*typed);
      if (typed->refused) {
        Refuse(*stepped, "it goes with " + typed->name + ", which was refused: " + typed->message);
        continue;
      }
      Apply(*stepped);
    }
  }

  // Checks an edit and its up-down as they would go in, without putting them in.
  void Check(TEntry& typed, TEntry& stepped) {
    const auto& edit = dynamic_cast<const TEdit&>(*typed.control);
    const auto& upDown = dynamic_cast<const TUpDown&>(*stepped.control);
    std::string message;
    int number = 0;
    if (CBasePanelCont::JudgeTypedValue(edit, Trim(typed.value), number, message) !=
        TTypedValue::Valid) {
      Refuse(typed, message);
      return;
    }
    int position = 0;
    if (!TryStrToInt(Trim(stepped.value), position) || position < upDown.Min() ||
        position > upDown.Max()) {
      Refuse(stepped,
             CBasePanelCont::OutOfRangeText(Trim(stepped.value), upDown.Min(), upDown.Max()));
      return;
    }
    if (position != number)
      Refuse(stepped, "it holds " + IntToStr(position) + " where " + typed.name + " holds " +
                          IntToStr(number) + ": one of them was changed by hand");
  }

  // What the panel holds after everything went in, against what was stored: a handler that
  // moved a value the text also sets counts as a refusal of that value.
  std::vector<TSettingRefusal> Refusals() {
    std::vector<TSettingRefusal> refusals;
    for (TEntry& entry : entries_) {
      if (!entry.refused && entry.control != nullptr && !Holds(*entry.control, entry.value))
        Refuse(entry, "the settings panel made it " + Held(*entry.control));
      if (entry.refused) refusals.push_back({entry.name, entry.message});
    }
    return refusals;
  }

  CThisPanelCont& panel_;
  std::vector<TEntry> entries_;
  std::map<const TControl*, TEntry*> byControl_;
};

}  // namespace

TSettingOutcome SetPanelSetting(CThisPanelCont& panel, const std::string& name,
                                const std::string& value, std::string& message) {
  TControl* control = panel.PanelControl(name);
  if (control == nullptr) {
    message = "the settings panel has no control " + name;
    return TSettingOutcome::NoSuchControl;
  }
  return SetControl(panel, *control, value, message);
}

std::vector<TSettingRefusal> RestorePanelSettings(
    CThisPanelCont& panel, const std::vector<std::pair<std::string, std::string>>& values) {
  return TRestore(panel, values).Run();
}
