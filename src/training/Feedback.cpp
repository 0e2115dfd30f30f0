// Feedback: the sounds of the archive, the window's messages and their size, and the answer
// buttons of the control bar that come and go with the verdicts.

#include <algorithm>

#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"

void TQuendilorovexMainForm::PlayFeedbackSound(const std::string& entry, platform::SoundMode mode) {
  if (engine.props.soundFeedback == 0) return;
  // A missing entry plays nothing and is not reported. The archive stops a sound still
  // playing first, so the first feedback cuts off an unfinished spoken instruction.
  engine.archive.PlayWave(entry, mode == platform::SoundMode::Sync ? SND_SYNC : SND_ASYNC, false);
}

int TQuendilorovexMainForm::MessageFontSize() const {
  return std::min(ClientHeight() / 24, ClientWidth() / 32);
}

void TQuendilorovexMainForm::SetMessage(const std::string& first, const std::string& second) {
  LInfo->SetCaption(first);
  LSecInfo->SetCaption(second);
}

void TQuendilorovexMainForm::ShowAnswerButtons(bool visible) {
  if (controlBar == nullptr) return;
  controlBar->SetButtonVisible(visible, "PTak");
  controlBar->SetButtonVisible(visible, "PNie");
  controlBar->SetButtonVisible(visible, "PGotowe");
}
