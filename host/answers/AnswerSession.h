#pragma once
// The session's part in the answers: each delivered training completed with its answer entries
// and the host's choices it ran with (Powtórki), the patient's choices brought back with their
// settings, and before a training with Powtórki on, the tasks the patient missed handed to the
// module to bring back. The window's "Powtórki" box is the choice for the patient entered; a
// headless run takes it from the patient's last training, or from --repeat-missed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "answers/HostChoices.h"
#include "store/ResultsStore.h"

class HostAnswers;
class SessionStore;
class THostForm;

class AnswerSession {
 public:
  // The session's own members, which live as long as this: its extension, its options, its
  // store and its window (each may be null or change).
  AnswerSession(HostAnswers& answers, const HostOptions& options, const SessionStore& store,
                THostForm* const& form);

  // The patient was entered (their settings restored): their choices from their last training
  // (null: none, every choice off), --repeat-missed over them; the window's box shows them.
  void RestoreChoices(int32_t patient, const StoredTraining* last);

  // The choices for the patient given whole (a home plan's, with its mark), in place of their
  // last training's; the window's box shows them.
  void UseChoices(int32_t patient, const HostChoices& choices);
  // Headless: the training as it is handed to the module, with the tasks to bring back when
  // Powtórki is on and the command line gave the training no list of its own.
  HostTraining Prepare(const HostTraining& training);
  // The window: the box's choice for the patient, and the tasks to bring back handed to the
  // module when it is on.
  void BeforeTraining(int32_t patient);
  // The training's record delivered: its entries and the choices it ran with go into it.
  void Complete(StoredTraining& training);
  // The training is stored: what to bring back next is read again (from a clinic's server, by
  // its worker), so that it is there when the next training starts.
  void AfterTraining(int32_t patient);

 private:
  // The identities to bring back for the patient: what was read after the last training when it
  // is this patient's, else the store's answer now.
  std::vector<std::string> Candidates(int32_t patient);
  void ReadCandidatesLater(int32_t patient);
  void DropLeftovers();

  HostAnswers& answers_;
  const HostOptions& options_;
  const SessionStore& store_;
  THostForm* const& form_;
  int32_t patient_ = 0;
  HostChoices choices_;  // the patient's, as restored
  HostChoices inForce_;  // the training's being run
  // The tasks to bring back read ahead for `readFor_`; valid until a training is delivered.
  std::vector<std::string> readAhead_;
  int32_t readFor_ = 0;
  bool readValid_ = false;
  int request_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
