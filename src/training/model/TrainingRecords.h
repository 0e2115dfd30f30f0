#pragma once
// TrainingRecords: what the training's state machine writes down as the rules decide it. The
// journal of a task's attempts and the answer records the results count are the engine's; the
// machine says when a judged answer, a shown solution, a finished task or a pause happens, so
// that they are recorded at exactly the points the rules fix and nowhere else.

class TrainingRecords {
 public:
  virtual ~TrainingRecords() = default;

  // An answer was judged: one attempt of the task, with what is on the board.
  virtual void AnswerJudged(bool right) = 0;
  // The solution of the task is on the board.
  virtual void SolutionShown() = 0;
  // The task's result is known and the training leaves it (or ends): its answer record goes
  // into the block, from the exercise state as it is now.
  virtual void TaskFinished() = 0;
  // A pause begins: the training record takes the levels the pause summary shows.
  virtual void PauseBegun() = 0;
};
