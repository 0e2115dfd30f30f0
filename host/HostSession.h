#pragma once
// One run of the reference host: it loads the module, calls its entry points in the order the
// module expects (initialise, description, callback, forms, panel, trainings, finalise),
// embeds the settings panel in its own window and keeps every results record it is given in
// the results store, from which a patient's next training takes its settings.

#include <atomic>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HostAnswers.h"
#include "HostForm.h"
#include "HostOptions.h"
#include "ModuleLoader.h"
#include "TaskSet.h"
#include "answers/AnswerSession.h"
#include "store/Outbox.h"
#include "store/ServerLink.h"
#include "store/SqliteResultsStore.h"

class PostGate;

class HostSession {
 public:
  explicit HostSession(HostOptions options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The whole program in its real window; returns the exit code.
  int RunWindow();
  // The whole program on the scripted backend; returns the exit code (0 only when every step
  // ran: the module started, every setting applied, every training delivered its results, the
  // screenshots and the results file written).
  int RunHeadless();
  // The CSV export and the report from the database alone; returns the exit code (0 only when
  // every file asked for was written).
  int RunExport();

 private:
  // Loads and initialises the module and builds the host window around its panel. False with
  // `error` set when the module or an entry point is missing; a failed initialisation returns
  // true with initFailed_ set (the forms exist and must still be finalised).
  bool StartModule(std::string& error);
  // One training; false when ShowExerForm failed or no results came back.
  bool Train(int32_t patient, int32_t visit);
  void StopModule();
  // Sets the panel control NAME (with or without the "Quendilorovex" prefix) as the therapist
  // would, under the panel's own rules (the module's extension); false with the panel's reason.
  bool ApplySetting(const std::string& name, const std::string& utf8Value, std::string& error);
  // Brings a whole settings state back (the defaults, a stored training's settings) under the
  // panel's rules; returns the refused settings with the reasons (UTF-8). Read-only edits,
  // which only show what other controls hold, are passed over.
  std::vector<std::pair<std::string, std::string>> RestoreState(
      const std::vector<std::pair<std::string, std::string>>& values);
  bool SaveScreenshot(const std::string& name);
  // --frames-log: opens the file into `log` and writes a line to it after every frame the
  // window shows; false when the file cannot be written.
  bool LogFrames(std::ofstream& log);
  // Every --set, in order; false when one could not be applied.
  bool ApplyCommandSettings();
  // Opens the results store, importing the old results file into a store that has not had it
  // yet when `importOld`; false with `error` set when it cannot be opened.
  bool OpenStore(bool importOld, std::string& error);
  void ImportOldResults(bool import);
  // Keeps what the panel holds right after the module started: the defaults.
  void KeepDefaults();
  // The patient's settings from the last stored training, or the defaults for a patient
  // without one, then every --set. False when a --set could not be applied.
  bool RestoreSettings(int32_t patient);
  void RestoreDefaults();
  // The window's callbacks: patients entered and erased, the defaults, the minute's sending,
  // the start button (each training appended to `resultsFile` as well, unless it is empty).
  // False when a --set could not be applied.
  bool WireWindow(const std::string& resultsFile);
  // Keeps what the panel holds now as what was last restored; ChangedByHand compares with it.
  void KeepRestored();
  bool ChangedByHand();
  // Whether a therapist (or a script in their place) works the window: questions are asked.
  bool Interactive() const { return !options_.headless || options_.driveWindow; }
  void SetNotice(const std::string& utf8);
  // Hands the delivered records to the store; false when one could not be stored. One that
  // the store cannot take now waits in the spool beside the database.
  bool StoreDelivered();
  // Stores what waits in the spool, when the store is open and can be written.
  void StoreSpooled();
  // Says that the training `which` waits in the spool, the store not taking it for `why`.
  void ReportKept(const std::string& which, const std::string& why);
  // With a clinic server: sends what waits, says why when it could not (once for the same
  // reason) and shows how many trainings still wait. False when the server did not take all.
  // The window only asks the worker to send (and hears back in SendAnswered).
  bool SendWaiting();
  void SendAnswered(bool sent, const std::string& error);
  // The line about the server under the start button: what waits, or that it is slow.
  void ShowServerState();
  // RestoreSettings with the training found (null: none).
  bool RestoreSettingsFrom(int32_t patient, const StoredTraining* last);

  // --export-answers (answers/AnswerRequests.cpp); false when it was asked for and failed.
  bool RunAnswerExport();
  // --export-patient and --erase-patient (PatientRequests.cpp); false when one failed.
  bool RunPatientRequests();
  // Everything of the patient as --export-patient writes it; false with `error` set.
  bool ExportPatient(int32_t patient, const std::string& file, std::string& error);
  // The patient's trainings erased after naming them, those waiting in the spool too: in the
  // window a question first (false and nothing done when the therapist says no), headless a
  // line on the output after.
  bool ErasePatient(int32_t patient, std::string& error);
  // The window's button: the question, the erasure, and the window shown again without them.
  // With a clinic server the worker counts and erases, and the window asks in between.
  void ErasePatientFromWindow(int32_t patient);
  // The steps of an erasure. What goes: the patient among `patients` with the spool's trainings
  // added (none when nothing is there); false when the patients came without the server.
  bool ErasureTakes(int32_t patient, const std::vector<PatientSummary>& patients,
                    bool possiblyIncomplete, std::optional<PatientSummary>& what,
                    std::string& error);
  // Says that nothing is there, or asks the therapist in the window; true to go on.
  bool ConfirmErasure(int32_t patient, const std::optional<PatientSummary>& what);
  // The patient's lines taken out of the spool, and put back when the store refused.
  bool TakeSpooled(int32_t patient, std::vector<std::string>& lines, std::string& error);
  void ReturnSpooledLines(const std::vector<std::string>& lines);
  // Once the store has erased: the results file's lines, and what is said about it.
  bool FinishErasure(int32_t patient, const PatientSummary& what, int erased, std::string& error);

  static void ResultsCallback(TRN_RESULTS& results);
  // Adds what the record does not hold: the task set and the category the training used.
  void DescribeTraining(StoredTraining& training) const;

  HostOptions options_;
  LoadedModule module_;
  // The module's optional extension: its answer entries and the tasks to bring back.
  HostAnswers answers_;
  THostForm* form_ = nullptr;
  bool initialised_ = false;
  bool initFailed_ = false;
  std::string title_;       // Windows-1250
  std::string moduleName_;  // the description record's identifier
  TaskSet taskSet_;         // the set of the archive the module trains on
  // Each delivered record, as JSON, in order.
  std::vector<std::string> resultsJson_;
  // Delivered records not yet stored.
  std::vector<StoredTraining> delivered_;
  // The results store: the SQLite file, or the outbox in front of the clinic's server.
  std::unique_ptr<ResultsStore> store_;
  SqliteResultsStore* local_ = nullptr;  // the SQLite file (store_ itself, or the outbox's)
  Outbox* outbox_ = nullptr;             // with a clinic server, without a window
  ServerLink* link_ = nullptr;           // with a clinic server, in the window
  bool windowRun_ = false;
  std::shared_ptr<PostGate> postGate_;
  // Counts the restores asked for; a server's answer to an older one is dropped.
  int restoreRequest_ = 0;
  // The window's import of the old results file, off the window's thread, and its stop.
  std::thread importThread_;
  std::atomic<bool> stopImport_{false};
  std::string storeName_;  // the store as messages name it
  std::string spoolPath_;  // where trainings wait that the store could not take
  std::string lastSendError_;
  // The panel's values after the module started (control name, value as --set takes it).
  std::vector<std::pair<std::string, std::string>> defaults_;
  // The panel's values when they were last restored or left by a training.
  std::vector<std::pair<std::string, std::string>> restored_;
  bool trainingFailed_ = false;
  // Each training's answers and the host's choices for the patient (Powtórki).
  AnswerSession answerSession_{answers_, options_, store_, form_};
};
