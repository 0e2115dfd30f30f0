// The window's side of the training's state machine: the ticks of the one-second timer, what
// each state shows (verdicts, retries, the solution, the level message, the endings), the
// answer time and its clock sweep, pause, Esc and the readouts. When a state begins and ends
// is the machine's (model/TrainingMachine).

#include <algorithm>

#include "base/Cp1250.h"
#include "material/Mytime.h"
#include "panels/Infopanel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "training/TrainingTime.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"

namespace ts = training_state;

namespace {

constexpr unsigned kSweepIntervalMs = 15;
constexpr int kSweepSteps = 50;

}  // namespace

void TQuendilorovexMainForm::TimerSecTimer(TObject*) {
  stateBeforeTick = Task().state;
  machine_.Tick();
  if (OnAfterTick) OnAfterTick(this);
}

// ---------------------------------------------------------------------------------------------
// What the transitions depend on

bool TQuendilorovexMainForm::ErrorsFramed() const { return engine.props.errorDetection != 0; }

bool TQuendilorovexMainForm::ErrorsAnalysed() const { return engine.props.errorAnalysis != 0; }

bool TQuendilorovexMainForm::AnswerRight() const { return Task().correct != 0; }

bool TQuendilorovexMainForm::CountWrongAttempt() {
  ++Task().wrongAttempts;
  return engine.props.corrections - Task().wrongAttempts >= 0;
}

bool TQuendilorovexMainForm::TrainingTimeOver() const {
  const TDateTime trainingEnd = engine.trainingStart +
                                Seconds(static_cast<long long>(engine.props.trainingMinutes) * 60) +
                                engine.pauseTotal;
  return trainingEnd < Date() + Time();
}

bool TQuendilorovexMainForm::LevelChangePending() const {
  return engine.props.levelChangeInfo != 0 && engine.levelChangeCode != 0;
}

// ---------------------------------------------------------------------------------------------
// The work of a tick

void TQuendilorovexMainForm::AnsweringTick() {
  CCwiczenie& task = Task();
  const CProperties& props = engine.props;
  // Without an answer time limit no task ends by itself, so the training time is checked here
  // as well: a patient who is not answering must not keep the training going past its end.
  // An answer already put on the board is let to finish; its end checks the time again.
  if (TrainingTimeOver() && !board_.AnswerOnBoard()) {
    machine_.BeginTimeLimitEnding();
    return;
  }
  const TDateTime now = Now();
  const long long limitSeconds = static_cast<long long>(props.reactionMinutes) * 60;
  if (task.shownAt + Seconds(limitSeconds) + task.pauseTime < now) {
    task.timeExceeded = 1;
    BeginAnswerTimeOver();
  }
  if (limitSeconds > 0) {
    const int e = TimeToSeconds(now - task.shownAt - task.pauseTime);
    controlBar->SetClock(1.0f - static_cast<float>(e) / static_cast<float>(limitSeconds));
  }
  UpdateReadouts();
}

void TQuendilorovexMainForm::CountPausedSecond(PausedSecond whose) {
  Task().pauseTime += Seconds(1);
  if (whose == PausedSecond::TaskAndTraining) engine.pauseTotal += Seconds(1);
}

void TQuendilorovexMainForm::ShowFeedback(FeedbackKind kind) {
  if (controlBar != nullptr) controlBar->ShowFeedback(static_cast<int>(kind));
}

void TQuendilorovexMainForm::PlayCue(Cue cue) {
  switch (cue) {
    case Cue::TimeOver:
      PlayFeedbackSound("minął czas.wav"_w, platform::SoundMode::Sync);
      break;
    case Cue::PleaseCorrect:
      PlayFeedbackSound("proszę poprawić.wav"_w, platform::SoundMode::Sync);
      break;
    case Cue::RightSolution:
      PlayFeedbackSound("prawidłowe wykonanie.wav"_w, platform::SoundMode::Sync);
      break;
  }
}

void TQuendilorovexMainForm::UpdateReadouts() {
  const TDateTime worked = Now() - windowShownAt - Task().pauseTime;
  controlBar->SetInfoText(2, TimeToStr(worked));
  // The time left stops at nothing left: the training can run on past the readout's limit
  // (a limit of an hour or more, or an answer finished after the time ran out).
  TDateTime left = TrainingTimeCap() - worked;
  if (left < 0.0) left = 0.0;
  controlBar->SetInfoText(3, TimeToStr(left));
  const std::string level = IntToStr(CurrentLevel());
  controlBar->SetInfoText(4, level);
  controlBar->SetInfoText(7, level);
  int correct = 0;
  int wrong = 0;
  engine.CountAnswers(correct, wrong);
  controlBar->SetInfoText(5, IntToStr(correct));
  controlBar->SetInfoText(6, IntToStr(wrong));
}

// ---------------------------------------------------------------------------------------------
// The answer time and its clock sweep

