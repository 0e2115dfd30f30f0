// The state table of a training and the work of its states.

#include "training/model/TrainingMachine.h"

#include <array>

namespace ts = training_state;

namespace {

// How a state's length is measured.
enum class Pace {
  Untimed,  // no countdown: the state lasts until something else ends it
  Fixed,    // the same number of ticks at every tempo
  ByTempo,  // the ticks divided by the tempo
};

// Whether a state's seconds count as paused time at all, and for whom. Find's table uses
// NotCounted for answering, for a submitted answer and for the time-limit ending.
enum class Paused { NotCounted, Task, TaskAndTraining };

// The tick constants are starting values of the countdown, and a state ends when it drops below
// zero. A fixed 3 runs 2, 1, 0, -1, so the exit work comes on the fourth tick.
constexpr int kInstructionTicks = 5;
constexpr int kJudgementTicks = 3;
constexpr int kRetryTicks = 1;
constexpr int kAnswerTimeOverTicks = 2;
constexpr int kSolutionTicks = 10;
// Shared by the ending, the time-limit ending and the level message. Whole-number division makes
// it 7, 3 or 2 at tempo 1, 2 or 3.
constexpr int kMessageTicks = 7;
// At tempo 2 or 3 this divides to 0, so the answer is marked and judged on the same tick.
constexpr int kSubmittedTicks = 1;

}  // namespace

// One state's entry in the table. A null `tick` or `exit` means there is no work at that point, so
// Tick checks both before calling.
struct TrainingMachine::Row {
  ts::TrainingState state;
  Pace pace;
  int ticks;
  Paused paused;
  void (TrainingMachine::*tick)(bool exiting);
  void (TrainingMachine::*exit)();
};

namespace {

using M = TrainingMachine;

}  // namespace

// Looks a state code up by linear search. The table lives inside this member because Row and the
// handlers it points to are private. It takes a plain integer since the state register can hold
// codes without a row.
const TrainingMachine::Row* TrainingMachine::Find(int32_t state) {
  // clang-format off
  static const std::array<Row, 14> kTable = {{
    // state                 pace           ticks                 paused time
    {ts::kAnswering,         Pace::Untimed, 0,                    Paused::NotCounted,
     &M::AnsweringTick,      nullptr},
    {ts::kPaused,            Pace::Untimed, 0,                    Paused::TaskAndTraining,
     nullptr,                nullptr},
    {ts::kJudgedFramed,      Pace::Fixed,   kJudgementTicks,      Paused::Task,
     nullptr,                &M::JudgedExit},
    {ts::kJudgedPlain,       Pace::Fixed,   kJudgementTicks,      Paused::Task,
     nullptr,                &M::JudgedExit},
    {ts::kTaskDone,          Pace::ByTempo, 0,                    Paused::Task,
     nullptr,                &M::TaskDoneExit},
    {ts::kSubmitted,         Pace::ByTempo, kSubmittedTicks,      Paused::NotCounted,
     &M::SubmittedTick,      &M::JudgeAnswer},
    {ts::kShowingSolution,   Pace::ByTempo, kSolutionTicks,       Paused::Task,
     nullptr,                &M::EnterTaskDone},
    {ts::kAnswerTimeOver,    Pace::Fixed,   kAnswerTimeOverTicks, Paused::Task,
     &M::AnswerTimeOverTick, &M::AnswerTimeOverExit},
    {ts::kEnding,            Pace::ByTempo, kMessageTicks,        Paused::Task,
     &M::EndingTick,         &M::EndingExit},
    {ts::kRetry,             Pace::Fixed,   kRetryTicks,          Paused::Task,
     &M::RetryTick,          &M::RetryExit},
    {ts::kFailed,            Pace::Fixed,   0,                    Paused::Task,
     &M::FailedTick,         &M::FailedExit},
    {ts::kInstruction,       Pace::Fixed,   kInstructionTicks,    Paused::Task,
     nullptr,                &M::InstructionExit},
    {ts::kTimeLimitReached,  Pace::ByTempo, kMessageTicks,        Paused::NotCounted,
     &M::EndingTick,         &M::TimeLimitExit},
    {ts::kLevelMessage,      Pace::ByTempo, kMessageTicks,        Paused::Task,
     &M::LevelMessageTick,   &M::LevelMessageExit},
  }};
  // clang-format on
  for (const Row& row : kTable)
    if (row.state == state) return &row;
  // Callers must handle this: Length turns it into -1, the pause queries into false, and Tick does
  // nothing.
  return nullptr;
}

