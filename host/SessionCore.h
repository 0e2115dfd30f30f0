#pragma once
// What every run mode that trains shares: the module loaded and started with its entry points
// called in the order it expects (initialise, description, callback, forms, panel, trainings,
// finalise), the host window built around its settings panel, one training run, and the record
// hand-off: each results record the module delivers is copied out, described and handed to the
// run's results store, from which a patient's next training takes its settings.

#include <cstdint>
#include <string>
#include <vector>

#include "HostAnswers.h"
#include "HostOptions.h"
#include "ModuleLoader.h"
#include "SessionStore.h"
#include "SettingsCapture.h"
#include "TaskSet.h"
#include "answers/AnswerSession.h"
#include "choices/ReadingAidsSession.h"
#include "record/TrnResults.h"

class THostForm;

// The module's resource archive, as the module names it.
constexpr const char* kArchiveName = "yvk_Quendilorovex.dat";

class SessionCore {
 public:
  explicit SessionCore(const HostOptions& options);
  ~SessionCore();
  SessionCore(const SessionCore&) = delete;
  SessionCore& operator=(const SessionCore&) = delete;

  // Loads and initialises the module and builds the host window around its panel. False with
  // `error` set when the archive, the module or an entry point is missing; a failed
  // initialisation returns true with InitFailed() (the forms exist and are finalised by
  // StopModule).
  bool StartModule(std::string& error);
  // Finalises and unloads the module; the host window goes with it.
  void StopModule();
  bool InitFailed() const { return initFailed_; }

  // One training, its record handed to the store; false when ShowExerForm failed, no single
  // record came back or the store could not take it.
  bool Train(int32_t patient, int32_t visit);
  // Every record delivered so far, as one line of JSON each, in order.
  const std::vector<std::string>& ResultsJson() const { return resultsJson_; }

  // --screenshots: the screen as it is now saved there under `name`; false when it could not
  // be written (true without the option).
  bool SaveScreenshot(const std::string& name);

  const HostOptions& Options() const { return options_; }
  // The host window; null before the module started and after it stopped.
  THostForm* Form() const { return form_; }
  // The module's optional extension: its answer entries and the tasks to bring back.
  HostAnswers& Answers() { return answers_; }
  // Each training's answers and the host's choices for the patient (Powtórki).
  AnswerSession& AnswerChoices() { return answerSession_; }
  // Read-aloud and the clearer screen for the patient, and "Posłuchaj".
  ReadingAidsSession& ReadingAids() { return readingAids_; }
  SessionStore& Store() { return store_; }
  // The task set the module trains on (known once it started).
  const TaskSet& CurrentTaskSet() const { return taskSet_; }
  SettingsCapture& Settings() { return settings_; }

 private:
  static void ResultsCallback(TRN_RESULTS& results);
  // Hands the delivered records to the store; false when one could not be stored. The panel
  // then holds what the trainings left there, which is no change by hand.
  bool HandOverDelivered();
  // Adds what the record does not hold: the task set and the category the training used.
  void DescribeTraining(StoredTraining& training) const;

  const HostOptions& options_;
  LoadedModule module_;
  HostAnswers answers_;
  SessionStore store_;
  SettingsCapture settings_;
  THostForm* form_ = nullptr;
  bool initialised_ = false;
  bool initFailed_ = false;
  std::string title_;       // Windows-1250
  std::string moduleName_;  // the description record's identifier
  TaskSet taskSet_;         // the set of the archive the module trains on
  std::vector<std::string> resultsJson_;
  // Delivered records not yet handed to the store.
  std::vector<StoredTraining> delivered_;
  AnswerSession answerSession_{answers_, options_, store_, form_};
  ReadingAidsSession readingAids_{answers_, options_, form_};
};
