// The training controller: the showing of the window, the one-second state machine that paces
// every task, the answer time and its clock sweep, retries and the solution, the level
// message, pause, Esc, the readouts and the closing of a training.

#include <algorithm>
#include <exception>

#include "log/Log.h"
#include "panels/Infopanel.h"
#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "platform/Files.h"
#include "settings/Mytime.h"
#include "settings/Panelcont.h"
#include "training/QuendilorovexForm.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Cp1250.h"
#include "ui/Dialogs.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"

namespace ts = training_state;

namespace {

// A count of seconds as a duration. Unlike SecondsToTime it takes any count: a limit of a day
// or more cannot fail here.
TDateTime Seconds(long long secs) { return static_cast<double>(secs) / 86400.0; }

// Tick counts below are loaded into countdown. A state is left on the tick that takes countdown
// below 0, so a count of n lasts n + 1 ticks: 5 keeps the instruction up for six ticks, 1 keeps
// the retry message for two.
constexpr int kInstructionTicks = 5;
constexpr int kJudgementTicks = 3;
constexpr int kRetryTicks = 1;
constexpr int kAnswerTimeOverTicks = 2;
constexpr int kSolutionTicks = 10;
constexpr int kMessageTicks = 7;
constexpr unsigned kSweepIntervalMs = 15;
constexpr unsigned kDelayIntervalMs = 200;
constexpr int kSweepSteps = 50;

}  // namespace

// The training length for the readout and the pause summary, held to one hour: 45 minutes give
// 2700 s, 90 minutes give 3600 s.
TDateTime TQuendilorovexMainForm::TrainingTimeCap() const {
  const int32_t minutes = engine.props.trainingMinutes;
  return minutes < 60 ? Seconds(minutes * 60LL) : Seconds(3600);
}

// ---------------------------------------------------------------------------------------------
// Showing

