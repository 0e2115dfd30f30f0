#pragma once
// The words the control bar shows as feedback, by the numbers the control bar takes.

enum class FeedbackKind : int {
  Right = 0,          // "DOBRZE"
  Wrong = 1,          // "ŹLE"
  TimeOver = 2,       // "MINĄŁ CZAS"
  PleaseCorrect = 3,  // "PROSZĘ POPRAWIĆ"
  RightSolution = 4,  // "PRAWIDŁOWE WYKONANIE"
  None = 5,           // the bar's own controls again
};
