#include "settings/Cthispanelcont.h"

#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

namespace {

// The settings panel's own colour (RGB #8CA9D9).
constexpr TColor kPanelColour = 14264716;

// The limits are kept as 32-bit numbers but the up-downs hold 16-bit values.
int UpDownValue(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

CThisPanelCont::CThisPanelCont()
    : CBasePanelCont(nullptr, /*showAudioRow=*/false, /*showMinTasksRow=*/false,
                     /*switchLevel=*/true, /*switchTrainingTime=*/false,
                     /*switchReactionTime=*/true, /*switchCorrections=*/false,
                     /*switchAudioRepeats=*/true) {}

// ---------------------------------------------------------------------------------------------
// Building

void CThisPanelCont::BuildSettingsPanel(TPanel* panel, TComponent* owner, TForm* form,
                                        bool keepPanelColour, TColor groupColour) {
  // Lookups by name start from this pointer; until it is set they find nothing.
  settingsPanel_ = panel;
  if (!keepPanelColour) panel->SetColor(kPanelColour);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->Font()->SetName("Arial");
  panel->Font()->SetSize(10);

  // The common rows come first because the handlers below are attached to controls this call
  // creates.
  BuildBasicGroup(panel, owner, groupColour, -1, -1);
  ToggleLevelRow();
  // The handler also uses controls that BuildMaterialGroup creates further down, so no click may
  // be triggered before that call has run.
  CkPoziom->OnClick = [this](TObject* sender) { LevelModeClick(sender); };
  UDPoziom->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    LevelUpDownPressed();
  };
  UDPoziom->OnClick = [this](TObject*, TUDBtnType) { LevelUpDownPressed(); };
  UDCzasReakcji->SetMin(1);
  UDCzasReakcji->SetMax(5);
  UDCzasReakcji->SetIncrement(1);

  BuildMaterialGroup(panel, owner, groupColour);

  BuildThresholdGroup(panel, owner, groupColour);
  BuildFeedbackGroup(panel, owner, groupColour);
  BuildErrorGroup(panel, owner, groupColour);
  BuildDevicesGroup(panel, owner, groupColour);

  // Has to follow the last group, since only controls that already exist get the prefix and
  // FindPanelControl looks for prefixed names. The dialog buttons come later and sit on the form,
  // so they stay outside it.
  PrefixControlNames(panel, kNamePrefix);
  UDLiczbaPoprawek->SetMin(0);
  BuildButtons(panel, form);
  if (form != nullptr) {
    form->SetWidth(630);
    form->SetHeight(390);
  }
  // Last step, because it enables or disables controls of both the basic and the material group
  // according to the initial state of CkPoziom.
  ApplyLevelMode();
}

void CThisPanelCont::BuildMaterialGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
  constexpr int kW = 185;
  constexpr int kH = 140;
  constexpr int kX = kW / 8;
  PMaterial = MakeGroup(panel, owner, groupColour, 225, 15, kW, kH, "Materiał ćwiczeniowy"_w,
                        &SMaterial, &LMaterial);

  RBOdpowiednik = MakeRadioButton(PMaterial, owner, "RBOdpowiednik", "wybór odpowiednika"_w, kX, 35,
                                  kW * 4 / 5, groupColour, true);
  // A hidden memory cell, not an input: StoreLevel writes the category's level here and LoadLevel
  // reads it back. Being a named edit on the panel, it can also be reached through EditText and
  // SetEditText.
  EOdpowiednik = MakeNumberEdit(PMaterial, owner, "EOdpowiednik", "1", kW * 4 / 5 + kX);
  EOdpowiednik->SetTop(35);
  EOdpowiednik->SetReadOnly(true);
  EOdpowiednik->SetVisible(false);

  RBZestawy = MakeRadioButton(PMaterial, owner, "RBZestawy", "zestawy", kX, 55, kW * 4 / 5,
                              groupColour, false);
  EZestawy = MakeNumberEdit(PMaterial, owner, "EZestawy", "1", kW * 4 / 5 + kX);
  EZestawy->SetTop(55);
  EZestawy->SetReadOnly(true);
  EZestawy->SetVisible(false);

