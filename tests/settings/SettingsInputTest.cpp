// Values put into the settings panel from outside it (a command line, a stored settings text):
// a state the therapist made comes back whole, and what the panel would not let the therapist
// do is refused, with the rules that tie controls together checked on a text as a whole.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PanelFixture.h"
#include "settings/SettingsInput.h"

namespace {

using settingstest::PanelFixture;
using Values = std::vector<std::pair<std::string, std::string>>;

// The captured settings text as name/value pairs, as a host reads it back.
Values Pairs(const std::string& text) {
  Values pairs;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("; ", at);
    const std::string entry = text.substr(at, end - at);
    const size_t eq = entry.find('=');
    pairs.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    at = end + 2;
  }
  return pairs;
}

std::vector<std::string> Names(const std::vector<TSettingRefusal>& refusals) {
  std::vector<std::string> names;
  names.reserve(refusals.size());
  for (const TSettingRefusal& refusal : refusals) names.push_back(refusal.name);
  return names;
}

class SettingsInputTest : public PanelFixture {
 protected:
  SettingsInputTest() {
    LoadLimits(5);
    form->ApplyLevelLimits();
  }
  void Set(const std::string& name, const std::string& value) {
    std::string message;
    ASSERT_EQ(SetPanelSetting(*form, name, value, message), TSettingOutcome::Applied)
        << name << "=" << value << ": " << message;
  }
};

