#pragma once
// The session's part in read-aloud and the clearer screen. A headless --train run hands the
// module what its flags ask for; the window (and --drive-window) what its boxes show for the
// patient entered, restored from the patient's last training. Either way the aids a training
// ran with are stored with it among the host's choices, and "Posłuchaj" speaks the sample.

#include <cstdint>

#include "HostOptions.h"
#include "choices/ReadingAids.h"
#include "choices/VoiceSample.h"
#include "store/ResultsStore.h"

class HostAnswers;
class THostForm;

class ReadingAidsSession {
 public:
  // The session's own members, which live as long as this (the form may be null or change).
  ReadingAidsSession(HostAnswers& answers, const HostOptions& options, THostForm* const& form);

  // The module has started and the window is built: whether the module takes the aids and the
  // machine can speak is shown, and "Posłuchaj" wired.
  void Attach();
  // The patient was entered (their settings restored): the window shows their aids from their
  // last training (null: none, every aid off). A headless --train run shows its flags instead.
  void RestoreFor(const StoredTraining* last);
  // The window: the boxes' aids handed to the module for the training about to start. False
  // with `error` when the module refused them; `note` says when speech is unavailable.
  bool BeforeTraining(std::string& note, std::string& error);
  // Patient mode, which has no boxes: the home plan's aids handed to the module for the training
  // about to start, and stored with it. The same results as BeforeTraining.
  bool BeforeTraining(const ReadingAids& aids, std::string& note, std::string& error);
  // The training's record delivered: the aids it ran with go into its host choices.
  void Complete(StoredTraining& training) const;

  const ReadingAids& InForce() const { return inForce_; }

 private:
  HostAnswers& answers_;
  const HostOptions& options_;
  THostForm* const& form_;
  // The flags' aids for a headless --train run; the boxes' from the first training in the
  // window.
  ReadingAids inForce_;
  VoiceSample sample_;
};
