// The state table and the transition table of a training, and the rules their guards read.

#include "training/model/TrainingMachine.h"

#include <array>
#include <vector>

#include "training/model/Durations.h"

namespace ts = training_state;

namespace {

// How a state's length is measured.
enum class Pace {
  Untimed,  // no countdown: the state lasts until a guard holds or an input ends it
  Fixed,    // the same number of ticks at every tempo
  ByTempo,  // the ticks divided by the tempo
};

// Whose paused time a second of the state counts towards.
enum class Paused { NotCounted, Task, TaskAndTraining };

// The work of every tick of a state (its last one included).
enum class TickWork {
  None,
  ShowAnswering,  // the clock and the readouts
  MarkAnswers,    // the rows marked by their verdicts, when errors are analysed
  TimeOverWord,   // "MINĄŁ CZAS", on every tick but the last
  BlankBar,       // the control bar without a word
  HideBoard,
};

// Whether the task's result is known in a state, and so counts when the training leaves it.
enum class Result {
  Open,            // nothing to count: the task goes on, or was counted already
  Known,           // the task is over: right, failed, or its time ran out
  KnownWhenFinal,  // the verdict is on the screen: known when right or no correction is left
};

constexpr int kInstructionTicks = 5;
constexpr int kJudgementTicks = 3;
constexpr int kRetryTicks = 1;
constexpr int kAnswerTimeOverTicks = 2;
constexpr int kSolutionTicks = 10;
// At tempo 2 or 3 this divides to 0, so the answer is marked and judged on the same tick.
constexpr int kSubmittedTicks = 1;

}  // namespace

// What a transition shows and changes on its way, after the next state is entered.
enum class TrainingMachine::Step {
  FirstTask,         // the board and the bar's controls, and the first task
  Judge,             // the answer judged, written down and its verdict shown
  TaskDone,          // the blank after the task
  WrongAttempt,      // a wrong answer counted
  Retry,             // a wrong answer counted; the answering time restarts for the correction
  Correction,        // the answer open again
  AnswerTimeOver,    // the clock swept; the second that ran out is still shown
  TimeLimitEnding,   // "MINĄŁ CZAS TRENINGU"; no pause from now on
  LevelChange,       // the level message, told once
  NextTask,          // the next task
  StopSweep,         // the clock sweep stopped
  Solution,          // "PRAWIDŁOWE WYKONANIE" and the solution on the board
  Ending,            // "KONIEC TRENINGU"
  Close,             // the window closes
  BoardAndNextTask,  // the board again, and the next task
};

struct TrainingMachine::StateRow {
  ts::TrainingState state;
  Pace pace;
  int ticks;
  Paused paused;
  TickWork work;
  Cue cue;  // played once, on the first tick that finds it still to be played
  Result result;
};

struct TrainingMachine::TransitionRow {
  Transition transition;
  Step step;
};