void TQuendilorovexMainForm::FormShow(TObject*) {
  // Cleared before the first possible Close, because FormClose returns early while the flag is
  // still set from the last closing.
  closing_ = false;
  if (loadFailed) {
    Close();
    return;
  }
  // A new control bar for every showing; the one of the last showing goes first.
  delete controlBar;
  // The bar reads its pictures from the exercise's archive, which is open already.
  controlBar = new ControlPanel(Owner(), engine.archive);
  controlBar->SetParent(this);

  try {
    CreateTaskLabels();
  } catch (const std::exception&) {
    ShowMessage(ModuleErrorText("Błąd funkcji TworzenieTablicDynamicznych()."_w));
    Close();
    return;
  }
  // The origin of the worked time in UpdateReadouts; the label creation above is not counted.
  windowShownAt = Now();

  // The settings come first: the lines below take the info mode, touch screen, tempo and material
  // from engine.props.
  engine.SetPropertiesFromForm();
  engine.BeginTraining();

  // Maximizing an already maximized window brings no size change, so the layout is then asked for
  // directly.
  if (WindowState() == TWindowState::wsMaximized) {
    FormResize(this);
  } else {
    SetWindowState(TWindowState::wsMaximized);
  }

  // Read only after the window is maximized, so the bar gets the bottom eighth of the final size:
  // with a client height of 1080 it is 135 high and starts at 945.
  const int C = ClientHeight();
  controlBar->SetBounds(0, C - C / 8, ClientWidth(), C / 8);
  CenterPanel->Hide();
  controlBar->Hide();

  const CProperties& props = engine.props;
  controlBar->SetInfoMode(props.infoMode);
  const bool withClock = settingsForm != nullptr && settingsForm->CkCzasReakcji != nullptr &&
                         settingsForm->CkCzasReakcji->Checked();
  controlBar->BuildLayout(10, false, withClock, withClock ? 40 : 30, true, true);
  controlBar->SetCursorAll(Cursor());
  controlBar->SetInfoText(1, "Analogie, czytanie");

  if (props.touchScreen != 0 && Screen != nullptr) {
    // The cursor is saved only when it is not hidden yet; otherwise a second showing could save
    // crNone and FormClose would restore an invisible pointer.
    if (!screenCursorHidden_) savedScreenCursor_ = Screen->Cursor();
    screenCursorHidden_ = true;
    Screen->SetCursor(crNone);
  }

  // Remembers which task category the layout was made for; StartNextTask lays the board out again
  // only when the category differs from this.
  pairsCached = IsPairsTask();
  controlBar->SetCaptionColors(clRed);
  controlBar->SetButtonsColor(clWhite);
  controlBar->SetBorderWidth(3);
  controlBar->SetClickHandler(5, [this](TObject* sender) { PTakClick(sender); });
  controlBar->SetClickHandler(6, [this](TObject* sender) { PNieClick(sender); });
  controlBar->SetClickHandler(7, [this](TObject* sender) { sbKoniecClick(sender); });
  controlBar->ShowFeedback(5);
  controlBar->Show();
  endShown = false;

  startLevel = 0;
  if (settingsForm != nullptr) {
    // Two level controls exist, one for material levels and one for difficulty levels; the
    // material setting picks which one counts. Without the form or the control the start level
    // stays 0.
    TUpDown* level =
        props.exerciseMaterial != 0 ? settingsForm->UDPoziomMaterial : settingsForm->UDPoziom;
    if (level != nullptr) startLevel = level->Position();
  }
  engine.startLevel = startLevel;
  // Tempo divides tick counts, so it must not be 0. The division drops the remainder: 7 ticks at
  // tempo 3 become 2, which lasts three ticks.
  tempo = std::clamp(props.tempo, 1, 3);

  ResetBoard();

  // The instruction screen.
  const int W = ClientWidth();
  const int fontSize = MessageFontSize();
  LInfo->Font()->SetSize(fontSize);
  LSecInfo->Font()->SetSize(fontSize);
  if (IsPairsTask()) {
    SetMessage("Proszę ułożyć obok siebie"_w, "wyrażenia o podobnym znaczeniu."_w);
    PlayFeedbackSound("Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu.wav"_w, false);
  } else {
    SetMessage("Proszę wybrać właściwe wyrażenie."_w, "");
    PlayFeedbackSound("Proszę wybrać właściwe wyrażenie.wav"_w, false);
  }
  // The two message lines meet at a third of the window height. With both heights 1080 the first
  // spans 315 to 405 and the second 405 to 495.
  LInfo->SetBounds(0, Height() / 3 - C / 24, W, C / 12);
  LSecInfo->SetBounds(0, C / 24 + Height() / 3, W, C / 12);

  // State and countdown are in place before the timer starts. The first task is not set here but
  // when the instruction runs out in TickState.
  Task().countdown = kInstructionTicks;
  Task().state = ts::kInstruction;
  TimerSec->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// The state machine

void TQuendilorovexMainForm::TimerSecTimer(TObject*) {
  // Taken before the tick, since TickState may move to another state.
  stateBeforeTick = Task().state;
  TickState();
  if (OnAfterTick) OnAfterTick(this);
}

// Handles one second. Answering and paused have no countdown and return early; the other known
// states count down, do their work for the tick, and on the tick below 0 also run their exit,
// which picks the next state.
void TQuendilorovexMainForm::TickState() {
  CCwiczenie& task = Task();
  const int32_t state = task.state;
  if (state == ts::kAnswering) {
    AnsweringTick();
    return;
  }
  // A real pause counts twice: pauseTime extends the answer time of the task, pauseTotal moves the
  // end of the training in TaskDoneExit. The feedback states below add only to pauseTime.
  if (state == ts::kPaused) {
    task.pauseTime += Seconds(1);
    engine.pauseTotal += Seconds(1);
    return;
  }
  switch (state) {
    case ts::kJudgedFramed:
    case ts::kJudgedPlain:
    case ts::kTaskDone:
    case ts::kShowingSolution:
    case ts::kAnswerTimeOver:
    case ts::kEnding:
    case ts::kRetry:
    case ts::kFailed:
    case ts::kInstruction:
    case ts::kLevelMessage:
      --task.countdown;
      task.pauseTime += Seconds(1);
      break;
    // These two leave pauseTime alone, so the wait between submitting and judging stays part of
    // the reaction time.
    case ts::kSubmitted:
    case ts::kTimeLimitReached:
      --task.countdown;
      break;
    default:
      return;  // a code without a meaning: nothing happens
  }
  const bool exiting = task.countdown < 0;

  // The work of every tick, the exit tick included (except where said).
  switch (state) {
    case ts::kSubmitted:
      if (engine.props.errorAnalysis != 0) MarkAnswers();
      break;
    // The exit tick is left out here: it only hands over to kFailed, which has its own sound. The
    // soundPending flag, cleared before playing, keeps the sound to one tick of the state.
    case ts::kAnswerTimeOver:
      if (!exiting) {
        controlBar->ShowFeedback(2);
        if (task.soundPending != 0) {
          task.soundPending = 0;
          PlayFeedbackSound("minął czas.wav"_w, true);
        }
      }
      break;
    case ts::kEnding:
    case ts::kTimeLimitReached:
      controlBar->ShowFeedback(5);
      break;
    case ts::kRetry:
      if (task.soundPending != 0) {
        task.soundPending = 0;
        PlayFeedbackSound("proszę poprawić.wav"_w, true);
      }
      break;
    // This state is entered with a countdown already below 0, so it lasts a single tick: the sound
    // here, then the solution in the exit switch below.
    case ts::kFailed:
      if (task.soundPending != 0) {
        task.soundPending = 0;
        PlayFeedbackSound("prawidłowe wykonanie.wav"_w, true);
      }
      break;
    case ts::kLevelMessage:
      CenterPanel->Hide();
      break;
    default:
      break;
  }
  if (!exiting) return;

  switch (state) {
    case ts::kJudgedFramed:
      JudgedExit(true);
      break;
    case ts::kJudgedPlain:
      JudgedExit(false);
      break;
    case ts::kTaskDone:
      TaskDoneExit();
      break;
    case ts::kSubmitted:
      JudgeAnswer();
      break;
    case ts::kShowingSolution:
      EnterTaskDone("", 0);
      break;
    case ts::kAnswerTimeOver:
      // The sweep and the 200 ms input delay share this timer, so its interval is set back when
      // the sweep's state ends.
      TimerOpoznienie->SetEnabled(false);
      TimerOpoznienie->SetInterval(kDelayIntervalMs);
      task.state = ts::kFailed;
      task.soundPending = 1;
      break;
    case ts::kEnding:
      task.state = ts::kAnswering;
      Close();
      break;
    case ts::kRetry:
      RetryExit();
      break;
    case ts::kFailed:
      controlBar->ShowFeedback(4);
      ShowSolution(kSolutionTicks);
      break;
    case ts::kInstruction:
      task.state = ts::kAnswering;
      CenterPanel->Show();
      controlBar->RestoreControls(true);
      StartNextTask();
      break;
    case ts::kTimeLimitReached:
      Close();
      break;
    case ts::kLevelMessage:
      task.state = ts::kAnswering;
      CenterPanel->Show();
      StartNextTask();
      break;
    default:
      break;
  }
}

// Checks the answer time, then refreshes the clock and the readouts. Time in pauseTime extends the
// deadline: a limit of 2 minutes with 30 s of pause runs out 150 s after shownAt.
void TQuendilorovexMainForm::AnsweringTick() {
  CCwiczenie& task = Task();
  const CProperties& props = engine.props;
  const TDateTime now = Now();
  const long long limitSeconds = static_cast<long long>(props.reactionMinutes) * 60;
  if (task.shownAt + Seconds(limitSeconds) + task.pauseTime < now) {
    task.timeExceeded = 1;
    BeginAnswerTimeOver();
  }
  // The guard also avoids dividing by 0. With a limit of 120 s and 30 s used the clock shows 0.75.
  if (limitSeconds > 0) {
    const int e = TimeToSeconds(now - task.shownAt - task.pauseTime);
    controlBar->SetClock(1.0f - static_cast<float>(e) / static_cast<float>(limitSeconds));
  }
  UpdateReadouts();
}

void TQuendilorovexMainForm::UpdateReadouts() {
  const CProperties& props = engine.props;
  const TDateTime worked = Now() - windowShownAt - Task().pauseTime;
  controlBar->SetInfoText(2, TimeToStr(worked));
  controlBar->SetInfoText(3, TimeToStr(TrainingTimeCap() - worked));
  // Levels are kept from 0 and shown from 1. The text goes to fields 4 and 7, the same ones
  // TimerSignalTimer uses for its error text, so an answering tick overwrites that text.
  const std::string level =
      IntToStr((props.exerciseMaterial != 0 ? props.materialLevel : props.level) + 1);
  controlBar->SetInfoText(4, level);
  controlBar->SetInfoText(7, level);
  int correct = 0;
  int wrong = 0;
  engine.CountAnswers(correct, wrong);
  controlBar->SetInfoText(5, IntToStr(correct));
  controlBar->SetInfoText(6, IntToStr(wrong));
}

void TQuendilorovexMainForm::BeginAnswerTimeOver() {
  CCwiczenie& task = Task();
  // The state has to be set before the timer starts, because TimerOpoznienieTimer switches itself
  // off in any other state.
  task.state = ts::kAnswerTimeOver;
  task.countdown = kAnswerTimeOverTicks;
  task.soundPending = 1;
  clockFraction = 1.0f;
  LInfo->SetCaption("");
  // Stopped, given the short interval and started again, so that a 200 ms input delay still
  // running turns into the sweep.
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kSweepIntervalMs);
  TimerOpoznienie->SetEnabled(true);
  ShowCursor(0, 0, false, clGreen);
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::TimerOpoznienieTimer(TObject*) {
  CCwiczenie& task = Task();
  // Outside the time-over state the timer serves as a one-shot delay: its first firing ends it.
  if (task.state != ts::kAnswerTimeOver) {
    TimerOpoznienie->SetEnabled(false);
    return;
  }
  ++task.sweepTicks;
  if (task.sweepTicks <= kSweepSteps) {
    clockFraction -= 0.02f;
    controlBar->SetClock(clockFraction);
  } else {
    // The step after the fiftieth sets exactly 0, whatever rounding the repeated subtraction of
    // 0.02f has left.
    controlBar->SetClock(0.0f);
    TimerOpoznienie->SetEnabled(false);
  }
}

void TQuendilorovexMainForm::JudgeAnswer() {
  CCwiczenie& task = Task();
  const CProperties& props = engine.props;
  // Both states wait equally long; they differ in JudgedExit, where only the framed one turns the
  // big frame yellow again for the retry.
  task.state = props.errorDetection != 0 ? ts::kJudgedFramed : ts::kJudgedPlain;
  task.countdown = kJudgementTicks;
  task.soundPending = 1;
  const bool verdict = CheckAnswer(true);
  // Kept for JudgedExit, which branches on it when the countdown ends, and for the answer record.
  task.correct = verdict ? 1 : 0;
  if (props.visualFeedback != 0) {
    ShowAnswerButtons(false);
    controlBar->ShowFeedback(verdict ? 0 : 1);
  }
  PlayFeedbackSound(verdict ? "_ping_dobrze.wav" : "_ping_zle.wav", true);
}

// Leaves a judgement in one of three ways: a right answer finishes the task, a wrong one with
// corrections left leads to a retry, and a wrong one without leads to the solution through
// kFailed.
void TQuendilorovexMainForm::JudgedExit(bool framed) {
  CCwiczenie& task = Task();
  task.state = ts::kAnswering;
  if (task.correct != 0) {
    EnterTaskDone("", 0);
    return;
  }
  ++task.wrongAttempts;
  // With corrections at 2, the first and second wrong answers give 1 and 0 and allow a retry; the
  // third gives -1 and fails. With 0 the first wrong answer already fails.
  if (engine.props.corrections - task.wrongAttempts < 0) {
    task.state = ts::kFailed;  // its countdown is below 0: it ends on its first tick
    task.soundPending = 1;
    return;
  }
  task.state = ts::kRetry;
  if (framed) {
    SDuzaRamka->Pen()->SetColor(kFrameYellow);
    SDuzaRamka->Show();
  }
  ShowAnswerButtons(false);
  task.countdown = kRetryTicks;
  task.soundPending = 1;
  controlBar->ShowFeedback(3);
  // The answer time starts afresh while pauseTime is kept: now - shownAt - pauseTime is 0 at this
  // moment. The recorded reaction time is therefore that of the last attempt.
  task.shownAt = Now() - task.pauseTime;
  controlBar->SetClock(1.0f);
}

void TQuendilorovexMainForm::RetryExit() {
  for (int r = 0; r < 4; ++r) {
    SetAnswerFrame(2, r, false, 0);
    answerFrames[static_cast<size_t>(r)]->Hide();
  }
  controlBar->ShowFeedback(5);
  ShowAnswerButtons(true);
  controlBar->ShowClock();
  controlBar->RestoreControls(true);
  // Input goes back to answering with the marks of the judged attempt already cleared; the board
  // is then prepared for the correction.
  Task().state = ts::kAnswering;
  SetUpCorrection();
}

void TQuendilorovexMainForm::EnterTaskDone(const std::string& text, int ticks) {
  controlBar->ShowFeedback(5);
  LInfo->SetCaption(text);
  LSecInfo->SetCaption("");
  Task().state = ts::kTaskDone;
  // With 0 ticks the state ends on the next tick, and TaskDoneExit then decides how the training
  // goes on.
  Task().countdown = ticks / tempo;
  for (TShape* frame : answerFrames) frame->Hide();
  SDuzaRamka->Hide();
}

// The order of the checks matters: the end of the training wins over a level message, and only
// when neither applies does the next task start at once.
void TQuendilorovexMainForm::TaskDoneExit() {
  CCwiczenie& task = Task();
  const CProperties& props = engine.props;
  // The task is finished: its answer goes into the block now, so that neither the end of the
  // training time nor an Esc during the level message loses it.
  AppendAnswerRecord();

  // Paused time is added to the training: 20 minutes with 90 s of pause end after 21 min 30 s. The
  // check comes between tasks, so a task under way is not cut short here.
  const TDateTime trainingEnd = engine.trainingStart +
                                Seconds(static_cast<long long>(props.trainingMinutes) * 60) +
                                engine.pauseTotal;
  if (trainingEnd < Date() + Time()) {
    task.countdown = kMessageTicks / tempo;
    task.state = ts::kTimeLimitReached;
    SetMessage("MINĄŁ CZAS TRENINGU"_w, "");
    CenterPanel->Hide();
    controlBar->ShowFeedback(5);
    // From now on PauseKey does nothing and EscapeKey closes at once.
    endShown = true;
    return;
  }
  if (props.levelChangeInfo != 0 && engine.levelChangeCode != 0) {
    CenterPanel->Hide();
    task.countdown = kMessageTicks / tempo;
    task.state = ts::kLevelMessage;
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
    // Cleared so that the same change is not announced again after the next task.
    engine.levelChangeCode = 0;
    return;
  }
  task.state = ts::kAnswering;
  StartNextTask();
}

void TQuendilorovexMainForm::AppendAnswerRecord() {
  const CCwiczenie& task = Task();
  const CProperties& props = engine.props;
  CWyniki answer;
  answer.pauses = task.pauses;
  // JudgedExit also counts the attempt that fails the task, so with 2 corrections the counter can
  // reach 3 while the record holds 2. A negative setting counts as 0.
  answer.wrongAttempts = std::min(task.wrongAttempts, std::max(props.corrections, 0));
  answer.pauseTime = task.pauseTime;
  answer.reactionTime = Now() - task.shownAt - task.pauseTime;
  answer.correct = task.correct;
  answer.timeExceeded = task.timeExceeded;
  answer.taskLevel = (props.exerciseMaterial != 0 ? props.materialLevel : props.level) + 1;
  answer.soundRepeats = 0;
  engine.answerList.push_back(answer);
}

// Goes straight to the next task, without the end-of-training check and the level message of
// TaskDoneExit.
void TQuendilorovexMainForm::RecordAndContinue() {
  AppendAnswerRecord();
  StartNextTask();
}

void TQuendilorovexMainForm::StartNextTask() {
  const CProperties& props = engine.props;
  TimerSec->SetEnabled(true);
  ResetBoard();
  // Ends a delay or a sweep left over from the last task.
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kDelayIntervalMs);

  try {
    // Material levels apply to categories 0 and 1 only; other categories take the difficulty level
    // even when material is switched on.
    const bool material =
        props.exerciseMaterial != 0 && (props.category == 0 || props.category == 1);
    engine.NextTask(material ? props.materialLevel : props.level);
    // NextTask may change the category, and the new geometry must be in place before ShowTask
    // fills the cells.
    if (IsPairsTask() != pairsCached) FormResize(this);
    pairsCached = IsPairsTask();
    ShowTask();
  } catch (const std::exception&) {
    ShowMessage(ModuleErrorText("Błąd ustawienia wartości dla ćwiczenia."_w));
  }

  SDuzaRamka->Pen()->SetColor(kFrameYellow);
  SDuzaRamka->Show();
  if (props.reactionMinutes == kNoTimeLimitMinutes) {
    controlBar->HideClock();
  } else {
    controlBar->ShowClock();
  }
  controlBar->SetClock(1.0f);
  ShowAnswerButtons(true);
  controlBar->RestoreControls(true);

  rowOk.fill(false);
  for (int r = 0; r < 4; ++r) {
    SetAnswerFrame(2, r, false, 0);
    answerFrames[static_cast<size_t>(r)]->Hide();
  }
  ShowCursor(2, 0, true, kCursorYellow);
  // The labels stop filling their panels: a margin at either side stays clickable panel.
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* label = taskLabels[static_cast<size_t>(k)];
    if (label == nullptr) continue;
    const int pw = cellPanels[static_cast<size_t>(k)]->Width();
    label->SetAutoSize(false);
    // A panel 200 wide gets a label from 10 to 190. Automatic sizing is off by then, so that it
    // does not undo this width.
    label->SetBounds(pw / 20, label->Top(), 9 * pw / 10, label->Height());
  }
  userBreak = false;
}

