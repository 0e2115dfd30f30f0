// Typing into the settings panel's edits, stepping its up-downs and clicking its check boxes
// through the scripted event loop: the checks of typed values with their error dialogs, the
// threshold rule in both directions and the input-device rule.

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"

using settingstest::PanelFixture;

namespace {

const std::string kInvalidSecondLine = "\nMusi być wprowadzona wartość numeryczna dodatnia."_w;

// One row of the table below: what is typed into which edit, and what the edit and the dialog
// should then show.
struct TypedCase {
  const char* what;
  // A pointer to member, since the table is built without a form; the test applies it to the form
  // of its own fixture.
  TEdit* TQuendilorovexPanelForm::*edit;
  bool materialMode;   // the material level row is made usable first
  const char* typed;   // UTF-8
  // Null also means that TypeInto gets no answer to give, so the test does not try to close a
  // dialog.
  const char* dialog;  // the expected message (UTF-8), or null for none
  const char* after;   // the edit's text afterwards
};

// Every row runs on a newly built fixture, so the texts restored after a bad entry are the form's
// starting values.
class TypedValueTest : public PanelFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValueTest, LeavingTheEditChecksTheTypedValue) {
  const TypedCase& c = GetParam();
  TEdit* edit = form->*c.edit;
  // As right after construction: the up-down keeps its range of 1..100 until a level
  // handler runs, so the row is made usable without running one.
  if (c.materialMode) edit->SetEnabled(true);
  const std::string before = edit->Text();
  // When a dialog is expected, TypeInto waits 50 before answering it, which gives the watcher
  // timer, set to 5, time to record it first.
  TypeInto(edit, c.typed, c.dialog != nullptr ? "Anuluj" : nullptr);

  if (c.dialog == nullptr) {
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.empty()) << dialogs.front().text;
  } else {
    // An ASSERT, because the lines below index the first dialog and must not run without one.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, Utf8ToCp1250(c.dialog));
    EXPECT_EQ(dialogs[0].caption, "Błąd"_w);
    ASSERT_EQ(dialogs[0].buttons.size(), 1u);
    EXPECT_EQ(dialogs[0].buttons[0], "Anuluj");
    // The answer has to close the dialog as well; one left open would still be the modal form
    // here.
    EXPECT_EQ(Screen->ModalForm(), nullptr);
  }
  // The table is in UTF-8 while the controls hold Cp1250 text, hence the conversion before
  // comparing.
  EXPECT_EQ(edit->Text(), Utf8ToCp1250(c.after)) << "before: " << before;
}