const TrainingMachine::StateRow* TrainingMachine::Find(int32_t state) {
  using W = TickWork;
  using R = Result;
  // clang-format off
  static constexpr std::array<StateRow, 14> kStates = {{
    // state                 pace           ticks                 paused time
    //                       tick work      cue                   result
    {ts::kAnswering,         Pace::Untimed, 0,                    Paused::NotCounted,
                             W::ShowAnswering, Cue::None,         R::Open},
    {ts::kPaused,            Pace::Untimed, 0,                    Paused::TaskAndTraining,
                             W::None,       Cue::None,            R::Open},
    {ts::kJudgedFramed,      Pace::Fixed,   kJudgementTicks,      Paused::Task,
                             W::None,       Cue::None,            R::KnownWhenFinal},
    {ts::kJudgedPlain,       Pace::Fixed,   kJudgementTicks,      Paused::Task,
                             W::None,       Cue::None,            R::KnownWhenFinal},
    {ts::kTaskDone,          Pace::ByTempo, 0,                    Paused::Task,
                             W::None,       Cue::None,            R::Known},
    {ts::kSubmitted,         Pace::ByTempo, kSubmittedTicks,      Paused::NotCounted,
                             W::MarkAnswers, Cue::None,           R::Open},
    {ts::kShowingSolution,   Pace::ByTempo, kSolutionTicks,       Paused::Task,
                             W::None,       Cue::None,            R::Known},
    {ts::kAnswerTimeOver,    Pace::Fixed,   kAnswerTimeOverTicks, Paused::Task,
                             W::TimeOverWord, Cue::TimeOver,      R::Known},
    {ts::kEnding,            Pace::ByTempo, ts::kMessageTicks,    Paused::Task,
                             W::BlankBar,   Cue::None,            R::Open},
    {ts::kRetry,             Pace::Fixed,   kRetryTicks,          Paused::Task,
                             W::None,       Cue::PleaseCorrect,   R::Open},
    {ts::kFailed,            Pace::Fixed,   0,                    Paused::Task,
                             W::None,       Cue::RightSolution,   R::Known},
    {ts::kInstruction,       Pace::Fixed,   kInstructionTicks,    Paused::Task,
                             W::None,       Cue::None,            R::Open},
    {ts::kTimeLimitReached,  Pace::ByTempo, ts::kMessageTicks,    Paused::NotCounted,
                             W::BlankBar,   Cue::None,            R::Open},
    {ts::kLevelMessage,      Pace::ByTempo, ts::kMessageTicks,    Paused::Task,
                             W::HideBoard,  Cue::None,            R::Open},
  }};
  // clang-format on
  for (const StateRow& row : kStates)
    if (row.state == state) return &row;
  return nullptr;
}

std::span<const TrainingMachine::TransitionRow> TrainingMachine::TransitionRows() {
  using G = Guard;
  using S = Step;
  // clang-format off
  static constexpr std::array<TransitionRow, 21> kTransitions = {{
    // from                   guard                    to                      step
    {{ts::kInstruction,       G::Always,               ts::kAnswering},        S::FirstTask},
    {{ts::kAnswering,         G::TrainingTimeOverIdle, ts::kTimeLimitReached}, S::TimeLimitEnding},
    {{ts::kAnswering,         G::AnswerTimeOver,       ts::kAnswerTimeOver},   S::AnswerTimeOver},
    {{ts::kSubmitted,         G::ErrorsFramed,         ts::kJudgedFramed},     S::Judge},
    {{ts::kSubmitted,         G::Always,               ts::kJudgedPlain},      S::Judge},
    {{ts::kJudgedFramed,      G::AnswerRight,          ts::kTaskDone},         S::TaskDone},
    {{ts::kJudgedFramed,      G::NoCorrectionLeft,     ts::kFailed},           S::WrongAttempt},
    {{ts::kJudgedFramed,      G::Always,               ts::kRetry},            S::Retry},
    {{ts::kJudgedPlain,       G::AnswerRight,          ts::kTaskDone},         S::TaskDone},
    {{ts::kJudgedPlain,       G::NoCorrectionLeft,     ts::kFailed},           S::WrongAttempt},
    {{ts::kJudgedPlain,       G::Always,               ts::kRetry},            S::Retry},
    {{ts::kRetry,             G::Always,               ts::kAnswering},        S::Correction},
    {{ts::kAnswerTimeOver,    G::Always,               ts::kFailed},           S::StopSweep},
    {{ts::kFailed,            G::Always,               ts::kShowingSolution},  S::Solution},
    {{ts::kShowingSolution,   G::Always,               ts::kTaskDone},         S::TaskDone},
    {{ts::kTaskDone,          G::TrainingTimeOver,     ts::kTimeLimitReached}, S::TimeLimitEnding},
    {{ts::kTaskDone,          G::LevelChangePending,   ts::kLevelMessage},     S::LevelChange},
    {{ts::kTaskDone,          G::Always,               ts::kAnswering},        S::NextTask},
    {{ts::kLevelMessage,      G::Always,               ts::kAnswering},        S::BoardAndNextTask},
    {{ts::kEnding,            G::Always,               ts::kAnswering},        S::Close},
    {{ts::kTimeLimitReached,  G::Always,               std::nullopt},          S::Close},
  }};
  // clang-format on
  return kTransitions;
}

