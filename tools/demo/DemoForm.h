#pragma once
// A form with one of every widget of the toolkit, labelled in Polish, to look at and to click
// through: panels, labels, shapes, an image, an edit with its up-down, check boxes, radio
// buttons, a drop-down list, a group box, push buttons and speed buttons.

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Shape.h"
#include "ui/SpeedButton.h"
#include "ui/UpDown.h"

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* owner);
  std::string ClassName() const override { return "TDemoForm"; }

  TPanel* Header = nullptr;
  TLabel* Title = nullptr;
  TLabel* Wrapped = nullptr;
  TLabel* RightLabel = nullptr;
  TShape* Frame = nullptr;
  TShape* Ellipse = nullptr;
  TShape* Rounded = nullptr;
  TImage* Picture = nullptr;
  TEdit* Level = nullptr;
  TUpDown* LevelUpDown = nullptr;
  TEdit* Name = nullptr;
  TCheckBox* Sound = nullptr;
  TCheckBox* Disabled = nullptr;
  TGroupBox* Group = nullptr;
  TRadioButton* Detection = nullptr;
  TRadioButton* Analysis = nullptr;
  TComboBox* Tempo = nullptr;
  TSpeedButton* Yes = nullptr;
  TSpeedButton* No = nullptr;
  TButton* Apply = nullptr;
  TButton* Cancel = nullptr;
  TLabel* Status = nullptr;

 private:
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height);
  void ShowStatus(const std::string& text);
};
