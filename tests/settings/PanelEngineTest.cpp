// The engine working on the real settings panel: the level limits the material publishes,
// the settings a training reads from the controls, the level it writes back, and the settings
// text captured at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "material/Quendilorovex.h"
#include "platform/Files.h"

using settingstest::PanelFixture;

namespace {

// A material text of `sections` level sections with two four-option tasks each.
std::string Material(int sections) {
  // Section numbers and task numbers are written from 1, while the ids inside the words count from
  // 0, so each word of the material is distinct. Material(1) gives "POZIOM 1" and then two tasks,
  // whose first words are w0_0 and w0_1.
  std::string text;
  for (int level = 0; level < sections; ++level) {
    text += "POZIOM " + std::to_string(level + 1) + "\n";
    for (int k = 0; k < 2; ++k) {
      const std::string id = std::to_string(level) + "_" + std::to_string(k);
      text += std::to_string(k + 1) + ". w" + id + " - a" + id + "; <ca>c" + id + "; b" + id +
              "; d" + id + ";\n";
    }
  }
  return text;
}

// Joins an engine to the form that the base fixture has already built and shown. The engine's
// callbacks capture this object and use its log and form, so the engine must not outlive either of
// them.
class PanelEngineTest : public PanelFixture {
 protected:
  PanelEngineTest() {
    // The folder carries the name of the running test, so two tests of this class do not work in
    // the same one.
    scratch_ = std::filesystem::temp_directory_path() /
               ("settings_engine_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(scratch_);
    platform::SetExecutableFolder(scratch_.string());
    // Nothing here writes none.dat; a test gets its material from Load, which parses generated
    // text out of a stream.
    engine = std::make_unique<CQuendilorovex>((scratch_ / "none.dat").string());
    engine->writeLog = [this](const std::string& text) { log.push_back(text); };
    engine->SetSettingsPanel(form);
    engine->captureSettings = [this] { return CaptureSettingsText(form->Panel_Quendilorovex); };
  }
  ~PanelEngineTest() override {
    // The engine goes first, while the form still exists: the base destructor, which deletes the
    // form, runs only after this body.
    engine.reset();
    platform::SetExecutableFolder("");
    // With an error code, remove_all reports a failed removal through it instead of throwing out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  void Load(int sections) {
    std::istringstream text(Material(sections));
    engine->ParseMaterial(text);
  }

  std::unique_ptr<CQuendilorovex> engine;
  std::vector<std::string> log;

 private:
  std::filesystem::path scratch_;
};

TEST_F(PanelEngineTest, MaterialOfFiveSectionsGivesTheKnownSettingsText) {
  Load(5);
  // Limit 0 counts two levels for a section, so five sections give 2 * 5 = 10; limits 1 and 2
  // count one each and give 5.
  EXPECT_EQ(form->levelLimit[0], 10);
  EXPECT_EQ(form->levelLimit[1], 5);
  EXPECT_EQ(form->levelLimit[2], 5);
  const std::string text = engine->captureSettings();
  EXPECT_EQ(text.size(), CapturedText().size());
  // ParamsToText ends an entry with "; ", so counting semicolons counts entries as long as no
  // value holds one.
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 36);
  // The starting text is 60-80. The threshold rule would turn it into 61-79, so this also shows
  // that loading a material does not run that rule.
  EXPECT_NE(text.find("QuendilorovexEPoziomAktualny=60-80; "), std::string::npos);
}

TEST_F(PanelEngineTest, TrainingReadsThePanelAndWritesTheReachedLevelBack) {
  Load(5);
  // The reaction time row starts switched off; this click enables it before the training reads its
  // 3 minutes.
  ClickOn(form->CkCzasReakcji);
  kit.RunFor(20);
  TypeInto(form->EPoziom, "3");
  engine->SetPropertiesFromForm();
  // The panel shows levels from 1 and the training counts from 0, so a typed 3 is read as 2.
  EXPECT_EQ(engine->props.level, 2);
  EXPECT_EQ(engine->props.trainingMinutes, 30);
  EXPECT_EQ(engine->props.reactionMinutes, 3);
  EXPECT_EQ(engine->props.corrections, 2);
  EXPECT_EQ(engine->props.tempo, 2);
  EXPECT_EQ(engine->props.infoMode, 1);
  EXPECT_EQ(engine->props.exerciseMaterial, 0);
  EXPECT_EQ(engine->props.category, 0);
  EXPECT_EQ(engine->props.keyboard, 1);
  ASSERT_FALSE(log.empty());
  // The log line keeps the panel's counting from 1: Poziom=3 stands for props.level 2.
  EXPECT_EQ(log.back(),
            "Właściwości: Poziom=3;PozMaterial=1;CzasTreningu=30;MaterialCw=0;Kategoria=0;"
            "Analiza=0;"_w);

  // LevelUp moves the 0-based level from 2 to 3, below the limit of 10, and the panel then shows 4
  // in both the edit and its up-down.
  ASSERT_TRUE(engine->props.LevelUp(engine->GetLevelLimit(0)));
  EXPECT_EQ(form->EPoziom->Text(), "4");
  EXPECT_EQ(form->UDPoziom->Position(), 4);
  EXPECT_NE(CapturedText().find("QuendilorovexEPoziom=4; "), std::string::npos);
  EXPECT_NE(CapturedText().find("QuendilorovexUDPoziom=4; "), std::string::npos);
}

TEST_F(PanelEngineTest, MaterialModeAndCategoryReachTheSettings) {
  Load(5);
  // Material mode has to come first, because the category buttons are disabled while the plain
  // level mode is on.
  ClickOn(form->CkPoziomMaterial);
  ClickOn(form->RBZestawy);
  kit.RunFor(20);
  ClickArrow(form->UDPoziomMaterial, TUDBtnType::btNext);
  kit.RunFor(20);
  engine->SetPropertiesFromForm();
  EXPECT_EQ(engine->props.exerciseMaterial, 1);
  EXPECT_EQ(engine->props.category, 1);
  EXPECT_EQ(engine->props.materialLevel, 1);
  // The arrow click took the shown level from 1 to 2, read as 1; one step down makes it 0, shown
  // as 1 again.
  ASSERT_TRUE(engine->props.LevelDown());
  EXPECT_EQ(form->EPoziomMaterial->Text(), "1");
  EXPECT_EQ(form->UDPoziomMaterial->Position(), 1);
}

// Once the material is read, both level up-downs end at its levels, so the typed-value check
// of the level edit names the real range.
TEST_F(PanelEngineTest, LoadedMaterialLimitsTheLevelControls) {
  Load(5);
  EXPECT_EQ(form->UDPoziom->Max(), 10);
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 5);
  // 15 lies inside the range of 1 to 100 that the up-down has at construction, so only the limit
  // taken from the material can reject it.
  TypeInto(form->EPoziom, "15", "Anuluj");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, "Wartość poza zakresem: 15.\nDopuszczalny zakres to: 1 - 10."_w);
  EXPECT_EQ(form->EPoziom->Text(), "1");
  // The upper bound itself is accepted, so the dialog count stays at the one from before.
  TypeInto(form->EPoziom, "10");
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(form->EPoziom->Text(), "10");
}

