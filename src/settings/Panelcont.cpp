/*
 * Creates the settings form with its designed look and one panel, then has BuildSettingsPanel fill
 * that panel and add the dialog buttons.
 */
#include "settings/Panelcont.h"

#include "ui/Panel.h"

namespace {
constexpr TColor kPanelColour = 14264716;  // RGB #8CA9D9
}

TQuendilorovexPanelForm::TQuendilorovexPanelForm(TComponent* owner) {
  // The form as it was designed.
  SetName("QuendilorovexPanelForm");
  SetCaption("Lumbrakenia: Ustawienia");
  SetLeft(531);
  SetTop(228);
  SetClientWidth(608);
  SetClientHeight(312);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetColor(clWindowText);
  SetPosition(TPosition::poDefault);

  Panel_Quendilorovex = new TPanel(this);
  Panel_Quendilorovex->SetName("Panel_Quendilorovex");
  Panel_Quendilorovex->SetParent(this);
  // The size must be set before the groups are built, since some of them are placed upwards from
  // the panel's bottom edge.
  Panel_Quendilorovex->SetBounds(0, 0, 608, 312);
  Panel_Quendilorovex->SetBevelInner(TBevelCut::bvLowered);
  Panel_Quendilorovex->SetBevelOuter(TBevelCut::bvLowered);
  Panel_Quendilorovex->SetColor(kPanelColour);
  Panel_Quendilorovex->SetParentFont(false);
  Panel_Quendilorovex->Font()->Assign(*Font());
  Panel_Quendilorovex->SetTabOrder(0);
  SetAutoSize(true);

  // Runs last and replaces some values set above, among them the border style and the screen
  // position.
  BuildSettingsPanel(Panel_Quendilorovex, owner, this, false, clSkyBlue);
}
