// A stored training and its settings in readable Polish, from a settings text captured off the
// module's real settings panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TaskSet.h"
#include "base/Cp1250.h"
#include "settings/Controlvalues.h"
#include "settings/Panelcont.h"
#include "support/TestKit.h"
#include "ui/CheckBox.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "views/ReadableRecord.h"

namespace {

// The settings text of the module's panel, as the module hands it over at the end of a
// training, in UTF-8 as the store keeps it. `change` may set controls first.
template <class Change>
std::string CapturedProps(Change change) {
  // The toolkit is created before the owner and the form and, as a local, outlives the form, which
  // is deleted further down before the function returns.
  testkit::ScriptedToolkit kit(1024, 768);
  auto* owner = new TComponent(Application);
  auto* form = new TQuendilorovexPanelForm(owner);
  // The caller's changes go in before the capture, so the text shows them together with the values
  // the panel was built with.
  change(*form);
  // The panel's text comes out in code page 1250 and is converted here, so Polish letters compare
  // equal to the UTF-8 literals in the tests. It has to be captured while the form still exists.
  std::string props = Cp1250ToUtf8(CaptureSettingsText(form->Panel_Quendilorovex));
  delete form;
  return props;
}

// Matches a whole line exactly; a line that merely contains the wanted text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Only the level, the sound feedback and the touch screen are set here. The other expected lines,
// such as 30 minutes of training and the 80 % and 60 % thresholds, come from the panel's built-in
// values, so changing a default on the panel changes this list too.
TEST(ReadableSettings, PanelAsBuiltReadsAsTheTherapistSetIt) {
  const std::string props = CapturedProps([](TQuendilorovexPanelForm& f) {
    f.EPoziom->SetText("4");
    f.CkInformacjaSluchowa->SetChecked(true);
    f.CkEkran->SetChecked(true);
  });
  // Checks the raw text first and stops if the level is not in it, so that a failed capture is not
  // mistaken for a fault in the readable form. Entries have the shape name=value followed by a
  // semicolon and a space.
  ASSERT_NE(props.find("QuendilorovexEPoziom=4; "), std::string::npos) << props;
  const std::vector<std::string> expected = {
      "Poziom trudności: 4",
      "Czas treningu: 30 min",
      "Czas reakcji: bez ograniczeń",
      "Liczba poprawień: 2",
      "Informacja na pasku kontrolnym: poziom",
      "Tempo zadania: normalne",
      "Progi poziomu trudności: wyższy 80 %, niższy 60 %",
      "Urządzenia peryferyjne: klawiatura, mysz, ekran dotykowy",
      "Informacja zwrotna o wykonaniu: wzrokowa, słuchowa",
      "Informacja o błędzie: detekcja",
  };
  // Comparing the whole vector fixes the order and number of lines as well as their wording.
  EXPECT_EQ(ReadableSettings(props), expected);
}

// Switches that change which rows appear: with the material level on and the difficulty level off,
// the material row takes first place and the difficulty row disappears.
TEST(ReadableSettings, MaterialLevelAndSwitchedRows) {
  const std::string props = CapturedProps([](TQuendilorovexPanelForm& f) {
    f.CkPoziomMaterial->SetChecked(true);
    f.CkPoziom->SetChecked(false);
    f.RBZestawy->SetChecked(true);
    f.EPoziomMaterial->SetText("3");
    // No text is set for the reaction time, so the expected 3 min is the value the panel was built
    // with. With this box left alone, the previous test reads "bez ograniczeń".
    f.CkCzasReakcji->SetChecked(true);
    f.RBAnaliza->SetChecked(true);
    // Visual feedback is on as built. Clearing it leaves no kind of feedback selected, and the row
    // must then say "brak" instead of vanishing.
    f.CkInformacjaWzrokowa->SetChecked(false);
  });
  const auto lines = ReadableSettings(props);
  EXPECT_EQ(lines.front(), "Poziom materiału: 3 (zestawy)");
  EXPECT_TRUE(Contains(lines, "Czas reakcji: 3 min"));
  EXPECT_TRUE(Contains(lines, "Informacja o błędzie: analiza"));
  EXPECT_TRUE(Contains(lines, "Informacja zwrotna o wykonaniu: brak"));
  // No line may show a raw control name, and the switched-off difficulty level must not turn up
  // anywhere in the list.
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("Quendilorovex"), std::string::npos) << line;
    EXPECT_EQ(line.find("Poziom trudności:"), std::string::npos) << line;
  }
}

