// Feedback: the words of the control bar, the sounds of the archive and the verdict that joins
// them, the window's messages and their size, and the answer buttons of the control bar that
// come and go with the verdicts. Every sound the training plays is chosen here.

#include <algorithm>

#include "base/Cp1250.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"

void TQuendilorovexMainForm::ShowFeedback(FeedbackKind kind) {
  if (controlBar == nullptr) return;
  controlBar->ShowFeedback(static_cast<int>(kind));
  TLabel* word = controlBar->FeedbackWord();
  if (word == nullptr || screen_.contrast != Contrast::High) return;
  const BarPalette& bar = HighContrastBar();
  TColor colour = bar.text;
  if (kind == FeedbackKind::Right) colour = bar.right;
  if (kind == FeedbackKind::Wrong) colour = bar.wrong;
  word->Font()->SetColor(colour);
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
  // Speech never plays under the training's own sounds: it stops first, and the texts asked for
  // while the instruction plays wait for its end.
  readAloud_.OtherSoundStarts();
  // A missing entry plays nothing and is not reported. The archive stops a sound still
  // playing first, so the first feedback cuts off an unfinished spoken instruction.
  const bool async = mode == platform::SoundMode::Async;
  if (engine.archive.PlayWave(entry, async ? SND_ASYNC : SND_SYNC, false) == 1 && async &&
      engine.archive.soundBuffer) {
    const std::vector<uint8_t>& wave = *engine.archive.soundBuffer;
    readAloud_.OtherSoundPlaysUntil(platform::CurrentBackend().Millis() +
                                    platform::WaveDurationMs(wave.data(), wave.size()));
  }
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
