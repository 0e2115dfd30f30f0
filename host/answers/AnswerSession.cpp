#include "answers/AnswerSession.h"

#include <cstdio>
#include <utility>

#include "HostAnswers.h"
#include "HostForm.h"
#include "SessionStore.h"
#include "ui/CheckBox.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

std::vector<std::string> Identities(const std::vector<RepeatCandidate>& tasks) {
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const RepeatCandidate& task : tasks) ids.push_back(task.taskId);
  return ids;
}

}  // namespace

AnswerSession::AnswerSession(HostAnswers& answers, const HostOptions& options,
                             const SessionStore& store, THostForm* const& form)
    : answers_(answers), options_(options), store_(store), form_(form) {}

void AnswerSession::RestoreChoices(int32_t patient, const StoredTraining* last) {
  patient_ = patient;
  choices_ = last != nullptr ? HostChoices::Parse(last->hostChoices) : HostChoices();
  if (options_.repeatMissed) choices_.SetRepeats(true);
  if (form_ != nullptr) {
    form_->RepeatsBox()->SetChecked(choices_.Repeats());
    // Without the module's answer journal there is nothing to bring back.
    form_->RepeatsBox()->SetEnabled(answers_.Attached());
  }
  ReadCandidatesLater(patient);
}

void AnswerSession::DropLeftovers() {
  // Entries of a training that delivered no record belong to no training: they must not be
  // stored with the next one.
  if (std::vector<StoredAnswer> left = answers_.TakeEntries(); !left.empty())
    Report(std::to_string(left.size()) + " answer entries without a results record were dropped");
}

void AnswerSession::UseChoices(int32_t patient, const HostChoices& choices) {
  patient_ = patient;
  choices_ = choices;
  if (form_ != nullptr) {
    form_->RepeatsBox()->SetChecked(choices_.Repeats());
    form_->RepeatsBox()->SetEnabled(answers_.Attached());
  }
  ReadCandidatesLater(patient);
}

HostTraining AnswerSession::Prepare(const HostTraining& training) {
  DropLeftovers();
  HostTraining prepared = training;
  if (patient_ != training.patient) {
    // A patient whose settings were not restored (a run without a database) has no choices
    // stored: the command line's.
    patient_ = training.patient;
    choices_ = HostChoices();
    choices_.SetRepeats(options_.repeatMissed);
  }
  // Stored with the training as chosen, also when off.
  choices_.SetRepeats(choices_.Repeats());
  inForce_ = choices_;
  if (choices_.Repeats() && !prepared.repeatTasks && store_.Results() != nullptr) {
    prepared.repeatTasks = Candidates(training.patient);
    std::printf("analogie: patient %d: Powtórki: %zu tasks to bring back\n", training.patient,
                prepared.repeatTasks->size());
  }
  return prepared;
}

void AnswerSession::BeforeTraining(int32_t patient) {
  DropLeftovers();
  // The box holds the choice for the patient entered, restored with their settings or changed
  // by the therapist since.
  patient_ = patient;
  choices_.SetRepeats(form_ != nullptr ? form_->RepeatsBox()->Checked() : choices_.Repeats());
  inForce_ = choices_;
  if (!choices_.Repeats() || store_.Results() == nullptr || !answers_.Attached()) return;
  std::string note;
  std::string error;
  if (!answers_.HandRepeats(Candidates(patient), note, error)) Report(error);
  if (!note.empty()) Report("patient " + std::to_string(patient) + ": " + note);
}

void AnswerSession::Complete(StoredTraining& training) {
  training.answers = answers_.TakeEntries();
  training.hostChoices = inForce_.Text();
  // What to bring back changes with this training.
  readValid_ = false;
}

void AnswerSession::AfterTraining(int32_t patient) { ReadCandidatesLater(patient); }

std::vector<std::string> AnswerSession::Candidates(int32_t patient) {
  if (readValid_ && readFor_ == patient) return readAhead_;
  std::vector<RepeatCandidate> tasks;
  std::string error;
  if (!store_.Results()->RepeatCandidates(patient, kMaxRepeatTasks, tasks, error))
    Report("the tasks to bring back for patient " + std::to_string(patient) +
           " could not be read: " + error);
  return Identities(tasks);
}

void AnswerSession::ReadCandidatesLater(int32_t patient) {
  readValid_ = false;
  if (store_.Results() == nullptr) return;
  const int request = ++request_;
  const std::weak_ptr<int> alive = alive_;
  store_.Results()->RepeatCandidatesLater(
      patient, kMaxRepeatTasks,
      [this, alive, request, patient](bool ok, std::vector<RepeatCandidate>& tasks,
                                      const std::string&) {
        // An answer to an older request, or for a session that has gone, is dropped; a failed
        // read leaves the store's answer to the moment the training starts.
        if (alive.expired() || request != request_ || !ok) return;
        readAhead_ = Identities(tasks);
        readFor_ = patient;
        readValid_ = true;
      });
}
