#pragma once
// The host program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HostTraining {
  int32_t patient = 0;  // the first value handed to ShowExerForm
  int32_t visit = 0;    // the second
  // --repeat-tasks before it: the identities of the tasks to bring back in this training.
  std::optional<std::vector<std::string>> repeatTasks;
};

struct HostOptions {
  std::string modulePath;   // empty: the module beside the host program
  std::string resultsFile;  // empty: the default results file
  std::string archiveFile;  // empty: the archive beside the host program
  bool fullscreen = false;
  // A training in the window as it is, instead of on the whole display.
  bool windowed = false;
  bool screenGiven = false;
  int screenWidth = 1280;
  int screenHeight = 800;

  bool headless = false;
  std::string scriptFile;
  std::string startTime;  // "YYYY-MM-DD hh:mm:ss"; empty: the wall clock's now
  std::vector<HostTraining> trainings;
  std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=VALUE (UTF-8)
  std::string screenshotsDir;
  std::string resultsJson;
  std::string soundsLog;    // after the run, one line per sound played
  std::string answersJson;  // after the run, one JSON line per answer entry of the module
  std::string framesLog;    // (window) one line per frame shown, as it is shown
  // (headless) Read-aloud and the clearer screen, handed to the module before each training
  // through its optional extension.
  bool readAloud = false;
  int speechRate = 150;  // words a minute
  bool largeText = false;
  bool highContrast = false;

  // The results database; empty: the default one for the window and the export, none for a
  // headless run.
  std::string databaseFile;
  std::string exportCsv;           // --export-csv FILE: the trainings as CSV, without a window
  std::string exportAnswers;       // --export-answers FILE: every attempt as CSV, without a window
  std::string reportFile;          // --report FILE.pdf: a patient's report, without a window
  std::optional<int32_t> patient;  // --patient N: whose trainings the export takes
  // --export-patient N FILE: everything of patient N as one JSON file.
  std::optional<int32_t> exportPatient;
  std::string exportPatientFile;
  // --erase-patient N: every training of patient N deleted.
  std::optional<int32_t> erasePatient;
  // (headless, with --db) Powtórki for every training of the run: the tasks each patient missed
  // in earlier trainings come back first.
  bool repeatMissed = false;
  // (headless) The script drives the program's own window from the start, as a therapist's
  // hands would; trainings start from its button instead of --train.
  bool driveWindow = false;

  // --plan-export FILE --patient N: a home plan for the patient (and its printed sheet), with
  // its dates ("YYYY-MM-DD"; empty: from today for four weeks), its target days a week and
  // minutes a day, and a clinic server the patient's computer sends its trainings to.
  std::string planExport;
  std::string planFrom;
  std::string planTo;
  int32_t planDaysPerWeek = 5;
  int32_t planMinutes = 20;
  std::string planServer;
  // --plan FILE: the home plan installed on this computer, which then opens in patient mode.
  std::string planFile;
  // --therapist: the therapist's window, also where a plan is installed.
  bool therapist = false;
  // --results-export FILE: the trainings done under the installed plan, for the therapist.
  std::string resultsExport;
  // --results-import FILE: a patient's results file of home practice taken in.
  std::string resultsImport;
  // The workstation's own file in front of a clinic server (empty: the default one); patient
  // mode keeps the --db it was given here when its plan names a server.
  std::string localDatabase;
  // Patient mode: the store's troubles go to the standard error, not into dialogs the patient
  // cannot act on (a training kept in the spool is not lost).
  bool patientMode = false;

  bool help = false;

  // Whether a therapist (or a script in their place) works the window: questions are asked.
  bool Interactive() const { return !headless || driveWindow; }

  // An export, a report or a patient's data on request runs on the database alone: no module,
  // no window.
  bool Exporting() const {
    return !exportCsv.empty() || !exportAnswers.empty() || !reportFile.empty() || exportPatient ||
           erasePatient || !resultsExport.empty() || !resultsImport.empty();
  }
};

// Parses the arguments after the program name. False with `error` set for an unknown option,
// a missing or malformed value, a headless run without a script, or options that do not go
// together.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error);

// The usage text printed by --help and after an error.
std::string HostUsage();

// "YYYY-MM-DD hh:mm:ss" as a local date-time (days since 30 December 1899), from 1900-01-01 on.
bool ParseStartTime(const std::string& text, double& value);
// The same, with `error` naming what is wrong: the format, a day the calendar does not have
// (2026-02-29), or a date before 1900-01-01.
bool CheckStartTime(const std::string& text, double& value, std::string& error);

// A task identity as --repeat-tasks takes it: 12 hexadecimal digits (either letter case, kept in
// lower case); false for anything else.
bool ParseTaskIdentity(const std::string& text, std::string& identity);

// An option's file or folder name must not be empty ("--results-json ''" would write nowhere).
bool CheckPathValue(const std::string& option, const std::string& value, std::string& error);

// The user's home folder: $HOME when it is an absolute path, else the password database's;
// empty when neither has one.
std::string UserHome();

// The local wall-clock date-time now (the headless clock's default start).
double WallClockNow();

// The results file used when --results is not given: $XDG_DATA_HOME/analogie-host/results.jsonl,
// or ~/.local/share/analogie-host/results.jsonl (UserHome); empty when there is no home.
std::string DefaultResultsFile();
// What a run that needs the default results file says when there is none.
constexpr const char* kNoHome =
    "no results file: HOME is not set and the password database has no home folder for this "
    "user; give --results FILE";

// The database used when --db is not given, in the same folder: results.sqlite3.
std::string DefaultDatabaseFile();
