// Up-down, check box, radio button, push button and speed button through real input.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SpeedButton.h"
#include "ui/UpDown.h"

namespace {

// An edit paired with an up-down of range 1 to 5, starting at 3. Both handlers log the edit's text
// at the moment they run, so the log shows whether an event came before or after the step.
class WidgetUpDownTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    edit = Make<TEdit>(10, 10, 25, 0);
    upDown = Make<TUpDown>(35, 10, 17, 24);
    upDown->SetMin(1);
    upDown->SetMax(5);
    upDown->SetPosition(3);
    upDown->SetAssociate(edit);
    edit->SetText("3");
    upDown->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("down " + edit->Text());
    };
    upDown->OnClick = [this](TObject*, TUDBtnType b) {
      log.push_back((b == TUDBtnType::btNext ? "next " : "prev ") + edit->Text());
    };
  }
  // The up-down covers y 10 to 33, so y 14 hits the upper arrow and y 30 the lower one; x 43 lies
  // inside its 17 pixels from 35.
  void ClickUp() { script->Click(43, 14); }
  void ClickDown() { script->Click(43, 30); }
  TEdit* edit = nullptr;
  TUpDown* upDown = nullptr;
  std::vector<std::string> log;
};

TEST_F(WidgetUpDownTest, ArrowsStepTheEditWithinTheRangeMouseDownBeforeClick) {
  ClickUp();
  ClickUp();
  ClickUp();  // already at 5
  ClickDown();
  Run();
  EXPECT_EQ(edit->Text(), "4");
  EXPECT_EQ(upDown->Position(), 4);
  // Each press logs the text before the step and each click the text after it. The third press
  // finds 5 already at the maximum, yet OnClick still fires, hence "down 5", "next 5".
  const std::vector<std::string> expected = {"down 3", "next 4", "down 4", "next 5",
                                             "down 5", "next 5", "down 5", "prev 4"};
  EXPECT_EQ(log, expected);
  // The up-down keeps the bounds it was given.
  EXPECT_EQ(upDown->Left(), 35);
  EXPECT_EQ(upDown->Width(), 17);
}

// The typed 2 replaces the 3, so the first step gives 1; a step from the stored position 3 would
// have given 2. The second press is held at the minimum.
TEST_F(WidgetUpDownTest, StepStartsFromTheNumberTypedIntoTheEdit) {
  edit->SetFocus();
  form->Show();
  script->Type("2");
  ClickDown();
  Run();
  EXPECT_EQ(edit->Text(), "1");
  ClickDown();
  Run();
  EXPECT_EQ(edit->Text(), "1");
}

// Blanks around the number are ignored, while text that is no number or lies outside 1 to 5 falls
// back to the stored position. That is still 3 after "4" and " 2 " were read, so reading
// Position() does not store what the edit shows.
TEST_F(WidgetUpDownTest, PositionReportsWhatTheEditShows) {
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"4", 4}, {" 2 ", 2}, {"9", 3}, {"abc", 3}, {"", 3}};
  for (const Case& c : cases) {
    edit->SetText(c.text);
    EXPECT_EQ(upDown->Position(), c.position) << '"' << c.text << '"';
  }
}

TEST_F(WidgetUpDownTest, IncrementAndArrowKeysOfTheEdit) {
  upDown->SetMax(100);
  upDown->SetIncrement(10);
  edit->SetFocus();
  form->Show();
  // The keys go to the focused edit but move by the up-down's increment: 3, 13, 23 and back to 13.
  script->Key(vk::Up);
  script->Key(vk::Up);
  script->Key(vk::Down);
  Run();
  EXPECT_EQ(edit->Text(), "13");
}

TEST_F(WidgetUpDownTest, DisabledUpDownIgnoresPresses) {
  upDown->SetEnabled(false);
  ClickUp();
  Run();
  EXPECT_EQ(edit->Text(), "3");
  // An empty log means that not even OnMouseDown reaches a disabled up-down.
  EXPECT_TRUE(log.empty());
}

class WidgetToggleTest : public WidgetFixture {
 protected:
  std::vector<std::string> clicks;
  // The name is captured by value because the handler outlives this call; the fixture has to
  // outlive the handler, which writes to its clicks.
  TNotifyEvent Recorder(const std::string& name) {
    return [this, name](TObject*) { clicks.push_back(name); };
  }
};

TEST_F(WidgetToggleTest, CheckBoxTogglesByClickAndSpace) {
  auto* box = Make<TCheckBox>(10, 10, 120, 17);
  box->SetCaption("mysz");
  box->OnClick = Recorder("box");
  // The click also gives the box the focus, without which the Space below would not reach it. Each
  // of the two toggles fires OnClick once.
  script->Click(15, 18);
  Run();
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  script->Key(vk::Space);
  Run();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks.size(), 2u);
}

// Setting the state from code counts as a click when it changes something. Code that wants a
// silent change has to detach OnClick first, as done here.
TEST_F(WidgetToggleTest, SettingCheckedFiresOnClickUnlessDetached) {
  auto* box = Make<TCheckBox>(10, 10, 120, 17);
  box->OnClick = Recorder("box");
  box->SetChecked(true);
  box->SetChecked(true);  // no change, no click
  EXPECT_EQ(clicks.size(), 1u);
  box->OnClick = nullptr;
  box->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(WidgetToggleTest, OneRadioButtonCheckedPerParent) {
  auto* a = Make<TRadioButton>(10, 10, 100, 17);
  auto* b = Make<TRadioButton>(10, 30, 100, 17);
  auto* panel = Make<TPanel>(200, 10, 150, 60);
  // The form owns c but the panel is its parent, and it is the parent that forms the group.
  auto* c = new TRadioButton(form);
  c->SetParent(panel);
  c->SetBounds(5, 5, 100, 17);
  a->SetChecked(true);
  c->SetChecked(true);  // another parent: a stays checked
  EXPECT_TRUE(a->Checked());
  // The handlers are attached after the initial SetChecked calls, so those cannot add to clicks.
  a->OnClick = Recorder("a");
  b->OnClick = Recorder("b");
  script->Click(15, 38);
  Run();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
  // Clicking the chosen button again changes nothing and fires nothing.
  script->Click(15, 38);
  script->Key(vk::Space);
  Run();
  // A single entry also shows that a, unchecked when b was chosen, fired no OnClick of its own.
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});
  // Space on a focused button chooses it.
  a->SetFocus();
  script->Key(vk::Space);
  Run();
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
}