// Texts that are not this panel's: nothing is lost, nothing breaks.
TEST(ReadableSettings, UnknownAndDamagedTexts) {
  struct Case {
    std::string props;
    std::vector<std::string> lines;
  };
  // Empty text and bare separators give no lines. An unknown name is shown as it stands, a piece
  // without an equals sign belongs to the value before it (Opis becomes "a; b"), and an entry
  // without a name is dropped. A cleared check box overrides the 30 beside it, the last separator
  // may be absent, and UDPoziom is understood without the module's prefix.
  const std::vector<Case> cases = {
      {"", {}},
      {"; ; ", {}},
      {"QuendilorovexEPoziom=7; ", {"Poziom trudności: 7"}},
      {"InnyModulEKolor=zielony; Opis=a; b; ", {"InnyModulEKolor: zielony", "Opis: a; b"}},
      {"QuendilorovexCkCzasTreningu=0; QuendilorovexECzasTreningu=30",
       {"Czas treningu: bez ograniczeń"}},
      {"=bez nazwy; UDPoziom=5; ", {"Poziom trudności: 5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableSettings(c.props), c.lines) << c.props;
}

TEST(ReadableTraining, EveryFieldInPolish) {
  testkit::ScriptedToolkit kit;
  StoredTraining t;
  t.patient = 17;
  t.visit = 3;
  t.startStamp = EncodeDate(2026, 12, 18) + EncodeTime(10, 0, 5, 0);
  t.workTime = EncodeTime(0, 5, 7, 0);
  t.pauseTime = EncodeTime(0, 0, 40, 0);
  t.levelStart = 2;
  t.levelStop = 5;
  t.correct = 17;
  t.incorrect = 3;
  t.total = 20;
  t.timeExceeded = 1;
  t.pauses = 1;
  t.retries = 4;
  t.score = 72.5f;
  t.reactionMin = 1.0f;
  t.reactionMax = 9.0f;
  t.reactionAvg = 3.25f;
  t.percent = 99.0;
  t.moduleName = "yvk_Quendilorovex";
  t.category = "pairs";
  t.setKind = "parallel";
  t.setFile = "yvk_Quendilorovex.dat";
  t.setDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  const std::vector<std::string> expected = {
      "Początek treningu: 2026-12-18 10:00:05",
      "Pacjent: 17",
      "Wizyta: 3",
      "Kategoria zadań: Cztery pary: wyrażenie i odpowiedź",
      "Zestaw zadań: równoległy",
      "Skrót materiału: 0123456789abcdef",
      "Poziom początkowy: 2",
      "Poziom końcowy: 5",
      "Liczba zadań: 20",
      "Odpowiedzi poprawne: 17",
      "Odpowiedzi błędne: 3",
      "Przekroczenia czasu odpowiedzi: 1",
      "Odsetek poprawnych odpowiedzi: 85 %",
      "Wynik (od -100 do 100): 72,5",
      "Liczba poprawek: 4",
      "Czas pracy: 0:05:07",
      "Czas przerw: 0:00:40",
      "Liczba przerw: 1",
      "Najkrótszy czas reakcji: 1,0 s",
      "Średni czas reakcji: 3,3 s",
      "Najdłuższy czas reakcji: 9,0 s",
      "Liczba powtórzeń prezentacji dźwiękowej: 0",
      "Minimalna liczba zadań osiągnięta: tak",
      "Przerwany przez użytkownika: nie",
      "Moduł: yvk_Quendilorovex",
  };
  EXPECT_EQ(ReadableTraining(t), expected);
  EXPECT_EQ(TrainingDateText(t), "2026-12-18 10:00");
  EXPECT_EQ(TrainingLevelsText(t), "2 → 5");
  EXPECT_EQ(TrainingAnswersText(t), "17 / 3 / 1");
}

// A training closed before its first task keeps the record's reset values, which mean nothing
// to the therapist.
TEST(ReadableTraining, TrainingWithoutTasks) {
  testkit::ScriptedToolkit kit;
  StoredTraining t;
  t.levelStart = 100;
  t.reactionMin = 60.0f;
  t.userBreak = true;
  const auto lines = ReadableTraining(t);
  EXPECT_TRUE(Contains(lines, "Poziom: brak zadań"));
  EXPECT_TRUE(Contains(lines, "Najkrótszy czas reakcji: –"));
  EXPECT_TRUE(Contains(lines, "Odsetek poprawnych odpowiedzi: –"));
  // Stored before the category and the set were kept: said so, not guessed.
  EXPECT_TRUE(Contains(lines, "Kategoria zadań: —"));
  EXPECT_TRUE(Contains(lines, "Zestaw zadań: —"));
  EXPECT_TRUE(Contains(lines, "Przerwany przez użytkownika: tak"));
  EXPECT_EQ(TrainingLevelsText(t), "–");
  EXPECT_EQ(TrainingReactionText(t), "–");
}

TEST(PercentBand, BandEdgesOfTheShareOfRightAnswers) {
  EXPECT_EQ(PercentBand(100.0), TPercentBand::pbGood);
  EXPECT_EQ(PercentBand(80.0), TPercentBand::pbGood);
  EXPECT_EQ(PercentBand(79.99), TPercentBand::pbFair);
  EXPECT_EQ(PercentBand(50.0), TPercentBand::pbFair);
  EXPECT_EQ(PercentBand(49.9), TPercentBand::pbPoor);
  EXPECT_EQ(PercentBand(0.0), TPercentBand::pbPoor);
}

// The share is the right answers among all answered, never the record's minimum-tasks flag
// (99 or 0) nor the score: 1 of 7 is 14 %, 2 of 2 is 100 % whatever the flag says, and 3 of 4
// right is 75 % although its score is 43,5.
TEST(TrainingPercent, RightAnswersOfAllAnswered) {
  struct Case {
    int correct, incorrect, timeExceeded;
    double flag;
    float score;
    const char* text;
  };
  const Case cases[] = {
      {1, 6, 0, 99.0, -71.4f, "14 %"}, {2, 0, 0, 0.0, 100.0f, "100 %"},
      {3, 1, 1, 99.0, 43.5f, "75 %"},  {0, 5, 5, 99.0, -55.6f, "0 %"},
      {0, 0, 0, 99.0, 0.0f, "–"},
  };
  for (const Case& c : cases) {
    StoredTraining t;
    t.correct = c.correct;
    t.incorrect = c.incorrect;
    t.total = c.correct + c.incorrect;
    t.timeExceeded = c.timeExceeded;
    t.percent = c.flag;
    t.score = c.score;
    EXPECT_EQ(TrainingPercentText(t), c.text) << c.correct << "/" << c.incorrect;
  }
}

// The category from the settings a training ran with and its levels, and the level it reached
// on its category's own scale, for a material of 10 levels.
TEST(TrainingCategory, FromTheSettingsAndTheLevels) {
  const std::string collective = "QuendilorovexCkPoziomMaterial=0; QuendilorovexEPoziom=4; ";
  const std::string exercisePairs =
      "QuendilorovexCkPoziomMaterial=1; QuendilorovexRBOdpowiednik=0; QuendilorovexRBZestawy=1; ";
  const std::string exerciseOptions =
      "QuendilorovexCkPoziomMaterial=1; QuendilorovexRBOdpowiednik=1; QuendilorovexRBZestawy=0; ";
  struct Case {
    std::string props;
    int levelStart, levelStop, total, levels;
    std::string category;
    std::string reachedCategory;
    int reachedLevel;
  };
  const Case cases[] = {
      {collective, 4, 6, 12, 10, "options", "options", 6},
      {collective, 12, 14, 12, 10, "pairs", "pairs", 4},
      {collective, 9, 12, 20, 10, "both", "pairs", 2},
      {collective, 11, 10, 20, 10, "both", "options", 10},
      // No task: the level it was set to start from; it reached nothing.
      {collective, 100, 0, 0, 10, "options", "", -1},
      // Exercise material: the buttons decide, the levels are the category's own.
      {exercisePairs, 3, 4, 8, 10, "pairs", "pairs", 4},
      {exerciseOptions, 3, 4, 8, 10, "options", "options", 4},
      // Not to be told: no settings, or the number of levels unknown.
      {"", 3, 4, 8, 10, "", "", 4},
      {collective, 3, 4, 8, 0, "", "", 4},
  };
  for (const Case& c : cases) {
    StoredTraining t;
    t.propsText = c.props;
    t.levelStart = c.levelStart;
    t.levelStop = c.levelStop;
    t.total = c.total;
    t.materialLevels = c.levels;
    t.category = TrainingCategory(c.props, c.levelStart, c.levelStop, c.total, c.levels);
    EXPECT_EQ(t.category, c.category) << c.props << " " << c.levelStart << "-" << c.levelStop;
    const std::optional<TLevelReached> reached = LevelReached(t);
    if (c.reachedLevel < 0) {
      EXPECT_FALSE(reached.has_value());
      continue;
    }
    ASSERT_TRUE(reached.has_value());
    EXPECT_EQ(reached->category, c.reachedCategory) << c.levelStart << "-" << c.levelStop;
    EXPECT_EQ(reached->level, c.reachedLevel) << c.levelStart << "-" << c.levelStop;
  }
}

}  // namespace
