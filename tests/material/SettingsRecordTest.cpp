// The settings record: its defaults, what SetPropertiesFromForm reads from the settings
// panel's controls, its error handling and its log line.

#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "ui/SysUtils.h"

namespace {

using enginetest::EngineTest;

// Checks how the engine turns the settings panel's controls into its settings record. Apart from
// the defaults test, the tests arrange the fake panel's edits, items and checks, call
// SetPropertiesFromForm and look at three results: engine->props, the log lines and window.errors.
// A complete read leaves one log line and no error. A failed number conversion leaves no log line,
// and the field decides whether the user sees a message or the caller gets an exception.
TEST(SettingsRecord, StartsWithTheDefaults) {
  const CProperties p;
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.trainingMinutes, 30);
  EXPECT_EQ(p.reactionMinutes, 5);
  EXPECT_EQ(p.corrections, 2);
  EXPECT_EQ(p.minTasks, 3);
  EXPECT_EQ(p.lowerPercent, 60);
  EXPECT_EQ(p.upperPercent, 80);
  EXPECT_EQ(p.keyboard, 1);
  EXPECT_EQ(p.controlBar, 0);
  EXPECT_EQ(p.mouse, 1);
  EXPECT_EQ(p.touchScreen, 0);
  EXPECT_EQ(p.errorAnalysis, 0);
  EXPECT_EQ(p.errorDetection, 1);
  EXPECT_EQ(p.visualFeedback, 1);
  EXPECT_EQ(p.soundFeedback, 0);
  EXPECT_EQ(p.levelChangeInfo, 0);
  EXPECT_EQ(p.infoMode, 1);
  EXPECT_EQ(p.tempo, 1);
  EXPECT_EQ(p.exerciseMaterial, 0);
  EXPECT_EQ(p.category, 0);
  EXPECT_EQ(p.materialLevel, 1);
}

// The level and the material level are typed from 1 but stored from 0, so "1" becomes 0 and "2"
// becomes 1. The log line shows them as typed.
TEST_F(EngineTest, ReadsThePanelAndLogsTheMainSettings) {
  panel.edits["EPoziom"] = "1";
  panel.edits["ECzasReakcji"] = "3";
  panel.edits["ELiczbaPoprawek"] = "1";
  panel.edits["EPoziomWyzszy"] = "90";
  panel.edits["EPoziomNizszy"] = "40";
  panel.edits["EPoziomMaterial"] = "2";
  // The two lists are stored differently: tempo is the chosen index plus one, so 2 gives 3, while
  // infoMode is the index itself, so 2 stays 2.
  panel.items["CBSzybkosc"] = 2;
  panel.items["CBInfoPanel"] = 2;
  panel.checks["CkPanel"] = true;
  panel.checks["CkInformacjaSluchowa"] = true;
  panel.checks["CkInformacjaWzrokowa"] = false;
  panel.checks["CkInformacjaZmianyPoziomu"] = true;
  panel.checks["CkKlawiatura"] = false;
  engine->SetPropertiesFromForm();
  const CProperties& p = engine->props;
  EXPECT_EQ(p.level, 0);
  EXPECT_EQ(p.trainingMinutes, 30);
  EXPECT_EQ(p.reactionMinutes, 3);
  EXPECT_EQ(p.corrections, 1);
  EXPECT_EQ(p.minTasks, 3);  // this panel has no EMinLiczbaZadan
  EXPECT_EQ(p.upperPercent, 90);
  EXPECT_EQ(p.lowerPercent, 40);
  EXPECT_EQ(p.tempo, 3);
  EXPECT_EQ(p.infoMode, 2);
  EXPECT_EQ(p.materialLevel, 1);
  EXPECT_EQ(p.keyboard, 0);
  EXPECT_EQ(p.controlBar, 1);
  EXPECT_EQ(p.visualFeedback, 0);
  EXPECT_EQ(p.soundFeedback, 1);
  EXPECT_EQ(p.levelChangeInfo, 1);
  EXPECT_EQ(p.errorDetection, 1);
  ASSERT_EQ(log.size(), 1u);
  // Comparing the whole line pins the order of the items and the semicolon after each one, the
  // last included.
  EXPECT_EQ(log[0],
            "Właściwości: Poziom=1;PozMaterial=2;CzasTreningu=30;MaterialCw=0;Kategoria=0;"
            "Analiza=0;"_w);
  EXPECT_TRUE(window.errors.empty());
}