TEST_F(SettingsInputTest, AStateTheTherapistMadeComesBackWhole) {
  const std::string defaults = CapturedText();
  // The material mode in the second category at its level 3, other thresholds, another device
  // and kind of error information, a reaction time.
  Set("RBZestawy", "1");
  Set("CkPoziomMaterial", "1");
  Set("UDPoziomMaterial", "3");
  Set("EPoziomWyzszy", "90");
  Set("EPoziomNizszy", "50");
  Set("CkEkran", "1");
  Set("CkKlawiatura", "0");
  Set("CkMysz", "0");
  Set("RBAnaliza", "1");
  Set("CBSzybkosc", "szybkie");
  Set("CkCzasReakcji", "1");
  Set("ECzasReakcji", "4");
  const std::string made = CapturedText();
  EXPECT_NE(made, defaults);
  EXPECT_TRUE(form->EPoziomMaterial->Enabled());
  EXPECT_TRUE(form->ECzasReakcji->Enabled());

  EXPECT_TRUE(RestorePanelSettings(*form, Pairs(defaults)).empty());
  EXPECT_EQ(form->RBOdpowiednik->Checked(), true);
  EXPECT_FALSE(form->EPoziomMaterial->Enabled());
  const std::vector<TSettingRefusal> refused = RestorePanelSettings(*form, Pairs(made));
  EXPECT_TRUE(refused.empty()) << refused.front().name << ": " << refused.front().message;
  EXPECT_EQ(CapturedText(), made);
  EXPECT_TRUE(form->EPoziomMaterial->Enabled());
  EXPECT_FALSE(form->EPoziom->Enabled());
  EXPECT_TRUE(form->ECzasReakcji->Enabled());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(SettingsInputTest, WhatBreaksARuleIsRefusedTogetherAndChangesNothing) {
  const std::string before = CapturedText();
  struct Case {
    Values text;
    std::vector<std::string> refused;
  };
  const Case cases[] = {
      // An edit and its up-down that disagree: one of them was changed by hand.
      {{{"QuendilorovexEPoziom", "3"}, {"QuendilorovexUDPoziom", "5"}},
       {"QuendilorovexEPoziom", "QuendilorovexUDPoziom"}},
      // A level the material does not have, in the up-down alone.
      {{{"UDPoziom", "11"}}, {"UDPoziom"}},
      {{{"CkPoziom", "1"}, {"CkPoziomMaterial", "1"}}, {"CkPoziom", "CkPoziomMaterial"}},
      {{{"CkEkran", "0"}, {"CkKlawiatura", "0"}, {"CkMysz", "0"}, {"CkPanel", "0"}},
       {"CkEkran", "CkKlawiatura", "CkMysz", "CkPanel"}},
      {{{"RBAnaliza", "1"}, {"RBDetekcja", "1"}}, {"RBAnaliza", "RBDetekcja"}},
      {{{"EPoziomNizszy", "70"}, {"EPoziomWyzszy", "80"}}, {"EPoziomNizszy", "EPoziomWyzszy"}},
      {{{"ECzasTreningu", "abc"}, {"UDCzasTreningu", "30"}}, {"ECzasTreningu", "UDCzasTreningu"}},
      {{{"CBInfoPanel", "7"}}, {"CBInfoPanel"}},
      {{{"NoSuchControl", "1"}}, {"NoSuchControl"}},
  };
  for (const Case& c : cases) {
    const std::vector<TSettingRefusal> refused = RestorePanelSettings(*form, c.text);
    EXPECT_EQ(Names(refused), c.refused) << c.text.front().first;
    for (const TSettingRefusal& refusal : refused)
      EXPECT_FALSE(refusal.message.empty()) << refusal.name;
    EXPECT_EQ(CapturedText(), before) << c.text.front().first;
  }
  // The panel's own words, and no dialog: nothing is shown for a value given from outside.
  const std::vector<TSettingRefusal> range = RestorePanelSettings(*form, {{"UDPoziom", "11"}});
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0].message, CBasePanelCont::OutOfRangeText("11", 1, 10));
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(SettingsInputTest, EachKindOfControlTakesWhatTheTherapistCouldGiveIt) {
  struct Case {
    std::string name, value;
    TSettingOutcome outcome;
  };
  const Case cases[] = {
      {"EPoziom", " 7 ", TSettingOutcome::Applied},
      {"EPoziom", "11", TSettingOutcome::Refused},
      {"EPoziomAktualny", "1-99", TSettingOutcome::Refused},  // read-only
      {"UDCzasReakcji", "0", TSettingOutcome::Refused},
      {"UDCzasReakcji", "x", TSettingOutcome::Refused},
      {"CkMysz", "2", TSettingOutcome::Refused},
      {"RBOdpowiednik", "0", TSettingOutcome::Refused},  // the chosen one of its group
      {"RBZestawy", "0", TSettingOutcome::Applied},      // not chosen: nothing to do
      {"CBSzybkosc", "wolne", TSettingOutcome::Applied},
      {"CBSzybkosc", "-1", TSettingOutcome::Refused},
      {"QuendilorovexCkPanel", "1", TSettingOutcome::Applied},
      {"LPoziom", "1", TSettingOutcome::Refused},  // a label holds no setting
      {"Nothing", "1", TSettingOutcome::NoSuchControl},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(SetPanelSetting(*form, c.name, c.value, message), c.outcome)
        << c.name << "=" << c.value;
    EXPECT_EQ(message.empty(), c.outcome == TSettingOutcome::Applied) << c.name << ": " << message;
  }
  EXPECT_EQ(form->EPoziom->Text(), "7");
  EXPECT_TRUE(form->RBOdpowiednik->Checked());
  EXPECT_EQ(form->CBSzybkosc->ItemIndex(), 0);
  EXPECT_TRUE(form->CkPanel->Checked());
  // A click the panel takes back is refused: the last device, the level mode in use.
  Set("CkKlawiatura", "0");
  Set("CkPanel", "0");
  std::string message;
  EXPECT_EQ(SetPanelSetting(*form, "CkMysz", "0", message), TSettingOutcome::Refused);
  EXPECT_TRUE(form->CkMysz->Checked());
  EXPECT_EQ(SetPanelSetting(*form, "CkPoziom", "0", message), TSettingOutcome::Refused);
  EXPECT_TRUE(form->CkPoziom->Checked());
  // An up-down's own rule runs: the lower threshold pushed up pushes the upper one.
  Set("UDPoziomNizszy", "75");
  EXPECT_EQ(form->EPoziomWyzszy->Text(), "90");
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace
