// The start level of the settings panel: the two level modes, the two material categories with
// their remembered levels, the level limits the material publishes and their clamping.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "PanelFixture.h"

using settingstest::PanelFixture;

namespace {

// Which of the level controls can be used.
struct Usable {
  bool levelRow;     // EPoziom, UDPoziom
  bool materialRow;  // EPoziomMaterial, UDPoziomMaterial, RBOdpowiednik, RBZestawy
};

void ExpectUsable(const TQuendilorovexPanelForm& f, Usable u) {
  EXPECT_EQ(f.EPoziom->Enabled(), u.levelRow);
  EXPECT_EQ(f.UDPoziom->Enabled(), u.levelRow);
  for (const TControl* c : std::initializer_list<const TControl*>{
           f.EPoziomMaterial, f.UDPoziomMaterial, f.RBOdpowiednik, f.RBZestawy})
    EXPECT_EQ(c->Enabled(), u.materialRow) << c->Name();
}

TEST_F(PanelFixture, ClickingTheMaterialLevelBoxSwitchesToMaterialMode) {
  LoadLimits(5);
  ClickOn(form->CkPoziomMaterial);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkPoziomMaterial->Checked());
  EXPECT_FALSE(form->CkPoziom->Checked());
  ExpectUsable(*form, {false, true});
  EXPECT_EQ(form->UDPoziom->Max(), 10);
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 5);
  // The handlers stay attached: clicking the level box switches back.
  ClickOn(form->CkPoziom);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkPoziom->Checked());
  EXPECT_FALSE(form->CkPoziomMaterial->Checked());
  ExpectUsable(*form, {true, false});
}

TEST_F(PanelFixture, ClickingTheCheckedBoxKeepsItChecked) {
  LoadLimits(5);
  const std::string before = CapturedText();
  ClickOn(form->CkPoziom);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkPoziom->Checked());
  ExpectUsable(*form, {true, false});
  EXPECT_EQ(CapturedText(), before);

  ClickOn(form->CkPoziomMaterial);
  ClickOn(form->CkPoziomMaterial);
  kit.RunFor(20);
  EXPECT_TRUE(form->CkPoziomMaterial->Checked());
  EXPECT_FALSE(form->CkPoziom->Checked());
  ExpectUsable(*form, {false, true});
}

TEST_F(PanelFixture, PressingTheLevelUpDownFollowsTheLimitAndRemembersTheLevel) {
  LoadLimits(5);
  ClickArrow(form->UDPoziom, TUDBtnType::btNext);
  kit.RunFor(20);
  EXPECT_EQ(form->UDPoziom->Max(), 10);
  EXPECT_EQ(form->EPoziom->Text(), "2");
  EXPECT_EQ(form->EZbiorczy->Text(), "2");
  for (int i = 0; i < 12; ++i) ClickArrow(form->UDPoziom, TUDBtnType::btNext);
  kit.RunFor(20);
  EXPECT_EQ(form->EPoziom->Text(), "10");
  EXPECT_EQ(form->UDPoziom->Position(), 10);
}

TEST_F(PanelFixture, EachCategoryShowsItsRememberedLevel) {
  // Fewer "zestawy" levels than "wybór odpowiednika" ones, so the clamp shows.
  LoadLimits(5);
  form->SetLevelLimit(2, 3);
  ClickOn(form->CkPoziomMaterial);
  kit.RunFor(20);
  TypeInto(form->EPoziomMaterial, "4");
  ASSERT_EQ(form->EOdpowiednik->Text(), "4");

  // Choosing "zestawy" first limits the shown level to that category's 3 levels, then shows
  // the level remembered for it.
  ClickOn(form->RBZestawy);
  kit.RunFor(20);
  EXPECT_TRUE(form->RBZestawy->Checked());
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 3);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "1");
  EXPECT_EQ(form->EOdpowiednik->Text(), "4");

  ClickArrow(form->UDPoziomMaterial, TUDBtnType::btNext);
  kit.RunFor(20);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "2");
  EXPECT_EQ(form->EZestawy->Text(), "2");

  ClickOn(form->RBOdpowiednik);
  kit.RunFor(20);
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 5);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "4");
  ClickOn(form->RBZestawy);
  kit.RunFor(20);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "2");
}

TEST_F(PanelFixture, ClampLevelsBringsShownLevelsUnderTheLimits) {
  LoadLimits(4);
  form->EPoziom->SetText("50");
  form->EPoziomMaterial->SetText("7");
  form->ClampLevels();
  EXPECT_EQ(form->UDPoziom->Max(), 8);
  EXPECT_EQ(form->EPoziom->Text(), "8");
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 4);
  EXPECT_EQ(form->EPoziomMaterial->Text(), "4");
  EXPECT_EQ(form->UDPoziomMaterial->Position(), 4);
  // Levels under the limits stay as they are.
  form->EPoziom->SetText("3");
  form->ClampLevels();
  EXPECT_EQ(form->EPoziom->Text(), "3");
}

TEST_F(PanelFixture, SetLevelLimitIgnoresIndicesOutsideItsThree) {
  LoadLimits(5);
  for (int index : {3, -1, 100, -2147483647 - 1}) form->SetLevelLimit(index, 7);
  EXPECT_EQ(form->levelLimit[0], 10);
  EXPECT_EQ(form->levelLimit[1], 5);
  EXPECT_EQ(form->levelLimit[2], 5);
  EXPECT_EQ(form->LevelLimit(3), 0);
  // The limits touch no control.
  EXPECT_EQ(form->UDPoziom->Max(), 100);
  EXPECT_NE(CapturedText().find("QuendilorovexUDPoziom=1; "), std::string::npos);
}

TEST_F(PanelFixture, StoredLevelStaysWithinTheCategoryLimit) {
  LoadLimits(5);
  form->SetLevelLimit(2, 3);
  ClickOn(form->CkPoziomMaterial);
  ClickOn(form->RBZestawy);
  kit.RunFor(20);
  form->StoreLevel(9);
  EXPECT_EQ(form->EZestawy->Text(), "3");
  ClickOn(form->RBOdpowiednik);
  kit.RunFor(20);
  form->StoreLevel(9);
  EXPECT_EQ(form->EOdpowiednik->Text(), "5");
}

}  // namespace