// ---------------------------------------------------------------------------------------------
// Pause and Esc

void TQuendilorovexMainForm::PauseKey() {
  if (endShown) return;
  CCwiczenie& task = Task();
  // The same key resumes. The one-second timer runs on during a pause, as TickState needs it to
  // count the paused seconds.
  if (task.state == ts::kPaused) {
    infoPanel->Hide();
    task.state = task.savedState;
    task.countdown = task.savedCountdown / tempo;
    CenterPanel->Show();
    controlBar->RestoreControls(false);
    return;
  }
  // A pause can start only while answering, so feedback and messages run to their end.
  if (task.state != ts::kAnswering) return;
  TRN_RESULTS& record = engine.trainingRecord;
  record.levelStart = startLevel;
  record.levelStop = settingsForm != nullptr && settingsForm->UDPoziom != nullptr
                         ? settingsForm->UDPoziom->Position()
                         : engine.props.level + 1;
  infoPanel->ShowSummary(record, TrainingTimeCap());
  infoPanel->BringToFront();
  ++task.pauses;
  task.savedState = task.state;
  task.savedCountdown = task.countdown / tempo;
  task.state = ts::kPaused;
  CenterPanel->Hide();
  SetMessage("PAUZA", "");
  controlBar->ShowFeedback(5);
}

