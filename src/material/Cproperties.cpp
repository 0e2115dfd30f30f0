/*
 * Moves the level in use by one step and passes a changed value on to the panel.
 */
#include "material/Cproperties.h"

#include "material/SettingsPanelLink.h"
#include "ui/SysUtils.h"

bool CProperties::LevelUp(int32_t levelCount) {
  int32_t& value = MovingLevel();
  // With levelCount 5, level 4 is the last and a step from it is refused.
  if (value >= levelCount - 1) return false;
  ++value;
  ShowMovingLevel();
  return true;
}

bool CProperties::LevelDown() {
  int32_t& value = MovingLevel();
  if (value <= 0) return false;
  --value;
  ShowMovingLevel();
  return true;
}

void CProperties::ShowMovingLevel() {
  // Without a panel the level has still changed.
  if (panel == nullptr) return;
  const bool material = exerciseMaterial != 0;
  const int32_t shown = MovingLevel() + 1;
  panel->SetEditText(material ? "EPoziomMaterial" : "EPoziom", IntToStr(shown));
  panel->SetUpDownPosition(material ? "UDPoziomMaterial" : "UDPoziom", shown);
}
