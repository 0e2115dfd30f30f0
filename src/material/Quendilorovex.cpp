#include "material/Quendilorovex.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/Cp1250.h"
#include "log/Log.h"
#include "material/MaterialText.h"
#include "material/SettingsPanelLink.h"
#include "material/TrainingWindowLink.h"
#include "ui/SysUtils.h"

namespace {

// The generator's values run 0..32767: a level's tasks past this count can never be drawn.
constexpr int32_t kReachableTasks = CRandom::kMax + 1;

// The day log says only that the loading failed; whoever starts the program learns on its
// error output which file and what is wrong with it.
void ReportLoadFailure(const std::string& text) {
  std::fprintf(stderr, "%s: %s.\n", kLogStem, EscapeControls(text).c_str());
}

}  // namespace

CQuendilorovex::CQuendilorovex() : CQuendilorovex(ArchivePath()) {}

CQuendilorovex::CQuendilorovex(const std::string& archivePath) : archive(archivePath) {
  writeLog = [](const std::string& text) { WriteLog(kLogStem, text); };
  ResetResults();
  CreateLogFolders(kLogStem);
  PurgeOldLogs(kLogStem);
}

void CQuendilorovex::SetSettingsPanel(CSettingsPanelLink* panel) {
  panel_ = panel;
  props.panel = panel;
}

void CQuendilorovex::Log(const std::string& text) const {
  if (writeLog) writeLog(text);
}

// ---------------------------------------------------------------------------------------------
// Material

bool CQuendilorovex::LoadMaterial() {
  if (archive.FindEntry(kMaterialEntry) < 0) {
    Log("Wystąpił błąd przy ładowaniu zasobów."_w);
    if (archive.status != 0) {
      ReportLoadFailure("cannot open the archive " + archive.path + ": " + archive.error);
    } else if (archive.fileSize == 0) {
      ReportLoadFailure("the archive " + archive.path + " is an empty file");
    } else {
      ReportLoadFailure("the archive " + archive.path + " has no entry " + kMaterialEntry +
                        (archive.directoryComplete ? "" : " (its directory is damaged)"));
    }
    return false;
  }
  Log("Rozpoczęcie ładowania zasobów."_w);
  try {
    memistream text(archive, kMaterialEntry, false);
    ParseMaterial(text.stream);
  } catch (const std::exception&) {
    // What was stored before the error stays in the bank.
    Log("Wystąpił błąd przy ładowaniu zasobów."_w);
    ReportLoadFailure(std::string("the material text ") + kMaterialEntry + " in " + archive.path +
                      " could not be read");
    return false;
  }
  // A text without a single task (empty, or with no level line above its tasks) would let
  // every training show only its instruction and end: that is a failed load, not a success.
  if (!HasAnyTask()) {
    Log("Wystąpił błąd przy ładowaniu zasobów."_w);
    const int index = archive.FindEntry(kMaterialEntry);
    ReportLoadFailure(std::string("the material text ") + kMaterialEntry + " in " + archive.path +
                      (archive.AvailableBytes(index) == 0
                           ? " is empty or lies outside the file"
                           : " holds no task (no \"POZIOM\" line above a task line)"));
    return false;
  }
  LoadOptionKinds();
  Log("Ładowanie zasobów zakończone pomyślnie."_w);
  return true;
}

void CQuendilorovex::LoadOptionKinds() {
  if (archive.FindEntry(kKindsEntry) < 0) return;
  try {
    memistream kinds(archive, kKindsEntry, false);
    ApplyOptionKinds(kinds.stream, bank);
  } catch (const std::exception&) {
    // The kinds are extra knowledge about the tasks, not needed to train on them: an entry that
    // cannot be read leaves the kinds the material text gave, and the loading succeeds.
  }
}

bool CQuendilorovex::HasAnyTask() const {
  for (int32_t level = 0; level < bank.LevelCount(); ++level) {
    if (bank.TaskCount(level) > 0) return true;
  }
  return false;
}