std::span<const Transition> TrainingMachine::Transitions() {
  static const std::vector<Transition> kTransitions = [] {
    std::vector<Transition> transitions;
    for (const TransitionRow& row : TransitionRows()) transitions.push_back(row.transition);
    return transitions;
  }();
  return kTransitions;
}

int TrainingMachine::Length(ts::TrainingState state, int tempo) {
  const StateRow* row = Find(state);
  if (row == nullptr || row->pace == Pace::Untimed) return -1;
  return row->pace == Pace::ByTempo ? row->ticks / tempo : row->ticks;
}

// ---------------------------------------------------------------------------------------------
// The rules

bool TrainingMachine::Holds(Guard guard, TickTime time) const {
  switch (guard) {
    case Guard::Always:
      return true;
    case Guard::ErrorsFramed:
      return settings_.errorDetection != 0;
    case Guard::AnswerRight:
      return r_.correct != 0;
    case Guard::NoCorrectionLeft:
      // The wrong answer just judged is counted when it is left: with it, more wrong answers
      // than corrections allowed.
      return settings_.corrections - (r_.wrongAttempts + 1) < 0;
    case Guard::AnswerTimeOver: {
      const long long limitSeconds = static_cast<long long>(settings_.reactionMinutes) * 60;
      return r_.shownAt + Seconds(limitSeconds) + r_.pauseTime < time.now;
    }
    case Guard::TrainingTimeOver: {
      const long long limitSeconds = static_cast<long long>(settings_.trainingMinutes) * 60;
      return r_.trainingStart + Seconds(limitSeconds) + r_.pauseTotal < time.nowToTheMillisecond;
    }
    case Guard::TrainingTimeOverIdle:
      // Without an answer time limit no task ends by itself, so the training time is watched
      // while answering as well: a patient who is not answering must not keep the training
      // going past its end. An answer already put on the board is let to finish; the end of
      // its task checks the time again.
      return Holds(Guard::TrainingTimeOver, time) && !screen_.AnswerOnBoard();
    case Guard::LevelChangePending:
      return settings_.levelChangeInfo != 0 && r_.levelChangeCode != 0;
  }
  return false;
}

