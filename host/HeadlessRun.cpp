#include "HeadlessRun.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "ResultsFile.h"
#include "ScriptedStart.h"
#include "SoundsLog.h"
#include "platform/Files.h"
#include "platform/scripted/ScriptedBackend.h"
#include "scripting/DialogAnswers.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/SysUtils.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// The lines, each ended by a newline, as the whole of the file; false when it was not written.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int HeadlessRun::Run() {
  double start = WallClockNow();
  if (std::string why;
      !options_.startTime.empty() && !CheckStartTime(options_.startTime, start, why)) {
    Report(why);
    return 2;
  }
  std::string why;
  std::unique_ptr<platform::ScriptedBackend> backend = LoadScriptedBackend(options_, start, why);
  if (backend == nullptr) {
    Report(why);
    return 2;
  }
  platform::ScriptedBackend* scripted = backend.get();
  platform::InstallBackend(std::move(backend));
  InitializeToolkit();
  auto answers = std::make_unique<scripting::DialogAnswers>(*scripted);

  bool ok = Work(*scripted);
  session_.StopModule();
  for (const std::string& failed : scripted->FailedScreenshots()) {
    Report("could not save the script's screenshot " + failed);
    ok = false;
  }
  // The recorded sounds go with the backend: they are copied out first.
  const std::vector<platform::RecordedSound> sounds = scripted->Sounds();
  answers.reset();
  FinalizeToolkit();
  platform::ReleaseBackend();
  ok = WriteFiles(sounds) && ok;
  return ok ? 0 : 1;
}

bool HeadlessRun::Work(platform::ScriptedBackend& scripted) {
  std::string error;
  if (!session_.StartModule(error)) {
    Report(error);
    return false;
  }
  bool ok = true;
  if (session_.InitFailed()) {
    Report("InitializeScriptForms failed: the archive " + platform::ProgramFile(kArchiveName) +
           " or its material could not be loaded (the module's line above says why)");
    ok = false;
  }
  SessionStore& store = session_.Store();
  if (!options_.databaseFile.empty() && !store.Open(OldResults::MarkDone, error)) {
    Report(error);
    ok = false;
  }
  if (store.Results() != nullptr) session_.Form()->SetResultsStore(store.Results());
  if (options_.driveWindow) {
    // The script works the window as a therapist would, until it has run out.
    callbacks_ = std::make_unique<WindowCallbacks>(session_, "");
    ok = callbacks_->Wire() && ok;
    ok = session_.SaveScreenshot("host.png") && ok;
    if (ok) Application->Run();
    ok = !callbacks_->TrainingFailed() && ok;
    ok = session_.SaveScreenshot("host-end.png") && ok;
  } else {
    // With a database the first patient's settings are put in before the first screenshot;
    // without one, the command line's.
    if (store.Results() != nullptr && !options_.trainings.empty()) {
      ok = session_.Settings().RestoreFor(options_.trainings.front().patient, store) && ok;
    } else {
      ok = session_.Settings().ApplyCommandSettings() && ok;
    }
    ok = session_.SaveScreenshot("host.png") && ok;
    if (ok) ok = TrainAll();
  }
  // The script's input goes to the trainings; what none of them took did not happen, and
  // a run that left it out must not pass for a whole one.
  if (const int line = scripted.FirstUndeliveredLine(); line != 0) {
    Report("script " + options_.scriptFile + ", line " + std::to_string(line) +
           ": did not run (no training was left to take it; give another --train)");
    ok = false;
  }
  return ok;
}

bool HeadlessRun::TrainAll() {
  THostForm* form = session_.Form();
  SessionStore& store = session_.Store();
  bool ok = true;
  // With a database each patient's first training of the run starts from that patient's last
  // stored settings; the trainings after it go on from what the panel holds. The first
  // patient's were put in before the run's first screenshot.
  std::optional<int32_t> restoredFor;
  if (store.Results() != nullptr && !options_.trainings.empty())
    restoredFor = options_.trainings.front().patient;
  int n = 0;
  for (const HostTraining& t : options_.trainings) {
    ++n;
    // The window shows the numbers of the training it runs, as a therapist would have typed
    // them, and the history of that patient.
    form->PatientEdit()->SetText(IntToStr(t.patient));
    form->VisitEdit()->SetText(IntToStr(t.visit));
    if (store.Results() != nullptr && restoredFor != t.patient) {
      restoredFor = t.patient;
      ok = session_.Settings().RestoreFor(t.patient, store) && ok;
    }
    std::string note;
    std::string error;
    if (!session_.Answers().BeforeTraining(session_.AnswerChoices().Prepare(t), options_, note,
                                           error)) {
      Report(error);
      ok = false;
    }
    if (!note.empty()) Report("the training " + std::to_string(n) + ": " + note);
    ok = session_.Train(t.patient, t.visit) && ok;
    ok = session_.SaveScreenshot("training-" + std::to_string(n) + ".png") && ok;
  }
  return ok;
}

bool HeadlessRun::WriteFiles(const std::vector<platform::RecordedSound>& sounds) {
  bool ok = true;
  // The module plays its sounds from its archive.
  if (!options_.soundsLog.empty() &&
      !WriteLines(options_.soundsLog,
                  SoundsLogLines(sounds, platform::ProgramFile(kArchiveName)))) {
    Report("could not write " + options_.soundsLog);
    ok = false;
  }
  if (!options_.answersJson.empty() &&
      !WriteLines(options_.answersJson, session_.Answers().Lines())) {
    Report("could not write " + options_.answersJson);
    ok = false;
  }
  const std::vector<std::string>& results = session_.ResultsJson();
  if (!options_.resultsJson.empty()) {
    if (!WriteLines(options_.resultsJson, results)) {
      Report("could not write " + options_.resultsJson);
      ok = false;
    }
  } else if (!results.empty()) {
    const std::string file =
        options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
    if (file.empty()) {
      Report(kNoHome);
      ok = false;
    } else if (std::string why; !AppendResultsLines(file, results, why)) {
      Report("could not write the results file " + why);
      ok = false;
    }
  }
  return ok;
}