void CQuendilorovex::ParseMaterial(std::istream& text) {
  int32_t current = bank.LevelCount() - 1;
  int32_t count = bank.LevelCount();
  std::string line;
  CZestaw task;
  while (ReadMaterialLine(text, line)) {
    switch (ParseMaterialLine(line, task)) {
      case MaterialLineKind::Level:
        ++current;
        ++count;
        levelLimit[0] = 2 * count;
        levelLimit[1] = count;
        levelLimit[2] = count;
        if (panel_ != nullptr) {
          panel_->SetLevelLimit(0, 2 * count);
          panel_->SetLevelLimit(1, count);
          panel_->SetLevelLimit(2, count);
        }
        bank.AddLevel(CPoziom{});
        break;
      case MaterialLineKind::Ignored:
        break;
      case MaterialLineKind::Task:
        // Task lines above the first level line belong to no level: AddTask refuses them.
        bank.AddTask(current, task);
        break;
    }
  }
  if (panel_ != nullptr && count > 0) panel_->ApplyLevelLimits();
}

int32_t CQuendilorovex::GetLevelLimit(int32_t index) const {
  if (index < 0 || index > 2) return 0;
  return levelLimit[index];
}

// ---------------------------------------------------------------------------------------------
// Settings

void CQuendilorovex::SetPropertiesFromForm() {
  if (panel_ == nullptr) return;
  CSettingsPanelLink& panel = *panel_;
  int tempoIndex = 0;
  try {
    props.level = StrToInt(panel.EditText("EPoziom")) - 1;
    props.trainingMinutes = StrToInt(panel.EditText("ECzasTreningu"));
    props.reactionMinutes = StrToInt(panel.EditText("ECzasReakcji"));
    props.corrections = StrToInt(panel.EditText("ELiczbaPoprawek"));
    if (panel.HasControl("EMinLiczbaZadan")) {
      props.minTasks = StrToInt(panel.EditText("EMinLiczbaZadan"));
    }
    props.upperPercent = StrToInt(panel.EditText("EPoziomWyzszy"));
    props.lowerPercent = StrToInt(panel.EditText("EPoziomNizszy"));
    tempoIndex = panel.ItemIndex("CBSzybkosc");
  } catch (const std::exception&) {
    if (window_ != nullptr) {
      window_->ShowErrorMessage("Quendilorovex - Błąd w funkcji SetPropertiesFromForm()."_w);
    }
    return;
  }
  // The window divides its delays by the tempo: a list with nothing chosen must not give 0.
  props.tempo = std::clamp(tempoIndex + 1, 1, 3);

  if (!panel.Checked("CkCzasTreningu")) props.trainingMinutes = kNoTimeLimitMinutes;
  if (!panel.Checked("CkCzasReakcji")) props.reactionMinutes = kNoTimeLimitMinutes;
  if (!panel.Checked("CkLiczbaPoprawek")) props.corrections = 0;

  props.exerciseMaterial = panel.Checked("CkPoziomMaterial") ? 1 : 0;
  if (panel.Checked("RBOdpowiednik")) {
    props.category = 0;
  } else if (panel.Checked("RBZestawy")) {
    props.category = 1;
  }
  // Not guarded: a material level that is not a number reaches the window's showing code.
  props.materialLevel = StrToInt(panel.EditText("EPoziomMaterial")) - 1;
  ClampLevelsToMaterial();

  props.errorAnalysis = panel.Checked("RBAnaliza") ? 1 : 0;
  props.errorDetection = props.errorAnalysis != 0 ? 0 : 1;

  props.keyboard = panel.Checked("CkKlawiatura") ? 1 : 0;
  props.controlBar = panel.Checked("CkPanel") ? 1 : 0;
  props.mouse = panel.Checked("CkMysz") ? 1 : 0;
  props.touchScreen = panel.Checked("CkEkran") ? 1 : 0;
  if (props.touchScreen != 0) props.mouse = 1;

  props.visualFeedback = panel.Checked("CkInformacjaWzrokowa") ? 1 : 0;
  props.soundFeedback = panel.Checked("CkInformacjaSluchowa") ? 1 : 0;
  props.levelChangeInfo = panel.Checked("CkInformacjaZmianyPoziomu") ? 1 : 0;

  props.infoMode = panel.ItemIndex("CBInfoPanel");

  Log("Właściwości: "_w + "Poziom=" + IntToStr(props.level + 1) + ";" + "PozMaterial=" +
      IntToStr(props.materialLevel + 1) + ";" + "CzasTreningu=" + IntToStr(props.trainingMinutes) +
      ";" + "MaterialCw=" + IntToStr(props.exerciseMaterial) + ";" + "Kategoria=" +
      IntToStr(props.category) + ";" + "Analiza=" + IntToStr(props.errorAnalysis) + ";");
}