// Two kinds of message are told apart: text that is not made of digits alone, including an empty
// or negative entry, is invalid, while digits outside the range are out of range. 99999999999
// exceeds what 32 bits hold and still has to be reported as out of range with its digits intact.
// In the rows with a dialog the last column is the starting value, such as 30 or 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedValueTest,
    ::testing::Values(
        TypedCase{"blanks are trimmed", &TQuendilorovexPanelForm::EPoziom, false, " 7 ", nullptr,
                  "7"},
        TypedCase{"leading zeros stay", &TQuendilorovexPanelForm::ECzasTreningu, false, "007",
                  nullptr, "007"},
        TypedCase{"letters", &TQuendilorovexPanelForm::ECzasTreningu, false, "abc",
                  "Nieprawidłowa wartość: abc.\nMusi być wprowadzona wartość numeryczna "
                  "dodatnia.",
                  "30"},
        TypedCase{"emptied", &TQuendilorovexPanelForm::EPoziom, false, "",
                  "Nieprawidłowa wartość: .\nMusi być wprowadzona wartość numeryczna dodatnia.",
                  "1"},
        TypedCase{"minus sign", &TQuendilorovexPanelForm::ELiczbaPoprawek, false, "-1",
                  "Nieprawidłowa wartość: -1.\nMusi być wprowadzona wartość numeryczna "
                  "dodatnia.",
                  "2"},
        TypedCase{"above the range", &TQuendilorovexPanelForm::EPoziom, false, "150",
                  "Wartość poza zakresem: 150.\nDopuszczalny zakres to: 1 - 100.", "1"},
        TypedCase{"below the range", &TQuendilorovexPanelForm::ECzasTreningu, false, "4",
                  "Wartość poza zakresem: 4.\nDopuszczalny zakres to: 5 - 60.", "30"},
        TypedCase{"corrections may be 0", &TQuendilorovexPanelForm::ELiczbaPoprawek, false, "0",
                  nullptr, "0"},
        TypedCase{"too long for 32 bits", &TQuendilorovexPanelForm::EPoziom, false, "99999999999",
                  "Wartość poza zakresem: 99999999999.\nDopuszczalny zakres to: 1 - 100.", "1"},
        TypedCase{"upper threshold out of range", &TQuendilorovexPanelForm::EPoziomWyzszy, false,
                  "101", "Wartość poza zakresem: 101.\nDopuszczalny zakres to: 15 - 100.", "80"},
        TypedCase{"lower threshold not a number", &TQuendilorovexPanelForm::EPoziomNizszy, false,
                  "6o",
                  "Nieprawidłowa wartość: 6o.\nMusi być wprowadzona wartość numeryczna "
                  "dodatnia.",
                  "60"},
        TypedCase{"material level 0", &TQuendilorovexPanelForm::EPoziomMaterial, true, "0",
                  "Wartość poza zakresem: 0.\nDopuszczalny zakres to: 1 - 100.", "1"},
        TypedCase{"material level letters", &TQuendilorovexPanelForm::EPoziomMaterial, true, "x",
                  "Nieprawidłowa wartość: x.\nMusi być wprowadzona wartość numeryczna "
                  "dodatnia.",
                  "1"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) {
      // Test names given to gtest may hold only letters, digits and underscores, and must be
      // unique within the suite. Dropping the rest turns "material level 0" into materiallevel0,
      // so new descriptions must differ in more than blanks or punctuation.
      std::string name;
      for (const char* p = info.param.what; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST_F(PanelFixture, RestoredTextIsTheOneTheEditHadWhenItGotTheFocus) {
  // A first valid entry becomes the text the next bad one returns to.
  TypeInto(form->ECzasTreningu, "45");
  // Checked before the bad entry, because 45 is the text that entry should bring back, not the
  // starting 30.
  ASSERT_EQ(form->ECzasTreningu->Text(), "45");
  TypeInto(form->ECzasTreningu, "4x5", "Anuluj");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(form->ECzasTreningu->Text(), "45");
  // Nothing else changed on the way.
  EXPECT_EQ(form->EPoziom->Text(), "1");
  // The up-down follows the typed text and is not moved by the rejected one.
  EXPECT_EQ(form->UDCzasTreningu->Position(), 45);
}

TEST_F(PanelFixture, TypedMaterialLevelIsRememberedForTheChosenCategory) {
  // This only publishes the limits and changes no control; the up-down takes the new maximum when
  // the click below runs the level handler.
  LoadLimits(5);
  ClickOn(form->CkPoziomMaterial);
  kit.RunFor(20);
  TypeInto(form->EPoziomMaterial, "4");
  EXPECT_TRUE(dialogs.empty());
  // EOdpowiednik holds the level remembered for the category chosen at the start, so EZestawy
  // keeps its 1.
  EXPECT_EQ(form->EOdpowiednik->Text(), "4");
  EXPECT_EQ(form->EZestawy->Text(), "1");
  // Once a handler ran, the range follows the material: 5 levels.
  TypeInto(form->EPoziomMaterial, "6", "Anuluj");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, "Wartość poza zakresem: 6.\nDopuszczalny zakres to: 1 - 5."_w);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "4");
  // A rejected value must not reach the remembered level either.
  EXPECT_EQ(form->EOdpowiednik->Text(), "4");
}

// ---------------------------------------------------------------------------------------------
// Thresholds

struct ThresholdState {
  const char* lower;
  const char* upper;
  const char* current;
};

// After the rule has run, the current text spans the values strictly between the thresholds: 55
// and 70 give 56-69. Before that it is the starting 60-80.
void ExpectThresholds(const TQuendilorovexPanelForm& f, const ThresholdState& s) {
  EXPECT_EQ(f.EPoziomNizszy->Text(), s.lower);
  EXPECT_EQ(f.EPoziomWyzszy->Text(), s.upper);
  EXPECT_EQ(f.EPoziomAktualny->Text(), s.current);
}

TEST_F(PanelFixture, TypedUpperThresholdPushesTheLowerOneDown) {
  TypeInto(form->EPoziomWyzszy, "70");
  // The thresholds stay at least 15 apart, and the one just edited wins: 70 - 15 = 55 replaces the
  // lower 60.
  ExpectThresholds(*form, {"55", "70", "56-69"});
  // Far enough above: the lower threshold stays.
  TypeInto(form->EPoziomWyzszy, "090");
  // The gap is now 35, so nothing is pushed. The rule also rewrites the edited text as a number,
  // which turns 090 into 90.
  ExpectThresholds(*form, {"55", "90", "56-89"});
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(PanelFixture, TypedLowerThresholdPushesTheUpperOneUp) {
  TypeInto(form->EPoziomNizszy, "80");
  // The same gap upwards: 80 + 15 = 95.
  ExpectThresholds(*form, {"80", "95", "81-94"});
  TypeInto(form->EPoziomNizszy, "10");
  // Lowering the threshold only widens the gap, so the upper one does not come back to its earlier
  // 80.
  ExpectThresholds(*form, {"10", "95", "11-94"});
  EXPECT_EQ(form->UDPoziomWyzszy->Position(), 95);
}

TEST_F(PanelFixture, SteppingTheLowerThresholdPushesTheUpperOne) {
  // 65 leaves exactly 15 below the upper 80, so nothing moves yet and the next single step has to
  // push.
  TypeInto(form->EPoziomNizszy, "65");
  ExpectThresholds(*form, {"65", "80", "66-79"});
  ClickArrow(form->UDPoziomNizszy, TUDBtnType::btNext);
  kit.RunFor(20);
  ExpectThresholds(*form, {"66", "81", "67-80"});
}

TEST_F(PanelFixture, SteppingTheUpperThresholdPushesTheLowerOne) {
  ExpectThresholds(*form, {"60", "80", "60-80"});
  ClickArrow(form->UDPoziomWyzszy, TUDBtnType::btPrev);
  kit.RunFor(20);
  // The gap is 19, so the lower threshold stays and only the current text is recalculated.
  ExpectThresholds(*form, {"60", "79", "61-78"});
  // Five more steps go from 79 to 74. At 75 the gap is exactly 15 and 60 still holds; at 74 the
  // lower threshold drops to 59.
  for (int i = 0; i < 5; ++i) ClickArrow(form->UDPoziomWyzszy, TUDBtnType::btPrev);
  kit.RunFor(20);
  ExpectThresholds(*form, {"59", "74", "60-73"});
}

TEST_F(PanelFixture, ThresholdRuleReadsAnUncheckedTextAsTheUpDownPosition) {
  // Letters left in the upper edit (its check has not run yet) must not break the rule.
  form->EPoziomWyzszy->SetText("abc");
  // Called directly, since no handler has run for the text set above. The up-down still stands at
  // 80, so 80 replaces the letters and the gap of 20 leaves the lower 60 alone.
  form->KeepGapAboveLower();
  ExpectThresholds(*form, {"60", "80", "61-79"});
}

// ---------------------------------------------------------------------------------------------
// Check boxes

TEST_F(PanelFixture, TheLastCheckedDeviceCannotBeUnchecked) {
  // Keyboard and mouse both start checked, so this first click leaves the mouse as the last
  // device.
  ClickOn(form->CkKlawiatura);
  kit.RunFor(20);
  EXPECT_FALSE(form->CkKlawiatura->Checked());
  EXPECT_TRUE(form->CkMysz->Checked());
  ClickOn(form->CkMysz);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkMysz->Checked());
  // The refused click puts the mouse back and does not switch the keyboard on in its place.
  EXPECT_FALSE(form->CkKlawiatura->Checked());
  // With another device chosen, the mouse can go.
  ClickOn(form->CkEkran);
  // The order matters: the screen box was checked just before, so the mouse is no longer the last
  // device when it is clicked.
  ClickOn(form->CkMysz);
  kit.RunFor(20);
  EXPECT_FALSE(form->CkMysz->Checked());
  EXPECT_TRUE(form->CkEkran->Checked());
  ClickOn(form->CkEkran);
  kit.RunFor(20);
  // The rule is not tied to the mouse; whichever box is the last one checked stays checked.
  EXPECT_TRUE(form->CkEkran->Checked());
}

TEST_F(PanelFixture, ReactionTimeSwitchEnablesItsRow) {
  ClickOn(form->CkCzasReakcji);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkCzasReakcji->Checked());
  EXPECT_TRUE(form->ECzasReakcji->Enabled());
  EXPECT_TRUE(form->UDCzasReakcji->Enabled());
  // The second click checks the way back: the edit and its up-down must be disabled together.
  ClickOn(form->CkCzasReakcji);
  kit.RunFor(20);
  EXPECT_FALSE(form->CkCzasReakcji->Checked());
  EXPECT_FALSE(form->ECzasReakcji->Enabled());
  EXPECT_FALSE(form->UDCzasReakcji->Enabled());
}

TEST_F(PanelFixture, RowsWithoutASwitchShowALabelAndKeepTheSettingOn) {
  // Clicking where the hidden box would be does nothing to it.
  ClickOn(form->LCzasTreningu);
  kit.RunFor(20);
  // The box is hidden but still carries the setting, so it has to stay checked and its edit
  // usable.
  EXPECT_TRUE(form->CkCzasTreningu->Checked());
  EXPECT_TRUE(form->ECzasTreningu->Enabled());
}

}  // namespace
