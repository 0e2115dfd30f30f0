// Feedback: the words of the control bar, the sounds of the archive and the verdict that joins
// them, the window's messages and their size, and the answer buttons of the control bar that
// come and go with the verdicts. Every sound the training plays is chosen here.

#include <algorithm>

#include "base/Cp1250.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"

void TQuendilorovexMainForm::ShowFeedback(FeedbackKind kind) {
  if (controlBar != nullptr) controlBar->ShowFeedback(static_cast<int>(kind));
}

void TQuendilorovexMainForm::ShowVerdict(bool right) {
  if (engine.props.errorDetection != 0) board_.ShowVerdict(right);
  if (engine.props.visualFeedback != 0) {
    ShowAnswerButtons(false);
    ShowFeedback(right ? FeedbackKind::Right : FeedbackKind::Wrong);
  }
  PlayFeedbackSound(right ? "_ping_dobrze.wav" : "_ping_zle.wav", platform::SoundMode::Sync);
}

void TQuendilorovexMainForm::PlayCue(Cue cue) {
  switch (cue) {
    case Cue::None:
      break;
    case Cue::TimeOver:
      PlayFeedbackSound("minął czas.wav"_w, platform::SoundMode::Sync);
      break;
    case Cue::PleaseCorrect:
      PlayFeedbackSound("proszę poprawić.wav"_w, platform::SoundMode::Sync);
      break;
    case Cue::RightSolution:
      PlayFeedbackSound("prawidłowe wykonanie.wav"_w, platform::SoundMode::Sync);
      break;
  }
}

void TQuendilorovexMainForm::PlayInstructionSound() {
  if (engine.IsPairsTask()) {
    PlayFeedbackSound("Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu.wav"_w,
                      platform::SoundMode::Async);
  } else {
    PlayFeedbackSound("Proszę wybrać właściwe wyrażenie.wav"_w, platform::SoundMode::Async);
  }
}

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

RowMarks TQuendilorovexMainForm::Marks() const {
  return engine.props.errorAnalysis != 0 ? RowMarks::On : RowMarks::Off;
}

VerdictFrame TQuendilorovexMainForm::Framing() const {
  return engine.props.errorDetection != 0 ? VerdictFrame::On : VerdictFrame::Off;
}