void CQuendilorovex::ClampLevelsToMaterial() {
  if (panel_ == nullptr) return;
  // A level that reached the panel without its edit's check (set by the host, or stored from
  // an older material) would start a training on a level the material does not have: it would
  // end at once with an empty record. Such a level is brought into the material's range, and
  // the panel shows the level the training really starts at.
  const auto clamp = [this](int32_t& value, int32_t levels, const char* edit, const char* upDown) {
    if (levels <= 0) return;  // no material: nothing to measure against
    const int32_t clamped = std::clamp(value, 0, levels - 1);
    if (clamped == value) return;
    value = clamped;
    panel_->SetEditText(edit, IntToStr(clamped + 1));
    panel_->SetUpDownPosition(upDown, clamped + 1);
  };
  clamp(props.level, GetLevelLimit(0), "EPoziom", "UDPoziom");
  clamp(props.materialLevel, GetLevelLimit(props.category == 1 ? 2 : 1), "EPoziomMaterial",
        "UDPoziomMaterial");
}

// ---------------------------------------------------------------------------------------------
// Drawing

int32_t CQuendilorovex::CurrentLevel() const {
  return (props.exerciseMaterial != 0 ? props.materialLevel : props.level) + 1;
}

bool CQuendilorovex::IsPairsTask() const {
  if (props.exerciseMaterial != 0) return props.category == 1;
  return props.level >= GetLevelLimit(1);
}

int32_t CQuendilorovex::MaterialLevelOf(int32_t current) const {
  const int32_t n = GetLevelLimit(1);
  return current >= n ? current - n : current;
}

int32_t CQuendilorovex::DrawableRemaining(int32_t materialLevel) const {
  const int32_t reachable = std::min(bank.TaskCount(materialLevel), kReachableTasks);
  return std::max(0, reachable - bank.UsedCount(materialLevel));
}

void CQuendilorovex::NextTask(int32_t current) {
  exercise.Reset();
  journal.DropTask();
  const int32_t n = GetLevelLimit(1);
  int32_t m = MaterialLevelOf(current);
  const bool pairs = current >= n || (props.exerciseMaterial != 0 && props.category == 1);
  const int32_t needed = pairs ? 4 : 1;

  // A level that could not give this task even with nothing drawn (no tasks, or fewer than
  // four for four pairs) would make every block empty; end the training rather than judge
  // the patient on a block that never had a task.
  if (std::min(bank.TaskCount(m), kReachableTasks) < needed) {
    EndTraining();
    return;
  }

  int32_t remaining = DrawableRemaining(m);
  if (pairs && remaining < 4) remaining = 0;
  if (remaining <= 0) {
    bank.ClearUsed(m);
    const int32_t now = CloseBlock();
    m = MaterialLevelOf(now);
    bank.ClearUsed(m);
  }
  DrawTask(m);
}

