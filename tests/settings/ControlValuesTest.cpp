// The settings capture over hand-made containers: which controls give an entry, what value,
// and how nested panels and group boxes are walked.

#include <gtest/gtest.h>

#include <string>

#include "settings/Controlvalues.h"
#include "support/TestKit.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Shape.h"
#include "ui/UpDown.h"

namespace {

// An edit of the exercise's own that is not the toolkit's class, and one that names its class
// in other letter case.
class TNumberEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::string ClassName() const override { return "TNumberEdit"; }
};
class TShoutingEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::string ClassName() const override { return "TEDIT"; }
};

class ControlValuesTest : public ::testing::Test {
 protected:
  template <class T>
  T* Make(TWinControl* parent, const std::string& name) {
    T* control = new T(&owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
  }

  std::string Text(const TWinControl* container) {
    LPAR list;
    CollectControlValues(container, list);
    std::string text;
    ParamsToText(list, text);
    return text;
  }

  testkit::ScriptedToolkit kit;
  TComponent owner{nullptr};
  TPanel* root = Make<TPanel>(nullptr, "root");
};

TEST_F(ControlValuesTest, EmptyContainerGivesNoEntryAndEmptyText) {
  LPAR list = {{"stale", "x"}};
  CollectControlValues(root, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Text(root), "");
  // A container of controls that give nothing is as good as empty.
  Make<TLabel>(root, "LTitle")->SetCaption("Tytuł");
  Make<TShape>(root, "SBack");
  Make<TButton>(root, "BOk")->SetCaption("OK");
  EXPECT_EQ(Text(root), "");
}

TEST_F(ControlValuesTest, EachKindGivesWhatTheUserSees) {
  auto* edit = Make<TEdit>(root, "EText");
  edit->SetText(" a=b; c ");
  auto* number = Make<TEdit>(root, "ENumber");
  auto* upDown = Make<TUpDown>(root, "UDNumber");
  upDown->SetMin(0);
  upDown->SetMax(100);
  upDown->SetAssociate(number);
  upDown->SetPosition(40);
  number->SetText("7");  // typed into the edit: the up-down reports what the edit shows
  auto* choice = Make<TComboBox>(root, "CBChoice");
  choice->SetStyle(TComboBoxStyle::csDropDownList);
  choice->Items()->Add("wolne");
  choice->Items()->Add("szybkie");
  choice->SetItemIndex(1);
  auto* box = Make<TCheckBox>(root, "CkOn");
  box->SetChecked(true);
  Make<TCheckBox>(root, "CkOff");
  Make<TRadioButton>(root, "RBOne")->SetChecked(true);
  Make<TRadioButton>(root, "RBTwo");
  Make<TEdit>(root, "EEmpty");

  EXPECT_EQ(Text(root),
            "CBChoice=szybkie; CkOff=0; CkOn=1; EEmpty=; ENumber=7; EText= a=b; c ; "
            "RBOne=1; RBTwo=0; UDNumber=7; ");
}

TEST_F(ControlValuesTest, HiddenAndDisabledControlsAreCapturedToo) {
  auto* hidden = Make<TCheckBox>(root, "CkHidden");
  hidden->SetChecked(true);
  hidden->SetVisible(false);
  auto* disabled = Make<TEdit>(root, "EDisabled");
  disabled->SetText("3");
  disabled->SetEnabled(false);
  auto* hiddenPanel = Make<TPanel>(root, "PHidden");
  hiddenPanel->SetVisible(false);
  Make<TEdit>(hiddenPanel, "EInHidden")->SetText("x");
  EXPECT_EQ(Text(root), "CkHidden=1; EDisabled=3; EInHidden=x; ");
}

TEST_F(ControlValuesTest, NestedContainersAreEnteredAtEveryLevel) {
  auto* group = Make<TGroupBox>(root, "GBOuter");
  auto* inner = Make<TPanel>(group, "PInner");
  auto* innermost = Make<TGroupBox>(inner, "GBInnermost");
  Make<TEdit>(root, "EA")->SetText("a");
  Make<TEdit>(group, "EB")->SetText("b");
  Make<TEdit>(inner, "EC")->SetText("c");
  Make<TEdit>(innermost, "ED")->SetText("d");
  Make<TCheckBox>(innermost, "CkE");

  LPAR list;
  CollectControlValues(root, list);
  ASSERT_EQ(list.size(), 5u);  // each once, containers give none of their own
  std::string text;
  ParamsToText(list, text);
  EXPECT_EQ(text, "CkE=0; EA=a; EB=b; EC=c; ED=d; ");
  // Collecting a nested container alone gives only what is inside it.
  EXPECT_EQ(Text(inner), "CkE=0; EC=c; ED=d; ");
}

TEST_F(ControlValuesTest, ClassesAreRecognisedByExactNameIgnoringCase) {
  Make<TNumberEdit>(root, "EDerived")->SetText("1");
  Make<TShoutingEdit>(root, "EShouting")->SetText("2");
  EXPECT_EQ(Text(root), "EShouting=2; ");
}

TEST_F(ControlValuesTest, NullContainerGivesAnEmptyList) {
  LPAR list = {{"stale", "x"}};
  CollectControlValues(nullptr, list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
