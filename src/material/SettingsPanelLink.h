#pragma once
// The settings panel as the engine sees it. The engine reads a training's settings from the
// panel's controls, writes the reached level and the tempo back into them, and tells the panel
// how many levels the material has. It knows the controls only by their names without the
// panel's "Quendilorovex" prefix ("EPoziom", "UDPoziom", "CkMysz", "CBSzybkosc", ...), so that
// material/ does not depend on the settings panel's classes.
//
// The settings form implements this interface (or hands the engine an adapter over its
// controls) and attaches it with CQuendilorovex::SetSettingsPanel() before the material is
// loaded, so that the level limits reach it while the material is parsed.

#include <string>
#include <string_view>

class CSettingsPanelLink {
 public:
  virtual ~CSettingsPanelLink() = default;

  // Whether the panel built a control of that name (some rows are optional).
  virtual bool HasControl(std::string_view name) const = 0;
  // The text of an edit; "" when there is no such edit.
  virtual std::string EditText(std::string_view name) const = 0;
  // The checked state of a check box or radio button; false when there is no such control.
  virtual bool Checked(std::string_view name) const = 0;
  // The item index of a drop-down list; -1 when there is no such control.
  virtual int ItemIndex(std::string_view name) const = 0;

  virtual void SetEditText(std::string_view name, const std::string& text) = 0;
  virtual void SetUpDownPosition(std::string_view name, int position) = 0;
  virtual void SetItemIndex(std::string_view name, int index) = 0;

  // Limit 0: difficulty levels; 1 and 2: material levels of the two task categories.
  virtual void SetLevelLimit(int index, int value) = 0;
  // The material has been read: the level controls take the limits it published as their
  // highest values, so that a level the material does not have cannot be chosen.
  virtual void ApplyLevelLimits() = 0;
};
