// What the training's states show: the ticks of the one-second timer handed to the state
// machine, the clock and the readouts of an answering second, the clock sweep when the answer
// time is over, retries, the solution, the level message, the endings and the pause summary.
// When a state begins and ends, and what the rules count, is the machine's
// (model/TrainingMachine); the feedback words and sounds are in Feedback.cpp.

#include "base/Cp1250.h"
#include "material/Mytime.h"
#include "panels/Infopanel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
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
  machine_.Tick({Now(), Date() + Time()});
  if (OnAfterTick) OnAfterTick(this);
}

// ---------------------------------------------------------------------------------------------
// What the board holds

bool TQuendilorovexMainForm::AnswerOnBoard() const { return board_.AnswerOnBoard(); }

bool TQuendilorovexMainForm::JudgeAnswer() { return board_.CheckAnswer(); }

void TQuendilorovexMainForm::MarkAnswers() { board_.MarkAnswers(); }

// ---------------------------------------------------------------------------------------------
// A second of answering: the clock and the readouts

void TQuendilorovexMainForm::ShowAnswering() {
  const CCwiczenie& task = Task();
  const long long limitSeconds = static_cast<long long>(engine.props.reactionMinutes) * 60;
  if (limitSeconds > 0) {
    const int e = TimeToSeconds(Now() - task.shownAt - task.pauseTime);
    controlBar->SetClock(1.0f - static_cast<float>(e) / static_cast<float>(limitSeconds));
  }
  UpdateReadouts();
}

void TQuendilorovexMainForm::UpdateReadouts() {
  const TDateTime worked = Now() - windowShownAt - Task().pauseTime;
  controlBar->SetInfoText(2, TimeToStr(worked));
  // The time left stops at nothing left: the training can run on past the readout's limit
  // (a limit of an hour or more, or an answer finished after the time ran out).
  TDateTime left = TrainingTimeCap() - worked;
  if (left < 0.0) left = 0.0;
  controlBar->SetInfoText(3, TimeToStr(left));
  const std::string level = IntToStr(engine.CurrentLevel());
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
  StopSpeech();
  clockFraction = 1.0f;
  LInfo->SetCaption("");
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kSweepIntervalMs);
  TimerOpoznienie->SetEnabled(true);
  ShowCursor(0, 0, Visibility::Hidden, clGreen);
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::StopClockSweep() {
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kDelayIntervalMs);
}

void TQuendilorovexMainForm::TimerOpoznienieTimer(TObject*) {
  CCwiczenie& task = Task();
  // The clock sweeps only while the answer time is shown to be over; otherwise the timer was
  // the keys' delay, which this one tick ends.
  if (machine_.State() != ts::kAnswerTimeOver) {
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
// Retries, the solution and the end of a task

void TQuendilorovexMainForm::ShowRetry(ts::TrainingState judgedIn) {
  if (judgedIn == ts::kJudgedFramed) board_.LightBigFrame(BigFrameInk::Answering);
  ShowAnswerButtons(false);
  ShowFeedback(FeedbackKind::PleaseCorrect);
  controlBar->SetClock(1.0f);
}

void TQuendilorovexMainForm::ShowCorrection() {
  board_.RestAnswerFrames();
  ShowFeedback(FeedbackKind::None);
  ShowAnswerButtons(true);
  controlBar->ShowClock();
  controlBar->RestoreControls(ControlPanel::Restore::All);
  board_.SetUpCorrection(Marks());
}

void TQuendilorovexMainForm::ShowSolution() {
  board_.ShowSolution(Marks(), Framing());
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::ShowTaskDone() {
  StopSpeech();
  ShowFeedback(FeedbackKind::None);
  SetMessage("", "");
  board_.HideAnswerFrames();
  board_.HideBigFrame();
}

void TQuendilorovexMainForm::ShowLevelChange(uint8_t code) {
  StopSpeech();
  CenterPanel->Hide();
  LInfo->SetTop(ClientHeight() / 3);
  LInfo->Font()->SetSize(MessageFontSize());
  switch (code) {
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
}

// ---------------------------------------------------------------------------------------------
// The endings

void TQuendilorovexMainForm::ShowTimeLimitEnding() {
  StopSpeech();
  SetMessage("MINĄŁ CZAS TRENINGU"_w, "");
  CenterPanel->Hide();
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::ShowEnding() {
  StopSpeech();
  CenterPanel->Hide();
  SetMessage("KONIEC TRENINGU", "");
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::CloseTraining() { Close(); }

// ---------------------------------------------------------------------------------------------
// Pause and Esc

void TQuendilorovexMainForm::ShowPauseSummary() {
  // The summary shows the training so far (the closed blocks and the answers of the open one),
  // not the training record, which holds nothing but the levels until the training closes.
  StopSpeech();
  TRN_RESULTS summary = engine.TrainingSoFar();
  summary.levelStop = engine.CurrentLevel();
  infoPanel->ShowSummary(summary, TrainingTimeCap());
  infoPanel->BringToFront();
  CenterPanel->Hide();
  SetMessage("PAUZA", "");
  ShowFeedback(FeedbackKind::None);
}

void TQuendilorovexMainForm::HidePauseSummary() { infoPanel->Hide(); }

void TQuendilorovexMainForm::ShowBoard() { CenterPanel->Show(); }

void TQuendilorovexMainForm::HideBoard() { CenterPanel->Hide(); }

void TQuendilorovexMainForm::RestoreBarControls(BarControls which) {
  controlBar->RestoreControls(which == BarControls::All ? ControlPanel::Restore::All
                                                        : ControlPanel::Restore::NotHidden);
}

void TQuendilorovexMainForm::EscapeKey() {
  StopSpeech();
  TimerTics->SetEnabled(false);
  TimerSignal->SetEnabled(false);
  userBreak = true;
  if (infoPanel != nullptr) infoPanel->Hide();
  machine_.Escape();
}