// Works in two steps: the first press shows the end message and lets TickState close the window
// when it runs out, a second press closes at once. The task in progress gets no answer record
// here.
void TQuendilorovexMainForm::EscapeKey() {
  TimerTics->SetEnabled(false);
  TimerSignal->SetEnabled(false);
  userBreak = true;
  if (infoPanel != nullptr) infoPanel->Hide();
  CCwiczenie& task = Task();
  if (task.state == ts::kEnding || endShown) {
    Close();
    return;
  }
  CenterPanel->Hide();
  SetMessage("KONIEC TRENINGU", "");
  if (controlBar != nullptr) controlBar->ShowFeedback(5);
  task.state = ts::kEnding;
  task.countdown = kMessageTicks / tempo;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void TQuendilorovexMainForm::TimerSignalTimer(TObject*) {
  if (signalMode == 0) {
    TimerSignal->SetEnabled(false);
    return;
  }
  // Exactly one cell is expected to be in the cursor-answer state; any other count is shown in the
  // bar.
  int count = 0;
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) count += CellState(column, row) == kCellCursorAnswer;
  if (count != 1) {
    controlBar->SetInfoText(4, "Error <" + IntToStr(count) + ">");
    controlBar->SetInfoText(7, "E. <" + IntToStr(count) + ">");
  }
}

