#include "SessionCore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "HostForm.h"
#include "ResultsText.h"
#include "base/Cp1250.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "ui/Application.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"
#ifdef _WIN32
#include "platform/windows/Wide.h"
#endif

namespace {

// The callback has no room for a context pointer; the one running session receives it.
SessionCore* runningSession = nullptr;

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

TControl* FindControl(TWinControl* parent, const std::string& name) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    if (child->Name() == name) return child;
    if (auto* container = dynamic_cast<TWinControl*>(child))
      if (TControl* found = FindControl(container, name)) return found;
  }
  return nullptr;
}

// The record as the store keeps it; its strings are copied, as they go with the module's reset.
StoredTraining ToStored(const TRN_RESULTS& r, const std::string& moduleName) {
  auto text = [](const AnsiString& s) {
    return Cp1250ToUtf8(s.c_str() != nullptr ? s.c_str() : "");
  };
  StoredTraining t;
  t.trainingKey = NewTrainingKey();
  t.patient = r.hostParam1;
  t.visit = r.hostParam2;
  t.startStamp = static_cast<double>(r.startStamp);
  t.workTime = static_cast<double>(r.workTime);
  t.pauseTime = static_cast<double>(r.pauseTime);
  t.levelStart = r.levelStart;
  t.levelStop = r.levelStop;
  t.correct = r.correct;
  t.incorrect = r.incorrect;
  t.total = r.total;
  t.timeExceeded = r.timeExceeded;
  t.pauses = r.pauses;
  t.soundRepeats = r.soundRepeats;
  t.retries = r.retries;
  t.score = r.score;
  t.reactionMin = r.reactionMin;
  t.reactionMax = r.reactionMax;
  t.reactionAvg = r.reactionAvg;
  t.percent = r.percent;
  t.userBreak = r.userBreak != 0;
  t.scriptText = text(r.scriptText);
  t.propsText = text(r.propsText);
  t.moduleName = moduleName;
  return t;
}

}  // namespace

SessionCore::SessionCore(const HostOptions& options)
    : options_(options), store_(options), settings_(module_, options) {
  runningSession = this;
  settings_.OnPatientRead = [this](int32_t patient, const StoredTraining* last) {
    answerSession_.RestoreChoices(patient, last);
    readingAids_.RestoreFor(last);
  };
}

SessionCore::~SessionCore() {
  StopModule();
  if (runningSession == this) runningSession = nullptr;
}

void SessionCore::ResultsCallback(TRN_RESULTS& results) {
  SessionCore* session = runningSession;
  if (session == nullptr) return;
  // The record's strings go with the module's next reset: everything is copied out now.
  session->resultsJson_.push_back(ResultsToJson(results));
  session->delivered_.push_back(ToStored(results, session->moduleName_));
  session->DescribeTraining(session->delivered_.back());
  session->answerSession_.Complete(session->delivered_.back());
  session->readingAids_.Complete(session->delivered_.back());
}

void SessionCore::DescribeTraining(StoredTraining& training) const {
  training.setKind = taskSet_.kind;
  training.setFile = taskSet_.file;
  training.setDigest = taskSet_.digest;
  // The panel's level up-down runs over both halves of the collective levels: twice the
  // material's levels.
  TPanel* panel = module_.GetPanelAddress();
  TControl* control = panel == nullptr ? nullptr : FindControl(panel, "QuendilorovexUDPoziom");
  if (const auto* upDown = dynamic_cast<TUpDown*>(control))
    training.materialLevels = upDown->Max() / 2;
  training.category = TrainingCategory(training.propsText, training.levelStart, training.levelStop,
                                       training.total, training.materialLevels);
}

bool SessionCore::HandOverDelivered() {
  std::vector<StoredTraining> delivered;
  delivered.swap(delivered_);
  // The panel now holds what the trainings left there, their settings and the level reached,
  // whether or not the database could take them: that is not a change by hand.
  if (!delivered.empty()) settings_.KeepRestored();
  return store_.Store(delivered);
}