int TrainingMachine::Length(ts::TrainingState state, int tempo) {
  const Row* row = Find(state);
  if (row == nullptr || row->pace == Pace::Untimed) return -1;
  // The tempo must not be 0. The division drops the remainder: a solution of 10 ticks at tempo 3
  // gets length 3.
  return row->pace == Pace::ByTempo ? row->ticks / tempo : row->ticks;
}

bool TrainingMachine::CountsPauseTime(ts::TrainingState state) {
  const Row* row = Find(state);
  return row != nullptr && row->paused != Paused::NotCounted;
}

bool TrainingMachine::CountsTrainingPauseTime(ts::TrainingState state) {
  const Row* row = Find(state);
  return row != nullptr && row->paused == Paused::TaskAndTraining;
}

// Switches the state and loads its countdown from the table. A state without a countdown leaves
// the old value in the register.
void TrainingMachine::Enter(ts::TrainingState state) {
  r_.state = state;
  const int length = Length(state, r_.tempo);
  if (length >= 0) r_.countdown = length;
}

// The row is looked up once, so the exit that runs belongs to the state the tick began in, even if
// the tick's work changes the state. A state entered during this tick is first counted down on the
// next one.
void TrainingMachine::Tick() {
  const Row* row = Find(r_.state);
  if (row == nullptr) return;  // a code without a meaning: nothing happens
  if (row->paused != Paused::NotCounted)
    screen_.CountPausedSecond(row->paused == Paused::TaskAndTraining ? PausedSecond::TaskAndTraining
                                                                     : PausedSecond::Task);
  bool exiting = false;
  if (row->pace != Pace::Untimed) {
    --r_.countdown;
    // The test follows the decrement, so a state of length 0 goes to -1 and ends on its first
    // tick.
    exiting = r_.countdown < 0;
  }
  // The work of every tick, the last one included; then the last one's own.
  if (row->tick != nullptr) (this->*row->tick)(exiting);
  if (exiting && row->exit != nullptr) (this->*row->exit)();
}

// ---------------------------------------------------------------------------------------------
// Input

void TrainingMachine::Start() { Enter(ts::kInstruction); }

void TrainingMachine::Submit() { Enter(ts::kSubmitted); }

void TrainingMachine::Pause() {
  if (r_.endShown) return;
  if (r_.state == ts::kPaused) {
    screen_.HidePauseSummary();
    r_.state = r_.savedState;
    r_.countdown = r_.savedCountdown / r_.tempo;
    screen_.ShowBoard();
    screen_.RestoreBarControls(BarControls::NotHidden);
    return;
  }
  // A pause can start only while an answer is open. During judging, messages or the solution the
  // key has no effect.
  if (r_.state != ts::kAnswering) return;
  screen_.ShowPauseSummary();
  r_.savedState = r_.state;
  r_.savedCountdown = r_.countdown / r_.tempo;
  r_.state = ts::kPaused;
}

void TrainingMachine::Escape() {
  // The first Esc shows the ending and a second one closes at once. After the time-limit ending
  // `endShown` is already set, so one Esc is enough.
  if (r_.state == ts::kEnding || r_.endShown) {
    screen_.CloseTraining();
    return;
  }
  screen_.ShowEnding();
  Enter(ts::kEnding);
}

void TrainingMachine::BeginAnswerTimeOver() {
  Enter(ts::kAnswerTimeOver);
  // Arms the cue for the first tick of the new state. PlayPendingCue clears the flag, so later
  // ticks of that state stay silent.
  r_.soundPending = 1;
  screen_.StartClockSweep();
}

void TrainingMachine::BeginTimeLimitEnding() {
  Enter(ts::kTimeLimitReached);
  screen_.ShowTimeLimitEnding();
  r_.endShown = true;
}

// ---------------------------------------------------------------------------------------------
// The work of the ticks

void TrainingMachine::AnsweringTick(bool) { screen_.AnsweringTick(); }

// Runs on the last tick too, and before JudgeAnswer, so the rows are marked before the verdict is
// shown.
void TrainingMachine::SubmittedTick(bool) {
  if (screen_.ErrorsAnalysed()) screen_.MarkAnswers();
}