void TQuendilorovexMainForm::TimerTicsTimer(TObject*) {
  // The automatic answering that once hung here has no way to be started; the timer stays off.
  TimerTics->SetEnabled(false);
}

void TQuendilorovexMainForm::ShowDiagnosticSummary() {
  CDiagnosticLabels labels;
  if (taskLabels[0] != nullptr) labels.fontSize = taskLabels[0]->Font()->Size();
  // Indices 4 to 7 are the cells of column 1 and 8 to 11 those of column 2. A label that does not
  // exist leaves its entry at the default.
  for (int i = 0; i < 4; ++i) {
    const auto s = static_cast<size_t>(i);
    if (TCleverLabel* answer = taskLabels[4 + s]) labels.answerTexts[s] = answer->Caption();
    if (TCleverLabel* wide = taskLabels[8 + s]) {
      labels.lefts[s] = wide->Left();
      labels.widths[s] = wide->Width();
    }
  }
  Application->MessageBox(engine.DiagnosticSummary(labels), "Quendilorovex",
                          MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TQuendilorovexMainForm::FormClose(TObject*, TCloseAction& action) {
  action = TCloseAction::caHide;
  // A repeated close must not tally and report the results a second time; FormShow clears the
  // flag.
  if (closing_) return;
  closing_ = true;
  TRN_RESULTS& record = engine.trainingRecord;

  engine.TallyBlock();
  engine.FinishResults();
  const int32_t screens = record.total;
  // Not a measured score but a mark for enough tasks: with minTasks at 10, ten tasks give 99 and
  // nine give 0.
  const double percent = screens >= engine.props.minTasks ? 99.0 : 0.0;
  const std::string summary = engine.ClosingSummary(percent, userBreak);
  if (engine.writeLog) engine.writeLog("Zamknięcie: "_w + summary);
  engine.TallyBlock();
  engine.FinishResults();
  // Both fields must be filled before the callback, which receives this record.
  record.percent = percent;
  record.userBreak = userBreak ? 1 : 0;
  // A callback that throws must not leave the window half closed (its timers running, its
  // labels alive, the record unreset): the error goes on to ShowExerForm once closing is done.
  std::exception_ptr callbackFailure;
  try {
    if (resultsCallback != nullptr) resultsCallback(record);
  } catch (...) {
    callbackFailure = std::current_exception();
  }
  // Only after the callback has had the record may it be emptied for the next training.
  record.Reset(Now());

  // The timers stop before the labels are destroyed, so that no tick works on a closed board.
  TimerSec->SetEnabled(false);
  TimerOpoznienie->SetEnabled(false);
  TimerSignal->SetEnabled(false);
  TimerTics->SetEnabled(false);
  if (infoPanel != nullptr) infoPanel->Hide();
  DestroyTaskLabels();
  // The mouse pointer hidden for the touch screen comes back for the host's own window.
  if (screenCursorHidden_ && Screen != nullptr) {
    Screen->SetCursor(savedScreenCursor_);
    screenCursorHidden_ = false;
  }
  if (callbackFailure) std::rethrow_exception(callbackFailure);
}