void CQuendilorovex::DrawTask(int32_t m) {
  const int32_t t = bank.TaskCount(m);
  const bool pairs = IsPairsTask();
  const int32_t pairCount = std::clamp(exercise.pairCount, 0, 4);
  // Drawing repeats until it meets an undrawn task: make sure there are enough of them within
  // the generator's reach, or it would never stop (and 0 tasks would divide by zero).
  if (t <= 0 || DrawableRemaining(m) < (pairs ? pairCount : 1)) {
    EndTraining();
    return;
  }

  // A task to bring back is taken before the generator is asked; without one the draws are
  // the generator's, value for value as they have always been.
  int32_t i = 0;
  bool generated = false;
  bool repeated = false;  // whether the last pick was a task brought back
  std::vector<CJournalTask> drawn;
  const auto pick = [&]() {
    const int32_t repeat = NextRepeat(m);
    repeated = repeat >= 0;
    if (repeated) return repeat;
    if (!generated) i = random.Below(t);
    generated = true;
    while (bank.IsUsed(m, i)) i = random.Below(t);
    return i;
  };
  if (pairs) {
    CZestaw task;
    for (int32_t j = 0; j < pairCount; ++j) {
      const int32_t picked = pick();
      task = bank.GetTask(m, picked);
      drawn.push_back(JournalTask(task, picked, repeated));
      const auto row = static_cast<size_t>(j);
      exercise.pairDrawnIndex[row] = picked;
      exercise.pairExpressions[row] = task.expression;
      exercise.answers[row] = task.correctText;
      exercise.pairAnswers[row] = task.correctText;
      exercise.cellState[0][j] = kCellFixedText;
      exercise.cellState[1][j] = kCellEmptyPlace;
      exercise.cellState[2][j] = kCellMovableAnswer;
      bank.MarkUsed(m, picked);
    }
    exercise.optionCount = task.optionCount;
    exercise.fieldCount = task.fieldCount;
  } else {
    const int32_t picked = pick();
    const CZestaw task = bank.GetTask(m, picked);
    drawn.push_back(JournalTask(task, picked, repeated));
    exercise.drawnIndex = picked;
    exercise.optionCount = std::clamp(task.optionCount, 0, 4);
    exercise.fieldCount = std::clamp(task.fieldCount, 0, 4);
    exercise.expression = task.expression;
    for (int32_t k = 0; k < exercise.optionCount; ++k) {
      exercise.answers[static_cast<size_t>(k)] = task.options[static_cast<size_t>(k)];
      exercise.cellState[0][k] = kCellUnused;
      exercise.cellState[1][k] = kCellUnused;
      exercise.cellState[2][k] = kCellMovableAnswer;
    }
    exercise.cellState[0][0] = kCellFixedText;
    exercise.cellState[0][1] = kCellFixedText;
    exercise.correctText = task.correctText;
    bank.MarkUsed(m, picked);
  }
  exercise.cellState[2][0] = kCellCursorAnswer;
  journal.BeginTask(m + 1, pairs ? 1 : 0, std::move(drawn));
}

std::array<std::string, 4> CQuendilorovex::PlaceAnswers() {
  const int32_t f = std::clamp(exercise.fieldCount, 0, 4);
  std::array<int32_t, 4> taken = {};
  std::array<std::string, 4> shown;
  for (int32_t p = 0; p < f; ++p) {
    int32_t q = 0;
    bool repeated = true;
    while (repeated) {
      q = random.Below(f);
      repeated = std::find(taken.begin(), taken.begin() + p, q) != taken.begin() + p;
    }
    taken[static_cast<size_t>(p)] = q;
    shown[static_cast<size_t>(p)] = Trim(exercise.answers[static_cast<size_t>(q)]);
  }
  return shown;
}