// A level that reached the panel without the edit's check (the host writing an edit, a stored
// setting) is brought into the material's range when a training reads the settings.
TEST_F(PanelEngineTest, TrainingClampsALevelTheMaterialDoesNotHave) {
  Load(5);
  // The rows cover a level above the limit, one below 1 and one inside the range, and for the
  // material level one above the limit and one exactly on it. For example, 15 is cut to 10, which
  // the training holds as 9.
  const struct {
    bool materialMode;
    const char* shown;
    int level;  // 0-based, as the training uses it
    const char* shownAfter;
  } cases[] = {
      {false, "15", 9, "10"}, {false, "0", 0, "1"}, {false, "7", 6, "7"},
      {true, "9", 4, "5"},    {true, "5", 4, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.materialMode ? "material " : "level ") << c.shown);
    // Both boxes are set explicitly, so a row does not depend on the mode left by the row before
    // it.
    form->CkPoziomMaterial->SetChecked(c.materialMode);
    form->CkPoziom->SetChecked(!c.materialMode);
    TEdit* edit = c.materialMode ? form->EPoziomMaterial : form->EPoziom;
    TUpDown* upDown = c.materialMode ? form->UDPoziomMaterial : form->UDPoziom;
    // Setting the text directly skips the check made on leaving the edit, so a value such as 15 is
    // still there when the training reads it.
    edit->SetText(c.shown);
    engine->SetPropertiesFromForm();
    EXPECT_EQ(c.materialMode ? engine->props.materialLevel : engine->props.level, c.level);
    EXPECT_EQ(edit->Text(), c.shownAfter);
    EXPECT_EQ(upDown->Position(), c.level + 1);
    EXPECT_NE(log.back().find((c.materialMode ? "PozMaterial=" : "Poziom=") +
                              IntToStr(c.level + 1) + ";"),
              std::string::npos)
        << log.back();
  }
}

}  // namespace