void TrainingMachine::AnswerTimeOverTick(bool exiting) {
  // With a length of 2 the feedback is shown on two ticks, and the third goes straight to the exit
  // work.
  if (exiting) return;
  screen_.ShowFeedback(FeedbackKind::TimeOver);
  PlayPendingCue(Cue::TimeOver);
}

void TrainingMachine::EndingTick(bool) { screen_.ShowFeedback(FeedbackKind::None); }

void TrainingMachine::RetryTick(bool) { PlayPendingCue(Cue::PleaseCorrect); }

// This state has length 0, so its single tick plays the cue and FailedExit then moves on to the
// solution.
void TrainingMachine::FailedTick(bool) { PlayPendingCue(Cue::RightSolution); }

void TrainingMachine::LevelMessageTick(bool) { screen_.HideBoard(); }

void TrainingMachine::PlayPendingCue(Cue cue) {
  if (r_.soundPending == 0) return;
  r_.soundPending = 0;
  screen_.PlayCue(cue);
}

// ---------------------------------------------------------------------------------------------
// The work of the last ticks

void TrainingMachine::JudgeAnswer() {
  // Both judged states have the same timing and exit. The code differs so that JudgedExit can pass
  // on which one it was.
  Enter(screen_.ErrorsFramed() ? ts::kJudgedFramed : ts::kJudgedPlain);
  r_.soundPending = 1;
  screen_.Judge();
}

void TrainingMachine::JudgedExit() {
  // Kept before the state is overwritten, because ShowRetry needs to know in which judged state
  // the verdict was shown.
  const auto judgedIn = static_cast<ts::TrainingState>(r_.state);
  r_.state = ts::kAnswering;
  if (screen_.AnswerRight()) {
    EnterTaskDone();
    return;
  }
  // This call counts the attempt as well as answering, so it must run once per wrong answer and
  // not for a right one. False leads through kFailed to the solution.
  if (!screen_.CountWrongAttempt()) {
    Enter(ts::kFailed);
    r_.soundPending = 1;
    return;
  }
  Enter(ts::kRetry);
  r_.soundPending = 1;
  screen_.ShowRetry(judgedIn);
}

void TrainingMachine::RetryExit() {
  r_.state = ts::kAnswering;
  screen_.ShowCorrection();
}

// Reached from a right answer and from the end of the shown solution, so both paths finish the
// task through TaskDoneExit.
void TrainingMachine::EnterTaskDone() {
  Enter(ts::kTaskDone);
  screen_.ShowTaskDone();
}

void TrainingMachine::TaskDoneExit() {
  // The task is finished: its answer goes into the block now, so that neither the end of the
  // training time nor an Esc during the level message loses it.
  screen_.RecordAnswer();
  // The time limit is checked before the level change, so when both apply the training ends
  // without the level message.
  if (screen_.TrainingTimeOver()) {
    BeginTimeLimitEnding();
    return;
  }
  if (screen_.LevelChangePending()) {
    Enter(ts::kLevelMessage);
    screen_.ShowLevelChange();
    return;
  }
  // Set before the next task starts: the engine may write kEnding when the material runs out, and
  // an assignment after the call would overwrite it.
  r_.state = ts::kAnswering;
  screen_.StartNextTask();
}

void TrainingMachine::AnswerTimeOverExit() {
  screen_.StopClockSweep();
  // An answer that ran out of time goes directly to the solution, without judging, a counted
  // attempt or a retry.
  Enter(ts::kFailed);
  r_.soundPending = 1;
}

void TrainingMachine::EndingExit() {
  r_.state = ts::kAnswering;
  screen_.CloseTraining();
}

void TrainingMachine::FailedExit() {
  screen_.ShowFeedback(FeedbackKind::RightSolution);
  Enter(ts::kShowingSolution);
  screen_.ShowSolution();
}

void TrainingMachine::InstructionExit() {
  r_.state = ts::kAnswering;
  screen_.ShowBoard();
  screen_.RestoreBarControls(BarControls::All);
  screen_.StartNextTask();
}

void TrainingMachine::TimeLimitExit() { screen_.CloseTraining(); }

// The message's last tick still hides the board through LevelMessageTick. Tick runs this exit
// afterwards, so the board is visible again for the next task.
void TrainingMachine::LevelMessageExit() {
  r_.state = ts::kAnswering;
  screen_.ShowBoard();
  screen_.StartNextTask();
}
