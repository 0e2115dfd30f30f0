/*
 * Turns the state of a tree of setting controls into name/value pairs and then into one text.
 * CollectControlValues walks the children, picks a reading for each by its class name and calls
 * itself for panels and group boxes, while CaptureSettingsText passes the collected list to
 * ParamsToText. Names are taken as the controls bear them, including a prefix given earlier.
 */
#include "settings/Controlvalues.h"

#include "base/Cp1250.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

void CollectControlValues(const TWinControl* container, LPAR& list) {
  // Cleared before the null test, so a missing container yields an empty list and not the caller's
  // old entries.
  list.clear();
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    const TControl* child = container->Controls(i);
    // Only the exact classes count: a class derived from one of them names itself otherwise.
    const std::string kind = LowerCase(child->ClassName());
    if (kind == "tedit") {
      if (const auto* edit = dynamic_cast<const TEdit*>(child))
        list.emplace_back(child->Name(), edit->Text());
    } else if (kind == "tupdown") {
      // With a bound edit this is the number the edit shows, which is what the user sees.
      if (const auto* upDown = dynamic_cast<const TUpDown*>(child))
        list.emplace_back(child->Name(), IntToStr(upDown->Position()));
    } else if (kind == "tcombobox") {
      if (const auto* choice = dynamic_cast<const TComboBox*>(child))
        list.emplace_back(child->Name(), choice->Text());
    } else if (kind == "tcheckbox") {
      if (const auto* box = dynamic_cast<const TCheckBox*>(child))
        list.emplace_back(child->Name(), box->Checked() ? "1" : "0");
    } else if (kind == "tradiobutton") {
      if (const auto* button = dynamic_cast<const TRadioButton*>(child))
        list.emplace_back(child->Name(), button->Checked() ? "1" : "0");
    } else if (kind == "tgroupbox" || kind == "tpanel") {
      if (const auto* inner = dynamic_cast<const TWinControl*>(child)) {
        // The nested call empties the list it is given, so it needs one of its own; passing `list`
        // would lose everything collected so far.
        LPAR innerList;
        CollectControlValues(inner, innerList);
        MergeParams(list, innerList);
      }
    }
  }
}

std::string CaptureSettingsText(const TWinControl* container) {
  LPAR list;
  CollectControlValues(container, list);
  std::string text;
  ParamsToText(list, text);
  return text;
}
