#pragma once
// CThisPanelCont: this exercise's settings form. It chooses the optional rows of the common
// settings, adds the group "Materiał ćwiczeniowy" and ties the start level together: the level
// is either a difficulty level (UDPoziom) or a level of the exercise material
// (UDPoziomMaterial) in one of two task categories, one level is remembered per mode, and the
// engine tells the form how many levels there are.
//
// The form is also the engine's view of the settings panel (CSettingsPanelLink): the engine
// names the controls without the panel's "Quendilorovex" prefix.

#include <cstdint>
#include <string>
#include <string_view>

#include "material/SettingsPanelLink.h"
#include "settings/Cbasepanelcont.h"

class CThisPanelCont : public CBasePanelCont, public CSettingsPanelLink {
 public:
  CThisPanelCont();
  std::string ClassName() const override { return "CThisPanelCont"; }

  // Builds every group on `panel`; `owner` owns the controls, `form` gets the dialog buttons.
  void BuildSettingsPanel(TPanel* panel, TComponent* owner, TForm* form, bool keepPanelColour,
                          TColor groupColour);
  void BuildMaterialGroup(TPanel* panel, TComponent* owner, TColor groupColour);

  // 0: highest difficulty level, 1 and 2: highest material level of "wybór odpowiednika" and
  // of "zestawy". Other indices are ignored. Touches no control.
  void SetLevelLimit(int index, int value) override;
  // The up-downs of both level modes take the limits as their Max, so that the typed-value
  // check of their edits refuses a level the material does not have.
  void ApplyLevelLimits() override;
  int LevelLimit(int index) const;
  // The highest level of the difficulty mode (levelMode) or of the chosen material category.
  int CurrentLevelLimit(bool levelMode) const;

  // The level logic.
  void LevelModeClick(TObject* sender);
  void ApplyLevelMode();
  void StoreLevel(int value);
  void LoadLevel();
  void ClampLevels();
  void CategoryClick();
  void LevelUpDownPressed();
  void MaterialUpDownPressed();

  // CSettingsPanelLink: the controls by their names without the prefix.
  bool HasControl(std::string_view name) const override;
  std::string EditText(std::string_view name) const override;
  bool Checked(std::string_view name) const override;
  int ItemIndex(std::string_view name) const override;
  void SetEditText(std::string_view name, const std::string& text) override;
  void SetUpDownPosition(std::string_view name, int position) override;
  void SetItemIndex(std::string_view name, int index) override;

  // The prefix every control inside the settings panel bears.
  static constexpr const char* kNamePrefix = "Quendilorovex";

  // The control of the settings panel called `name`, with or without the prefix; null when
  // there is none.
  TControl* PanelControl(std::string_view name) const;

  // --- the material group (non-owning) ---------------------------------------------------
  TPanel* PMaterial = nullptr;
  TShape* SMaterial = nullptr;
  TLabel* LMaterial = nullptr;
  TRadioButton* RBOdpowiednik = nullptr;
  TRadioButton* RBZestawy = nullptr;
  TCheckBox* CkPoziomMaterial = nullptr;
  TEdit* EPoziomMaterial = nullptr;
  TUpDown* UDPoziomMaterial = nullptr;
  TEdit* EZbiorczy = nullptr;
  TEdit* EOdpowiednik = nullptr;
  TEdit* EZestawy = nullptr;

  std::string savedMaterialText;
  int32_t levelLimit[3] = {0, 0, 0};

 private:
  // The control of the settings panel named prefix + `name`, at any depth; null when none.
  TControl* FindPanelControl(std::string_view name) const;
  // Sets a check box without running its click handler.
  static void SetCheckedQuietly(TCheckBox* box, bool checked);

  TPanel* settingsPanel_ = nullptr;
};