std::string CQuendilorovex::DiagnosticSummary(const CDiagnosticLabels& labels) const {
  const bool collective = props.exerciseMaterial == 0;
  const int32_t m = collective ? MaterialLevelOf(props.level) : props.materialLevel;
  std::string text;
  text += "Poziom mat. \t\t= \t" + IntToStr(m + 1);
  text += "\nMateriał zbiorczy \t\t= \t"_w + (collective ? "[x]" : "[-]");
  text += "\nPoziom \t\t\t= \t" + IntToStr(props.level + 1);
  text += "\nMateriał ćwicz. \t\t= \t"_w + (collective ? "[-]" : "[x]");
  text += "\nKategoria \t\t= \t";
  if (collective) {
    text += "Materiał zbiorczy"_w;
  } else if (props.category != 0) {
    text += "Cztery pary: wyrażenie i odpowiedź"_w;
  } else {
    text += "Wyrażenie i cztery opcje"_w;
  }
  text += "\nNr ćwicz. \t\t= \t"_w + IntToStr(exercise.drawnIndex + 1);
  text += "\nZost./Wsz. \t\t= \t" + IntToStr(bank.RemainingCount(m)) + " / " +
          IntToStr(bank.TaskCount(m));
  text += "\nWylosowane \t\t= \t";
  for (int32_t k = 0; k < bank.TaskCount(m); ++k) text += bank.IsUsed(m, k) ? "x" : "-";
  text += "\nPrawidłowe \t\t= \t<"_w + exercise.correctText + ">";
  text += "\nFontSize \t\t\t= \t" + IntToStr(labels.fontSize);
  text += "\nOdpowiedzi \t\t= \t";
  for (size_t k = 0; k < labels.answerTexts.size(); ++k) {
    if (k > 0) text += "\n\t\t\t\t";
    text += labels.answerTexts[k];
  }
  text += "\nFieldStatus \t\t= ";
  for (int column = 0; column < 3; ++column) {
    if (column > 0) text += "\n\t\t\t";
    for (int row = 0; row < 4; ++row) text += "\t" + IntToStr(exercise.cellState[column][row]);
  }
  text += "\nSzerokosci \t\t= \t";
  for (size_t k = 0; k < labels.lefts.size(); ++k) {
    if (k > 0) text += "\t";
    text += IntToStr(labels.lefts[k]) + "/" + IntToStr(labels.widths[k]);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Level progression

void CQuendilorovex::EndTraining() {
  if (exercise.state == training_state::kEnding) return;  // already ended by this draw
  if (window_ != nullptr) window_->ShowTrainingEnd("KONIEC TRENINGU");
  // The window closes after the message, which the engine does not shorten by the tempo.
  exercise.state = training_state::kEnding;
  exercise.countdown = training_state::kMessageTicks;
}

bool CQuendilorovex::EvaluateBlock() {
  int32_t total = static_cast<int32_t>(answerList.size());
  int32_t correct = 0;
  for (const CWyniki& answer : answerList) correct += answer.correct != 0 ? 1 : 0;
  if (total == 0) total = 100;
  const double percent = static_cast<double>(correct) * 100.0 / total;

  TallyBlock();

  levelChangeCode = 'C';
  if (percent > props.upperPercent - 1) {
    levelChangeCode = 'N';
    return props.LevelUp(props.exerciseMaterial != 0 ? GetLevelLimit(1) : GetLevelLimit(0));
  }
  if (percent < props.lowerPercent) {
    levelChangeCode = 'P';
    return props.LevelDown();
  }
  return true;
}

int32_t CQuendilorovex::CloseBlock() {
  const bool ok = EvaluateBlock();
  const int32_t result = props.exerciseMaterial != 0 ? props.materialLevel : props.level;
  // The window may have changed the tempo during the training; the panel shows the one in force.
  if (panel_ != nullptr) panel_->SetItemIndex("CBSzybkosc", props.tempo - 1);
  if (!ok) EndTraining();
  return result;
}

void CQuendilorovex::CountAnswers(int& correct, int& wrong) const {
  correct = 0;
  wrong = 0;
  for (const CWyniki& answer : answerList) {
    if (answer.correct != 0) {
      ++correct;
    } else {
      ++wrong;
    }
  }
}

void CQuendilorovex::BeginTraining() {
  pauseTotal = 0.0;
  trainingStart = Now();
  exercise.Reset();
  levelChangeCode = 0;
  for (int32_t level = 0; level < bank.LevelCount(); ++level) bank.ClearUsed(level);
  journal.Clear();
  ArmRepeats();
}

void CQuendilorovex::ResetResults() {
  pauseTotal = 0.0;
  trainingStart = Now();
  blockList.clear();
  exercise.Reset();
  trainingRecord.Reset(Now());
  levelChangeCode = 0;
}