  CkPoziomMaterial = MakeCheckBox(PMaterial, owner, "CkPoziomMaterial", "Poziom trudności"_w,
                                  kX / 2, 95, kW * 4 / 6, groupColour, false);
  EPoziomMaterial = MakeNumberEdit(PMaterial, owner, "EPoziomMaterial", "1",
                                   CkPoziomMaterial->Left() + CkPoziomMaterial->Width() + 1);
  EPoziomMaterial->SetTop(CkPoziomMaterial->Top() - 2);
  // The maximum of 100 only holds until the real limit of the chosen category is put in by
  // ApplyLevelLimits, ClampLevels or one of the click handlers.
  UDPoziomMaterial = MakeUpDown(PMaterial, owner, "UDPoziomMaterial",
                                EPoziomMaterial->Left() + EPoziomMaterial->Width(),
                                EPoziomMaterial->Top(), 1, 100, 1, EPoziomMaterial);

  // Remembers the level of the difficulty mode, as the two edits above do for the categories. It
  // shares its place with EZestawy, which does not show because both are invisible.
  EZbiorczy = MakeNumberEdit(PMaterial, owner, "EZbiorczy", "1", kW * 4 / 5 + kX);
  EZbiorczy->SetTop(55);
  EZbiorczy->SetReadOnly(true);
  EZbiorczy->SetVisible(false);

  RBOdpowiednik->OnClick = [this](TObject*) { CategoryClick(); };
  RBZestawy->OnClick = [this](TObject*) { CategoryClick(); };
  CkPoziomMaterial->OnClick = [this](TObject* sender) { LevelModeClick(sender); };
  UDPoziomMaterial->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    MaterialUpDownPressed();
  };
  UDPoziomMaterial->OnClick = [this](TObject*, TUDBtnType) { MaterialUpDownPressed(); };

  // A typed material level is checked like the common edits, with its own saved text, and
  // remembered for the chosen category when it passes.
  EPoziomMaterial->OnEnter = [this](TObject*) {
    savedMaterialText = Trim(EPoziomMaterial->Text());
  };
  EPoziomMaterial->OnExit = [this](TObject*) {
    int value = 0;
    // Only a valid number reaches StoreLevel; after any other result the remembered level stays as
    // it was.
    if (CheckTypedValue(EPoziomMaterial, savedMaterialText, value) == TTypedValue::Valid)
      StoreLevel(value);
  };
}

// ---------------------------------------------------------------------------------------------
// Level limits and the level logic

void CThisPanelCont::SetLevelLimit(int index, int value) {
  if (index < 0 || index > 2) return;
  levelLimit[index] = value;
}

// The null tests allow a call before the panel is built; the limits then simply stay in
// levelLimit. Calling SetLevelLimit alone does not change the up-downs, so this has to follow it.
void CThisPanelCont::ApplyLevelLimits() {
  if (UDPoziom != nullptr) UDPoziom->SetMax(UpDownValue(levelLimit[0]));
  if (UDPoziomMaterial != nullptr) UDPoziomMaterial->SetMax(UpDownValue(CurrentLevelLimit(false)));
}

int CThisPanelCont::LevelLimit(int index) const {
  return index >= 0 && index <= 2 ? levelLimit[index] : 0;
}

// In material mode the limit depends on the checked category: index 1 for RBOdpowiednik, index 2
// otherwise, which includes the time before the radio buttons exist.
int CThisPanelCont::CurrentLevelLimit(bool levelMode) const {
  if (levelMode) return levelLimit[0];
  return RBOdpowiednik != nullptr && RBOdpowiednik->Checked() ? levelLimit[1] : levelLimit[2];
}

void CThisPanelCont::SetCheckedQuietly(TCheckBox* box, bool checked) {
  // The handler is taken out for the change and put back afterwards. Otherwise setting one box
  // from LevelModeClick would run LevelModeClick again with that box as sender and switch the mode
  // back. The explicit null is needed because a moved-from function object may still hold its
  // target.
  TNotifyEvent handler = std::move(box->OnClick);
  box->OnClick = nullptr;
  box->SetChecked(checked);
  box->OnClick = std::move(handler);
}