TEST_F(WidgetToggleTest, CheckBoxPaintsBoxMarkAndGreyedWhenDisabled) {
  auto* box = Make<TCheckBox>(10, 10, 120, 17);
  box->SetColor(clSkyBlue);
  box->SetCaption("klawiatura");
  // The 13 pixel box is centred in the control's height of 17, which puts its top at 10 + 2 = 12.
  const int boxTop = 10 + (17 - 13) / 2;
  EXPECT_EQ(PixelAt(12, boxTop + 6), ColorToRgb(clWindow));
  EXPECT_EQ(PixelAt(100, 11), ColorToRgb(clSkyBlue));
  box->SetChecked(true);
  // This point, (15, 20), lies on the check mark, while (12, 18) stays plain box interior even
  // when checked, so the two samples test mark and background separately.
  EXPECT_EQ(PixelAt(10 + 3 + 2, boxTop + 3 + 4 + 1), ColorToRgb(clWindowText));
  box->SetEnabled(false);
  EXPECT_EQ(PixelAt(12, boxTop + 6), ColorToRgb(clBtnFace));
  EXPECT_EQ(PixelAt(10 + 3 + 2, boxTop + 3 + 4 + 1), ColorToRgb(clGrayText));
}

class WidgetButtonTest : public WidgetFixture {};

TEST_F(WidgetButtonTest, ModalResultEndsTheModalShowing) {
  auto* ok = Make<TButton>(10, 10, 80, 25);
  ok->SetModalResult(mrOk);
  int clicked = 0;
  ok->OnClick = [&](TObject*) { ++clicked; };
  // The click is queued before ShowModal because that call does not return until the form is
  // closed; the modal loop plays the script.
  script->Click(50, 20);
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(clicked, 1);
}

TEST_F(WidgetButtonTest, EnterPressesDefaultAndEscPressesCancel) {
  auto* edit = Make<TEdit>(10, 50, 80, 0);
  auto* ok = Make<TButton>(10, 10, 80, 25);
  auto* cancel = Make<TButton>(100, 10, 80, 25);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  // With the focus on the edit, neither button handles the key itself, so Enter and Esc have to
  // find the default and cancel buttons through the form.
  form->SetActiveControl(edit);
  script->Key(vk::Return);
  EXPECT_EQ(form->ShowModal(), mrOk);
  form->SetActiveControl(edit);
  script->Key(vk::Escape);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // A focused push button is pressed by Enter even when another one is the default.
  form->SetActiveControl(cancel);
  script->Key(vk::Return);
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(WidgetButtonTest, PressedLookWhileHeldAndFocusRectangle) {
  auto* button = Make<TButton>(10, 10, 80, 25);
  button->SetCaption("&Zastosuj");
  form->Show();
  // A focused (or default) button has a dark outer frame, then the raised border.
  EXPECT_TRUE(button->Focused());
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(cl3DDkShadow));
  EXPECT_EQ(PixelAt(11, 11), ColorToRgb(clBtnHighlight));
  // The press is left without a release so that the held look can be sampled. The dark outer frame
  // stays, and just the border inside it turns from highlight to shadow.
  script->Press(50, 20);
  Run();
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(cl3DDkShadow));
  EXPECT_EQ(PixelAt(11, 11), ColorToRgb(clBtnShadow));
  script->Release(50, 20);
  Run();
  EXPECT_FALSE(button->Pressed());
  EXPECT_TRUE(button->Focused());
  // The dotted focus rectangle four pixels inside.
  EXPECT_EQ(PixelAt(14, 14), ColorToRgb(clBlack));
  EXPECT_EQ(PixelAt(15, 14), ColorToRgb(clBtnFace));
}

TEST_F(WidgetButtonTest, SpeedButtonGroupsAndNeverTakesFocus) {
  auto* edit = Make<TEdit>(10, 100, 80, 0);
  auto* a = Make<TSpeedButton>(10, 10, 40, 25);
  auto* b = Make<TSpeedButton>(60, 10, 40, 25);
  auto* plain = Make<TSpeedButton>(110, 10, 40, 25);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  // One counter serves all three buttons. The four clicks are a, b, b again and plain, so a group
  // button that is already down still fires OnClick, unlike a checked radio button.
  for (TSpeedButton* s : {a, b, plain}) s->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  edit->SetFocus();
  script->Click(20, 20);
  Run();
  EXPECT_TRUE(a->Down());
  script->Click(70, 20);
  Run();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  script->Click(70, 20);  // without AllowAllUp the down button stays down
  script->Click(120, 20);
  Run();
  EXPECT_TRUE(b->Down());
  // With no group index set, this button springs back after its click.
  EXPECT_FALSE(plain->Down());
  EXPECT_EQ(clicks, 4);
  EXPECT_TRUE(edit->Focused());
  // A press that leaves the button before release is no click.
  script->Press(120, 20);
  script->Release(300, 200);
  Run();
  EXPECT_EQ(clicks, 4);
}

}  // namespace