bool TrainingMachine::ResultKnown() const {
  const StateRow* row = Find(r_.state);
  if (row == nullptr) return false;
  switch (row->result) {
    case Result::Open:
      return false;
    case Result::Known:
      return true;
    case Result::KnownWhenFinal:
      return r_.correct != 0 || Holds(Guard::NoCorrectionLeft, {});
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Ticks and transitions

void TrainingMachine::Tick(TickTime time) {
  const StateRow* row = Find(r_.state);
  if (row == nullptr) return;  // a code without a meaning: nothing happens
  CountPausedSecond(*row);
  const ts::TrainingState from = row->state;
  auto leave = [&] {
    for (const TransitionRow& exit : TransitionRows()) {
      if (exit.transition.from != from || !Holds(exit.transition.guard, time)) continue;
      Take(exit.transition.to, exit.step, time);
      return true;
    }
    return false;
  };
  if (row->pace == Pace::Untimed) {
    // A state without a countdown leaves as soon as a guard holds, and does its tick's work
    // only while it stays.
    if (!leave()) DoTickWork(*row, false);
    return;
  }
  --r_.countdown;
  const bool last = r_.countdown < 0;
  // The work of every tick, the last one included; then the last one leaves.
  DoTickWork(*row, last);
  if (last) leave();
}

void TrainingMachine::CountPausedSecond(const StateRow& row) {
  if (row.paused == Paused::NotCounted) return;
  r_.pauseTime += Seconds(1);
  if (row.paused == Paused::TaskAndTraining) r_.pauseTotal += Seconds(1);
}

void TrainingMachine::DoTickWork(const StateRow& row, bool last) {
  switch (row.work) {
    case TickWork::None:
      break;
    case TickWork::ShowAnswering:
      screen_.ShowAnswering();
      break;
    case TickWork::MarkAnswers:
      if (settings_.errorAnalysis != 0) screen_.MarkAnswers();
      break;
    case TickWork::TimeOverWord:
      if (!last) screen_.ShowFeedback(FeedbackKind::TimeOver);
      break;
    case TickWork::BlankBar:
      screen_.ShowFeedback(FeedbackKind::None);
      break;
    case TickWork::HideBoard:
      screen_.HideBoard();
      break;
  }
  if (row.cue != Cue::None && r_.soundPending != 0) {
    r_.soundPending = 0;
    screen_.PlayCue(row.cue);
  }
}

void TrainingMachine::Take(std::optional<ts::TrainingState> to, Step step, TickTime time) {
  const auto left = static_cast<ts::TrainingState>(r_.state);
  // The task's result counts once the training leaves the states it is known in: the next
  // task, the level message, the end of the training time or Esc all come after it.
  const StateRow* next = to.has_value() ? Find(*to) : nullptr;
  if (ResultKnown() && (next == nullptr || next->result == Result::Open)) RecordResult();
  if (to.has_value()) Enter(*to);
  DoStep(step, left, time);
}

void TrainingMachine::RecordResult() {
  records_.TaskFinished();
  // The task's pauses are in its answer record now; what the task still holds when the
  // training closes belongs to a task that never finished.
  r_.pauses = 0;
}

void TrainingMachine::Enter(ts::TrainingState state) {
  r_.state = state;
  const StateRow* row = Find(state);
  if (row == nullptr) return;
  const int length = Length(state, r_.tempo);
  if (length >= 0) r_.countdown = length;
  if (row->cue != Cue::None) r_.soundPending = 1;
}

void TrainingMachine::DoStep(Step step, ts::TrainingState left, TickTime time) {
  switch (step) {
    case Step::FirstTask:
      screen_.ShowBoard();
      screen_.RestoreBarControls(BarControls::All);
      screen_.StartNextTask();
      break;
    case Step::Judge: {
      const bool right = screen_.JudgeAnswer();
      r_.correct = right ? 1 : 0;
      records_.AnswerJudged(right);
      screen_.ShowVerdict(right);
      break;
    }
    case Step::TaskDone:
      screen_.ShowTaskDone();
      break;
    case Step::WrongAttempt:
      ++r_.wrongAttempts;
      break;
    case Step::Retry:
      ++r_.wrongAttempts;
      r_.shownAt = time.now - r_.pauseTime;
      screen_.ShowRetry(left);
      break;
    case Step::Correction:
      screen_.ShowCorrection();
      break;
    case Step::AnswerTimeOver:
      r_.timeExceeded = 1;
      screen_.StartClockSweep();
      screen_.ShowAnswering();
      break;
    case Step::TimeLimitEnding:
      screen_.ShowTimeLimitEnding();
      r_.endShown = true;
      break;
    case Step::LevelChange:
      screen_.ShowLevelChange(r_.levelChangeCode);
      r_.levelChangeCode = 0;
      break;
    case Step::NextTask:
      screen_.StartNextTask();
      break;
    case Step::StopSweep:
      screen_.StopClockSweep();
      break;
    case Step::Solution:
      screen_.ShowFeedback(FeedbackKind::RightSolution);
      records_.SolutionShown();
      screen_.ShowSolution();
      break;
    case Step::Ending:
      screen_.ShowEnding();
      break;
    case Step::Close:
      screen_.CloseTraining();
      break;
    case Step::BoardAndNextTask:
      screen_.ShowBoard();
      screen_.StartNextTask();
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Input

void TrainingMachine::Start() { Enter(ts::kInstruction); }

bool TrainingMachine::TakesAnswers() const { return !r_.endShown && r_.state == ts::kAnswering; }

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
  if (r_.state != ts::kAnswering) return;
  records_.PauseBegun();
  screen_.ShowPauseSummary();
  ++r_.pauses;
  r_.savedState = r_.state;
  r_.savedCountdown = r_.countdown / r_.tempo;
  r_.state = ts::kPaused;
}

void TrainingMachine::Escape() {
  // The end of the training is on the screen already: the second Esc, or Esc after the end of
  // the training time or of the material, closes at once.
  if (r_.state == ts::kEnding || r_.endShown) {
    screen_.CloseTraining();
    return;
  }
  Take(ts::kEnding, Step::Ending, {});
}

void TrainingMachine::Closing() {
  if (ResultKnown()) RecordResult();
}