// The clicked box always ends up checked and the other cleared, so clearing the active mode just
// selects it again. If CkPoziomMaterial is clicked while CkPoziom is checked, both blocks run: the
// first restores the difficulty mode for a moment, the second then sets the material mode, which
// stays.
void CThisPanelCont::LevelModeClick(TObject* sender) {
  ToggleLevelRow();
  if (sender == CkPoziom || CkPoziom->Checked()) {
    UDPoziomMaterial->SetEnabled(false);
    EPoziomMaterial->SetEnabled(false);
    UDPoziom->SetEnabled(true);
    EPoziom->SetEnabled(true);
    SetCheckedQuietly(CkPoziom, true);
    SetCheckedQuietly(CkPoziomMaterial, false);
    RBOdpowiednik->SetEnabled(false);
    RBZestawy->SetEnabled(false);
  }
  if (sender == CkPoziomMaterial || CkPoziomMaterial->Checked()) {
    UDPoziomMaterial->SetEnabled(true);
    EPoziomMaterial->SetEnabled(true);
    UDPoziom->SetEnabled(false);
    EPoziom->SetEnabled(false);
    SetCheckedQuietly(CkPoziomMaterial, true);
    SetCheckedQuietly(CkPoziom, false);
    RBOdpowiednik->SetEnabled(true);
    RBZestawy->SetEnabled(true);
  }
  UDPoziom->SetMax(UpDownValue(levelLimit[0]));
  UDPoziomMaterial->SetMax(UpDownValue(CurrentLevelLimit(false)));
}

// Derives the enabled state from CkPoziom alone and changes no check box, unlike LevelModeClick,
// so it suits setting up the panel without a click.
void CThisPanelCont::ApplyLevelMode() {
  const bool levelMode = CkPoziom->Checked();
  UDPoziomMaterial->SetEnabled(!levelMode);
  EPoziomMaterial->SetEnabled(!levelMode);
  RBOdpowiednik->SetEnabled(!levelMode);
  RBZestawy->SetEnabled(!levelMode);
  UDPoziom->SetEnabled(levelMode);
  EPoziom->SetEnabled(levelMode);
}

// Limits the value first and then picks the edit that remembers it. In material mode with
// RBZestawy checked and levelLimit[2] at 8, a value of 9 is stored in EZestawy as 8.
void CThisPanelCont::StoreLevel(int value) {
  int a = value;
  if (CkPoziom->Checked() && a > levelLimit[0]) a = levelLimit[0];
  // Each category keeps its level within its own limit.
  if (RBOdpowiednik->Checked()) {
    if (a > levelLimit[1]) a = levelLimit[1];
  } else if (a > levelLimit[2]) {
    a = levelLimit[2];
  }
  TEdit* target = nullptr;
  // The difficulty mode is tested before the categories, because a category button stays checked
  // even while that mode is active.
  if (CkPoziom->Checked()) {
    target = EZbiorczy;
  } else if (RBZestawy->Checked()) {
    target = EZestawy;
  } else if (RBOdpowiednik->Checked()) {
    target = EOdpowiednik;
  }
  if (target == nullptr) return;
  target->SetText(IntToStr(a));
}

// Counterpart of StoreLevel: it tests mode and category in the same order, so a level comes back
// from the edit it was put into.
void CThisPanelCont::LoadLevel() {
  if (CkPoziom->Checked()) {
    EPoziom->SetText(EZbiorczy->Text());
  } else if (RBZestawy->Checked()) {
    EPoziomMaterial->SetText(EZestawy->Text());
  } else if (RBOdpowiednik->Checked()) {
    EPoziomMaterial->SetText(EOdpowiednik->Text());
  }
}

void CThisPanelCont::ClampLevels() {
  // A text that is not a number (typed, not yet checked) is left for its edit's check.
  const int levelMax = UpDownValue(CurrentLevelLimit(true));
  UDPoziom->SetMax(levelMax);
  int shown = 0;
  // With a maximum of 10 a shown "12" becomes "10", while "7" stays. The parse is tested first, so
  // `shown` is compared only when it holds a number from this text.
  if (TryStrToInt(Trim(EPoziom->Text()), shown) && shown > levelMax)
    EPoziom->SetText(IntToStr(levelMax));

  const int m = UpDownValue(CurrentLevelLimit(false));
  UDPoziomMaterial->SetMax(m);
  if (TryStrToInt(Trim(EPoziomMaterial->Text()), shown) && m < shown) {
    EPoziomMaterial->SetText(IntToStr(m));
    UDPoziomMaterial->SetPosition(m);
  }
}