void TQuendilorovexMainForm::StartClockSweep() {
  clockFraction = 1.0f;
  LInfo->SetCaption("");
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kSweepIntervalMs);
  TimerOpoznienie->SetEnabled(true);
  ShowCursor(0, 0, false, clGreen);
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::StopClockSweep() {
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kDelayIntervalMs);
}

void TQuendilorovexMainForm::TimerOpoznienieTimer(TObject*) {
  CCwiczenie& task = Task();
  if (task.state != ts::kAnswerTimeOver) {
    TimerOpoznienie->SetEnabled(false);
    return;
  }
  ++task.sweepTicks;
  if (task.sweepTicks <= kSweepSteps) {
    clockFraction -= 0.02f;
    controlBar->SetClock(clockFraction);
  } else {
    controlBar->SetClock(0.0f);
    TimerOpoznienie->SetEnabled(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Verdicts, retries and the end of a task

void TQuendilorovexMainForm::Judge() {
  CCwiczenie& task = Task();
  const bool verdict = CheckAnswer(true);
  task.correct = verdict ? 1 : 0;
  RecordAttempt(verdict);
  if (engine.props.visualFeedback != 0) {
    ShowAnswerButtons(false);
    ShowFeedback(verdict ? FeedbackKind::Right : FeedbackKind::Wrong);
  }
  PlayFeedbackSound(verdict ? "_ping_dobrze.wav" : "_ping_zle.wav", platform::SoundMode::Sync);
}

void TQuendilorovexMainForm::ShowRetry(ts::TrainingState judgedIn) {
  if (judgedIn == ts::kJudgedFramed) board_.LightBigFrame(BigFrameInk::Answering);
  ShowAnswerButtons(false);
  ShowFeedback(FeedbackKind::PleaseCorrect);
  Task().shownAt = Now() - Task().pauseTime;
  controlBar->SetClock(1.0f);
}

void TQuendilorovexMainForm::ShowCorrection() {
  board_.RestAnswerFrames();
  ShowFeedback(FeedbackKind::None);
  ShowAnswerButtons(true);
  controlBar->ShowClock();
  controlBar->RestoreControls(true);
  SetUpCorrection();
}

void TQuendilorovexMainForm::ShowTaskDone() {
  ShowFeedback(FeedbackKind::None);
  SetMessage("", "");
  board_.HideAnswerFrames();
  board_.HideBigFrame();
}

void TQuendilorovexMainForm::RecordAnswer() { AppendAnswerRecord(); }

void TQuendilorovexMainForm::ShowLevelChange() {
  CenterPanel->Hide();
  LInfo->SetTop(ClientHeight() / 3);
  LInfo->Font()->SetSize(MessageFontSize());
  switch (engine.levelChangeCode) {
    case 'C':
      LInfo->SetCaption("Proszę poćwiczyć podobne zadania."_w);
      break;
    case 'N':
      LInfo->SetCaption("Następne zadania będą trudniejsze."_w);
      break;
    case 'P':
      LInfo->SetCaption("Następne zadania będą łatwiejsze."_w);
      break;
    default:
      break;
  }
  engine.levelChangeCode = 0;
}

// ---------------------------------------------------------------------------------------------
// The endings

void TQuendilorovexMainForm::ShowTimeLimitEnding() {
  SetMessage("MINĄŁ CZAS TRENINGU"_w, "");
  CenterPanel->Hide();
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::ShowEnding() {
  CenterPanel->Hide();
  SetMessage("KONIEC TRENINGU", "");
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::CloseTraining() { Close(); }

// ---------------------------------------------------------------------------------------------
// Pause and Esc

void TQuendilorovexMainForm::PauseKey() { machine_.Pause(); }

void TQuendilorovexMainForm::ShowPauseSummary() {
  CCwiczenie& task = Task();
  // Both levels on the scale of the mode in force: the start level was read from that mode's
  // up-down, and the level now is the one that mode moves.
  TRN_RESULTS& record = engine.trainingRecord;
  record.levelStart = startLevel;
  record.levelStop = CurrentLevel();
  // The summary shows the training so far (the closed blocks and the answers of the open one),
  // not the training record, which holds nothing but these levels until the training closes.
  TRN_RESULTS summary = engine.TrainingSoFar();
  summary.levelStop = CurrentLevel();
  infoPanel->ShowSummary(summary, TrainingTimeCap());
  infoPanel->BringToFront();
  ++task.pauses;
  CenterPanel->Hide();
  SetMessage("PAUZA", "");
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::HidePauseSummary() { infoPanel->Hide(); }

void TQuendilorovexMainForm::ShowBoard() { CenterPanel->Show(); }

void TQuendilorovexMainForm::HideBoard() { CenterPanel->Hide(); }

void TQuendilorovexMainForm::RestoreBarControls(BarControls which) {
  controlBar->RestoreControls(which == BarControls::All);
}

void TQuendilorovexMainForm::EscapeKey() {
  TimerTics->SetEnabled(false);
  TimerSignal->SetEnabled(false);
  userBreak = true;
  if (infoPanel != nullptr) infoPanel->Hide();
  machine_.Escape();
}
