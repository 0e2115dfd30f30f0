#pragma once
// EngineRecords: where the training's rules write down what the results count. The answer
// journal and the answer records are the engine's; the state machine says when an answer was
// judged, the solution shown, a task finished or a pause begun, and this writes it there, from
// the exercise state and from what the board model says was put in place.

#include "material/Quendilorovex.h"
#include "training/model/BoardModel.h"
#include "training/model/TrainingRecords.h"

class EngineRecords final : public TrainingRecords {
 public:
  EngineRecords(CQuendilorovex& engine, const BoardModel& board) : engine_(engine), board_(board) {}

  void AnswerJudged(bool right) override;
  void SolutionShown() override;
  void TaskFinished() override;
  void PauseBegun() override;

 private:
  CQuendilorovex& engine_;
  const BoardModel& board_;
};
