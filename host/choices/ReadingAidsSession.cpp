#include "choices/ReadingAidsSession.h"

#include <cstdio>
#include <string>

#include "HostAnswers.h"
#include "HostForm.h"
#include "answers/HostChoices.h"
#include "base/Cp1250.h"
#include "choices/ReadingAidsPanel.h"
#include "platform/Speech.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

ReadingAids FromOptions(const HostOptions& options) {
  ReadingAids aids;
  aids.readAloud = options.readAloud;
  aids.speechRate = options.speechRate;
  aids.largeText = options.largeText;
  aids.highContrast = options.highContrast;
  return aids;
}

}  // namespace

ReadingAidsSession::ReadingAidsSession(HostAnswers& answers, const HostOptions& options,
                                       THostForm* const& form)
    : answers_(answers), options_(options), form_(form), inForce_(FromOptions(options)) {}

void ReadingAidsSession::Attach() {
  if (form_ == nullptr) return;
  TReadingAidsPanel* panel = form_->ReadingAidsPanel();
  if (!answers_.HasReadingAids()) {
    panel->SetAidsUnavailable("Ten moduł ćwiczenia nie ma tych ustawień."_w);
  } else if (!platform::SpeechAvailable()) {
    panel->SetSpeechUnavailable(SpeechReasonText(platform::SpeechUnavailableReason()));
  }
  panel->SetAids(inForce_);
  panel->OnListen = [this](int wordsPerMinute) {
    if (std::string why; !sample_.Play(wordsPerMinute, why))
      Report("the voice could not be heard: " + why);
  };
  form_->LayOutAgain();
}

void ReadingAidsSession::RestoreFor(const StoredTraining* last) {
  if (form_ == nullptr) return;
  // A run whose trainings the command line gives shows what they run with.
  if (!options_.Interactive()) {
    form_->ReadingAidsPanel()->SetAids(inForce_);
    return;
  }
  form_->ReadingAidsPanel()->SetAids(
      last != nullptr ? ReadingAids::FromChoices(HostChoices::Parse(last->hostChoices))
                      : ReadingAids());
}

bool ReadingAidsSession::BeforeTraining(std::string& note, std::string& error) {
  note.clear();
  // The sample must not play under the training's first sounds.
  sample_.Stop();
  if (form_ == nullptr || !answers_.HasReadingAids()) return true;
  inForce_ = form_->ReadingAidsPanel()->Aids();
  // A window that stays open all day keeps the synthesiser loaded; a driven window is a test's,
  // whose spoken waves must depend on their texts alone.
  return answers_.HandReadingAids(
      inForce_,
      options_.headless ? SynthesiserLoading::ReloadEachText : SynthesiserLoading::KeepLoaded, note,
      error);
}

bool ReadingAidsSession::BeforeTraining(const ReadingAids& aids, std::string& note,
                                        std::string& error) {
  note.clear();
  sample_.Stop();
  inForce_ = aids;
  if (!answers_.HasReadingAids()) return true;
  return answers_.HandReadingAids(
      inForce_,
      options_.headless ? SynthesiserLoading::ReloadEachText : SynthesiserLoading::KeepLoaded, note,
      error);
}

void ReadingAidsSession::Complete(StoredTraining& training) const {
  HostChoices choices = HostChoices::Parse(training.hostChoices);
  inForce_.WriteTo(choices);
  training.hostChoices = choices.Text();
}
