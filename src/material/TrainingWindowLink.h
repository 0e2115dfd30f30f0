#pragma once
// What the engine asks of the exercise window, so that material/ never depends on the window's
// classes. The exercise window implements it and attaches it with
// CQuendilorovex::SetTrainingWindow(); tests implement it to see what the engine asked for.

#include <string>

class CTrainingWindowLink {
 public:
  virtual ~CTrainingWindowLink() = default;

  // The level cannot move any further, or the material cannot give the next task: the window
  // shows `message` ("KONIEC TRENINGU") in its information label LInfo, empties LSecInfo,
  // hides its centre panel, has the control bar show its blank feedback (kind 5) and hides
  // the control bar. The engine itself sets the exercise state to 8 with a countdown of 7.
  virtual void ShowTrainingEnd(const std::string& message) = 0;

  // An error the therapist must see, shown in a message box (the settings could not be read).
  virtual void ShowErrorMessage(const std::string& message) = 0;
};