void CThisPanelCont::CategoryClick() {
  // By now the newly clicked button is checked, so this sets the maximum of the new category. It
  // comes before LoadLevel so that the remembered level meets the right range and not that of the
  // category just left.
  ClampLevels();
  LoadLevel();
}

void CThisPanelCont::LevelUpDownPressed() {
  UDPoziom->SetMax(UpDownValue(levelLimit[0]));
  // Stored from the position after the maximum has been refreshed; the clamp that follows brings
  // the shown texts within the limits too.
  StoreLevel(UDPoziom->Position());
  ClampLevels();
}

void CThisPanelCont::MaterialUpDownPressed() {
  UDPoziom->SetMax(UpDownValue(levelLimit[0]));
  UDPoziomMaterial->SetMax(UpDownValue(CurrentLevelLimit(false)));
  StoreLevel(UDPoziomMaterial->Position());
}

// ---------------------------------------------------------------------------------------------
// The engine's view of the panel

TControl* CThisPanelCont::FindPanelControl(std::string_view name) const {
  if (settingsPanel_ == nullptr) return nullptr;
  const std::string full = std::string(kNamePrefix) + std::string(name);
  std::vector<const TWinControl*> pending = {settingsPanel_};
  // Walks the tree with an explicit stack and returns the first exact match, case included.
  // "UDPoziom" is searched as "QuendilorovexUDPoziom"; the panel itself is not compared.
  while (!pending.empty()) {
    const TWinControl* container = pending.back();
    pending.pop_back();
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* child = container->Controls(i);
      if (child->Name() == full) return child;
      if (const auto* inner = dynamic_cast<const TWinControl*>(child)) pending.push_back(inner);
    }
  }
  return nullptr;
}

TControl* CThisPanelCont::PanelControl(std::string_view name) const {
  const std::string_view prefix = kNamePrefix;
  if (name.substr(0, prefix.size()) == prefix) {
    if (TControl* control = FindPanelControl(name.substr(prefix.size()))) return control;
  }
  return FindPanelControl(name);
}

bool CThisPanelCont::HasControl(std::string_view name) const {
  return FindPanelControl(name) != nullptr;
}

std::string CThisPanelCont::EditText(std::string_view name) const {
  // A missing control and one of another class both end as a null pointer here, so the caller gets
  // an empty text in either case. The other accessors work alike: the readers return false or -1,
  // the writers do nothing.
  const auto* edit = dynamic_cast<const TEdit*>(FindPanelControl(name));
  return edit != nullptr ? edit->Text() : std::string();
}

bool CThisPanelCont::Checked(std::string_view name) const {
  TControl* control = FindPanelControl(name);
  if (const auto* box = dynamic_cast<const TCheckBox*>(control)) return box->Checked();
  if (const auto* button = dynamic_cast<const TRadioButton*>(control)) return button->Checked();
  return false;
}

int CThisPanelCont::ItemIndex(std::string_view name) const {
  const auto* choice = dynamic_cast<const TComboBox*>(FindPanelControl(name));
  return choice != nullptr ? choice->ItemIndex() : -1;
}

void CThisPanelCont::SetEditText(std::string_view name, const std::string& text) {
  if (auto* edit = dynamic_cast<TEdit*>(FindPanelControl(name))) edit->SetText(text);
}

void CThisPanelCont::SetUpDownPosition(std::string_view name, int position) {
  if (auto* upDown = dynamic_cast<TUpDown*>(FindPanelControl(name))) upDown->SetPosition(position);
}

void CThisPanelCont::SetItemIndex(std::string_view name, int index) {
  if (auto* choice = dynamic_cast<TComboBox*>(FindPanelControl(name))) choice->SetItemIndex(index);
}