TEST_F(EngineTest, SettingsRecordFollowsTheSwitches) {
  struct Case {
    const char* what;
    // The record is passed in as well, so a case can preset a field that the read must leave
    // alone.
    std::function<void(enginetest::FakePanel&, CProperties&)> arrange;
    std::function<void(const CProperties&)> check;
    const char* logItem;  // expected somewhere in the log line
  };
  const Case cases[] = {
      {"training time switched off",
       [](auto& panel, auto&) {
         panel.checks["CkCzasTreningu"] = false;
         // The entry of 45 is there to be ignored: with the box unchecked the record gets the
         // fixed 1380 instead.
         panel.edits["ECzasTreningu"] = "45";
       },
       [](const CProperties& p) { EXPECT_EQ(p.trainingMinutes, 1380); }, "CzasTreningu=1380;"},
      {"reaction time and corrections switched off",
       [](auto& panel, auto&) {
         // The off values differ: the reaction time becomes 1380, the corrections 0. The training
         // time logged as 30 shows that its own switch is independent of these two.
         panel.checks["CkCzasReakcji"] = false;
         panel.checks["CkLiczbaPoprawek"] = false;
       },
       [](const CProperties& p) {
         EXPECT_EQ(p.reactionMinutes, 1380);
         EXPECT_EQ(p.corrections, 0);
       },
       "CzasTreningu=30;"},
      {"touch screen forces the mouse on",
       [](auto& panel, auto&) {
         panel.checks["CkEkran"] = true;
         panel.checks["CkMysz"] = false;
       },
       [](const CProperties& p) {
         EXPECT_EQ(p.mouse, 1);
         EXPECT_EQ(p.touchScreen, 1);
       },
       "Poziom=2;"},
      {"no category chosen keeps the previous one",
       [](auto& panel, auto& props) {
         panel.checks["RBOdpowiednik"] = false;
         panel.checks["RBZestawy"] = false;
         // The preset 1 differs from the default 0, so a read that reset the category would be
         // noticed.
         props.category = 1;
       },
       [](const CProperties& p) { EXPECT_EQ(p.category, 1); }, "Kategoria=1;"},
      {"exercise material with four pairs",
       [](auto& panel, auto&) {
         panel.checks["CkPoziomMaterial"] = true;
         panel.checks["RBOdpowiednik"] = false;
         panel.checks["RBZestawy"] = true;
       },
       [](const CProperties& p) {
         EXPECT_EQ(p.exerciseMaterial, 1);
         EXPECT_EQ(p.category, 1);
       },
       "MaterialCw=1;Kategoria=1;"},
      {"analysis of errors",
       [](auto& panel, auto&) {
         panel.checks["RBAnaliza"] = true;
         panel.checks["RBDetekcja"] = false;
       },
       [](const CProperties& p) {
         EXPECT_EQ(p.errorAnalysis, 1);
         EXPECT_EQ(p.errorDetection, 0);
       },
       "Analiza=1;"},
      {"a panel with the minimum tasks row",
       [](auto& panel, auto&) { panel.edits["EMinLiczbaZadan"] = "7"; },
       [](const CProperties& p) { EXPECT_EQ(p.minTasks, 7); }, "Poziom=2;"},
      {"a tempo list with nothing chosen gives the slow tempo, never 0",
       [](auto& panel, auto&) { panel.items["CBSzybkosc"] = -1; },
       [](const CProperties& p) { EXPECT_EQ(p.tempo, 1); }, "Poziom=2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Panel, record and log all start afresh for each case, so no value left by an earlier case
    // can satisfy a later check. The case's own changes come last, just before the read.
    panel = enginetest::FakePanel();
    engine->props = CProperties();
    engine->SetSettingsPanel(&panel);
    log.clear();
    c.arrange(panel, engine->props);
    engine->SetPropertiesFromForm();
    c.check(engine->props);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(c.logItem), std::string::npos) << log[0];
  }
}

TEST_F(EngineTest, NonNumericEntryStopsReadingWithAMessageAndNoLogLine) {
  // Both presets differ from the defaults 5 and 80, which tells a field left untouched from one
  // put back to its default.
  engine->props.reactionMinutes = 9;
  engine->props.upperPercent = 70;
  panel.edits["EPoziom"] = "4";
  panel.edits["ECzasTreningu"] = "20";
  panel.edits["ECzasReakcji"] = "abc";
  engine->SetPropertiesFromForm();
  EXPECT_EQ(window.errors,
            std::vector<std::string>{"Quendilorovex - Błąd w funkcji SetPropertiesFromForm()."_w});
  // Fields are stored one by one and nothing is rolled back: the level and training time read
  // before "abc" keep their new values, while the reaction time and the upper percentage keep
  // their old ones.
  EXPECT_EQ(engine->props.level, 3);
  EXPECT_EQ(engine->props.trainingMinutes, 20);
  EXPECT_EQ(engine->props.reactionMinutes, 9);
  EXPECT_EQ(engine->props.upperPercent, 70);
  EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, NonNumericMaterialLevelReachesTheCaller) {
  panel.edits["EPoziomMaterial"] = "x";
  // Unlike the reaction time, a bad material level is not turned into a message. The exception
  // leaves the function before anything is logged, so callers must be ready for it.
  EXPECT_THROW(engine->SetPropertiesFromForm(), EConvertError);
  EXPECT_TRUE(window.errors.empty());
  EXPECT_TRUE(log.empty());
}

}  // namespace