bool SessionCore::StartModule(std::string& error) {
  // The module opens its archive while it initialises: another one is named to it first, and
  // only a regular file that can be opened is (a folder or a FIFO would give no archive, or
  // hold the program).
  if (!options_.archiveFile.empty()) {
    std::string why;
    const int fd = platform::OpenRegularFile(options_.archiveFile, O_RDONLY, why);
    if (fd < 0) {
      error = "--archive " + options_.archiveFile + ": " + why;
      return false;
    }
    close(fd);
#ifdef _WIN32
    platform::SetProgramFile(kArchiveName, platform::windows::FullPath(options_.archiveFile));
#else
    platform::SetProgramFile(kArchiveName, std::filesystem::absolute(options_.archiveFile));
#endif
  }
  const std::string path = options_.modulePath.empty() ? DefaultModulePath() : options_.modulePath;
  if (!module_.Load(path, error)) return false;

  form_ = Application->CreateForm<THostForm>();
  store_.SetForm(form_);
  settings_.SetForm(form_);
  initialised_ = true;
  initFailed_ = module_.InitializeScriptForms(Application, Screen) != 0;

  SCRIPT_INIT info{};
  module_.GetScriptInfo(&info);
  title_.assign(info.title, strnlen(info.title, sizeof info.title));
  // The host's own message boxes carry the program's name in their title bar, as its window
  // does.
  Application->SetTitle(form_->Caption());
  moduleName_ =
      Cp1250ToUtf8(std::string(info.scriptId, strnlen(info.scriptId, sizeof info.scriptId)));
  store_.SetModuleName(moduleName_);
  form_->SetExerciseTitle(title_);
  module_.SetCallbackFunction(&SessionCore::ResultsCallback);
  if (!answers_.Attach(module_, options_, error)) return false;
  module_.GetExerFormAddress();
  module_.GetPropFormAddress();
  form_->EmbedSettingsPanel(module_.GetPanelAddress());
  readingAids_.Attach();
  settings_.KeepDefaults();
  // The set this run trains on, told from the two sets shipped beside the program.
  taskSet_ = IdentifyTaskSet(platform::ProgramFile(kArchiveName),
                             platform::ExecutableFolder() + "/" + kArchiveName,
                             platform::ExecutableFolder() + "/materials/" + kArchiveName);
  if (initFailed_) {
    form_->SetStartEnabled(false);
    form_->SetResultsText(
        "Nie można przygotować ćwiczenia: brak archiwum yvk_Quendilorovex.dat albo materiału."_w);
  }
  form_->Show();
  return true;
}

void SessionCore::StopModule() {
  if (initialised_) {
    // The module's panel lives on the host's window; finalising destroys it with the
    // settings form, before the window goes.
    module_.FinalizeScriptForms();
    initialised_ = false;
  }
  module_.Unload();
  if (!options_.archiveFile.empty()) platform::SetProgramFile(kArchiveName, "");
  store_.SetForm(nullptr);
  settings_.SetForm(nullptr);
  FreeAndNil(form_);
}

bool SessionCore::Train(int32_t patient, int32_t visit) {
  const size_t before = resultsJson_.size();
  // A server's late answer about the settings must not change them once a training began.
  settings_.DropLateAnswers();
  // The patient trains on the whole display, unless the therapist wants the window; the
  // host's window comes back as it was. (The scripted backend has one screen size only.)
  const bool wholeDisplay = !options_.headless && !options_.windowed;
  if (wholeDisplay) platform::CurrentBackend().SetFullScreen(true);
  const int result = module_.ShowExerForm(patient, visit);
  if (wholeDisplay) platform::CurrentBackend().SetFullScreen(options_.fullscreen);
  if (result != 0) {
    Report("the training " + std::to_string(patient) + "," + std::to_string(visit) +
           " failed (ShowExerForm returned " + std::to_string(result) + ")");
    return false;
  }
  if (resultsJson_.size() != before + 1) {
    Report("the training " + std::to_string(patient) + "," + std::to_string(visit) + " delivered " +
           std::to_string(resultsJson_.size() - before) + " results records");
    HandOverDelivered();
    return false;
  }
  const bool stored = HandOverDelivered();
  // The history shows the training once the store has it, selected as the newest one; the
  // recent patients count it.
  if (form_ != nullptr) {
    form_->ShowPatientHistory(patient);
    form_->RefreshPatients();
  }
  return stored;
}

bool SessionCore::SaveScreenshot(const std::string& name) {
  if (options_.screenshotsDir.empty()) return true;
  platform::CreateFolder(options_.screenshotsDir);
  Application->PaintScreen();
  const std::string path = options_.screenshotsDir + "/" + name;
  if (!platform::SavePng(Application->LastFrame(), path)) {
    Report("could not save the screenshot " + path);
    return false;
  }
  return true;
}
