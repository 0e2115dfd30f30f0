#include "HostSession.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "OptionalParts.h"
#include "PostGate.h"
#include "ResultsFile.h"
#include "ResultsText.h"
#include "SoundsLog.h"
#include "TaskSet.h"
#include "base/Cp1250.h"
#include "platform/Files.h"
#include "platform/scripted/ScriptedBackend.h"
#include "platform/sdl/SdlBackend.h"
#ifdef _WIN32
#include "platform/windows/Wide.h"
#endif
#include "scripting/DialogAnswers.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"
#include "views/HistoryView.h"
#include "views/ReadableRecord.h"

namespace {

// The callback has no room for a context pointer; the one running session receives it.
HostSession* runningSession = nullptr;

// The module's resource archive, as the module names it.
constexpr const char* kArchiveName = "yvk_Quendilorovex.dat";

TControl* FindControl(TWinControl* parent, const std::string& name) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    if (child->Name() == name) return child;
    if (auto* container = dynamic_cast<TWinControl*>(child))
      if (TControl* found = FindControl(container, name)) return found;
  }
  return nullptr;
}

constexpr const char* kNoHome =
    "no results file: HOME is not set and the password database has no home folder for this "
    "user; give --results FILE";

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// The lines, each ended by a newline, as the whole of the file; false when it was not written.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  out.flush();
  return static_cast<bool>(out);
}

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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

HostSession::HostSession(HostOptions options) : options_(std::move(options)) {
  runningSession = this;
}

HostSession::~HostSession() {
  stopImport_ = true;
  if (importThread_.joinable()) importThread_.join();
  StopModule();
  if (runningSession == this) runningSession = nullptr;
}

void HostSession::ResultsCallback(TRN_RESULTS& results) {
  HostSession* session = runningSession;
  if (session == nullptr) return;
  // The record's strings go with the module's next reset: everything is copied out now.
  session->resultsJson_.push_back(ResultsToJson(results));
  session->delivered_.push_back(ToStored(results, session->moduleName_));
  session->DescribeTraining(session->delivered_.back());
}

void HostSession::DescribeTraining(StoredTraining& training) const {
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

bool HostSession::StartModule(std::string& error) {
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
  form_->SetExerciseTitle(title_);
  module_.SetCallbackFunction(&HostSession::ResultsCallback);
  if (!answers_.Attach(module_, options_, error)) return false;
  module_.GetExerFormAddress();
  module_.GetPropFormAddress();
  form_->EmbedSettingsPanel(module_.GetPanelAddress());
  KeepDefaults();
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

bool HostSession::Train(int32_t patient, int32_t visit) {
  const size_t before = resultsJson_.size();
  // A server's late answer about the settings must not change them once a training began.
  ++restoreRequest_;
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
    StoreDelivered();
    return false;
  }
  const bool stored = StoreDelivered();
  // The history shows the training once the store has it, selected as the newest one; the
  // recent patients count it.
  if (form_ != nullptr) {
    form_->ShowPatientHistory(patient);
    form_->RefreshPatients();
  }
  return stored;
}

void HostSession::StopModule() {
  if (initialised_) {
    // The module's panel lives on the host's window; finalising destroys it with the
    // settings form, before the window goes.
    module_.FinalizeScriptForms();
    initialised_ = false;
  }
  module_.Unload();
  if (!options_.archiveFile.empty()) platform::SetProgramFile(kArchiveName, "");
  FreeAndNil(form_);
}

bool HostSession::SaveScreenshot(const std::string& name) {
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

bool HostSession::LogFrames(std::ofstream& log) {
  log.open(options_.framesLog, std::ios::binary | std::ios::trunc);
  if (!log) {
    Report("could not write " + options_.framesLog);
    return false;
  }
  // Flushed at once: the reader waits on the file while the window runs.
  Application->OnPresented = [&log](TObject*) {
    const platform::Frame& frame = Application->LastFrame();
    log << Application->PaintedFrames() << ' ' << frame.width << 'x' << frame.height << '\n'
        << std::flush;
  };
  return true;
}

int HostSession::RunWindow() {
  platform::SdlOptions sdl;
  sdl.width = options_.screenWidth;
  sdl.height = options_.screenHeight;
  sdl.fullscreen = options_.fullscreen;
  std::string windowError;
  std::unique_ptr<platform::Backend> window = OpenWindow(sdl, windowError);
  if (window == nullptr) {
    Report(windowError + ". Without a display use: analogie --headless --script FILE");
    return 1;
  }
  platform::InstallBackend(std::move(window));
  InitializeToolkit();
  // Lives until the toolkit, and the handler with it, is finalised at every way out below.
  std::ofstream framesLog;
  if (!options_.framesLog.empty() && !LogFrames(framesLog)) {
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  std::string error;
  if (!StartModule(error)) {
    Report(error);
    MessageDlg(Utf8ToCp1250(error), TMsgDlgType::mtError, mbOK);
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  // The worker of a clinic server hands its answers back through the event loop, while the
  // loop is there to take them.
  windowRun_ = true;
  postGate_ = std::make_shared<PostGate>();
  if (!OpenStore(true, error)) {
    // The trainings still run and still go to the results file; only the history is missing.
    Report(error);
    ShowMessage(Utf8ToCp1250("Nie można otworzyć bazy wyników: " + error));
  }
  const std::string resultsFile =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  if (resultsFile.empty()) {
    Report(kNoHome);
    MessageDlg(Utf8ToCp1250(kNoHome), TMsgDlgType::mtError, mbOK);
    StopModule();
    postGate_->Close();
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  WireWindow(resultsFile);
  Application->Run();
  const int code = initFailed_ ? 1 : 0;
  // For measuring: how long the window went unanswered at worst (bench/window-stall.sh).
  if (std::getenv("ANALOGIE_REPORT_LONGEST_STALL") != nullptr)
    Report("the window's longest stall: " + std::to_string(Application->LongestBusyMs()) + " ms");
  StopModule();
  // Nothing from the worker reaches the window after this; the worker itself is waited for
  // once the window has gone (a server that does not answer costs the program's end, not the
  // user's screen).
  postGate_->Close();
  FinalizeToolkit();
  platform::ReleaseBackend();
  // An import still under way ends after its batch; the next start goes on with the rest.
  stopImport_ = true;
  if (importThread_.joinable()) importThread_.join();
  link_ = nullptr;
  store_.reset();
  return code;
}

bool HostSession::WireWindow(const std::string& resultsFile) {
  form_->SetResultsStore(store_.get());
  form_->OnPatientEntered = [this](int32_t patient) { RestoreSettings(patient); };
  form_->OnRestoreDefaults = [this]() {
    ++restoreRequest_;
    RestoreDefaults();
    KeepRestored();
  };
  form_->OnErasePatient = [this](int32_t patient) { ErasePatientFromWindow(patient); };
  // Once a minute: what waits in the spool, then what waits for the server (SendAnswered reads
  // a history again that was read without the server).
  form_->OnSendTimer = [this]() {
    StoreSpooled();
    SendWaiting();
  };
  if (link_ != nullptr) {
    // Whether the server is slow is looked at every second while it has work.
    auto* serverState = new TTimer(form_);
    serverState->SetInterval(1000);
    serverState->OnTimer = [this](TObject*) { ShowServerState(); };
  }
  form_->OnStartTraining = [this, resultsFile](int32_t patient, int32_t visit) {
    const size_t before = resultsJson_.size();
    if (!Train(patient, visit)) trainingFailed_ = true;
    const std::vector<std::string> fresh(resultsJson_.begin() + static_cast<long>(before),
                                         resultsJson_.end());
    if (std::string why;
        !resultsFile.empty() && !fresh.empty() && !AppendResultsLines(resultsFile, fresh, why)) {
      Report("could not write the results file " + why);
      ShowMessage(Utf8ToCp1250("Nie można zapisać wyników w pliku " + why));
    }
  };
  // No patient is entered yet: the panel holds the defaults and what the command line set.
  const bool applied = ApplyCommandSettings();
  KeepRestored();
  return applied;
}

int HostSession::RunHeadless() {
  double start = WallClockNow();
  if (std::string why;
      !options_.startTime.empty() && !CheckStartTime(options_.startTime, start, why)) {
    Report(why);
    return 2;
  }
  std::string script;
  if (!ReadText(options_.scriptFile, script)) {
    Report("cannot read the script " + options_.scriptFile);
    return 2;
  }
  auto backend = std::make_unique<platform::ScriptedBackend>(start, options_.screenWidth,
                                                             options_.screenHeight);
  try {
    backend->LoadScript(script);
  } catch (const platform::ScriptError& e) {
    Report("script " + options_.scriptFile + ", " + e.what());
    return 2;
  }
  platform::ScriptedBackend* scripted = backend.get();
  platform::InstallBackend(std::move(backend));
  InitializeToolkit();
  auto answers = std::make_unique<scripting::DialogAnswers>(*scripted);

  bool ok = true;
  std::string error;
  if (!StartModule(error)) {
    Report(error);
    ok = false;
  } else {
    if (initFailed_) {
      Report("InitializeScriptForms failed: the archive " + platform::ProgramFile(kArchiveName) +
             " or its material could not be loaded (the module's line above says why)");
      ok = false;
    }
    // With a database each patient's first training of the run starts from that patient's
    // last stored settings; the trainings after it go on from what the panel holds.
    std::optional<int32_t> restoredFor;
    auto prepare = [&](int32_t patient) {
      if (store_ == nullptr || restoredFor == patient) return true;
      restoredFor = patient;
      return RestoreSettings(patient);
    };
    if (!options_.databaseFile.empty() && !OpenStore(false, error)) {
      Report(error);
      ok = false;
    }
    if (store_ != nullptr) form_->SetResultsStore(store_.get());
    if (options_.driveWindow) {
      // The script works the window as a therapist would, until it has run out.
      ok = WireWindow("") && ok;
      ok = SaveScreenshot("host.png") && ok;
      if (ok) Application->Run();
      ok = !trainingFailed_ && ok;
      ok = SaveScreenshot("host-end.png") && ok;
    } else if (store_ != nullptr && !options_.trainings.empty()) {
      ok = prepare(options_.trainings.front().patient) && ok;
    } else {
      ok = ApplyCommandSettings() && ok;
    }
    if (!options_.driveWindow) ok = SaveScreenshot("host.png") && ok;
    if (ok) {
      int n = 0;
      for (const HostTraining& t : options_.trainings) {
        ++n;
        // The window shows the numbers of the training it runs, as a therapist would have
        // typed them, and the history of that patient.
        form_->PatientEdit()->SetText(IntToStr(t.patient));
        form_->VisitEdit()->SetText(IntToStr(t.visit));
        ok = prepare(t.patient) && ok;
        std::string note;
        if (!answers_.BeforeTraining(t, options_, note, error)) {
          Report(error);
          ok = false;
        }
        if (!note.empty()) Report("the training " + std::to_string(n) + ": " + note);
        ok = Train(t.patient, t.visit) && ok;
        ok = SaveScreenshot("training-" + std::to_string(n) + ".png") && ok;
      }
    }
    // The script's input goes to the trainings; what none of them took did not happen, and
    // a run that left it out must not pass for a whole one.
    if (const int line = scripted->FirstUndeliveredLine(); line != 0) {
      Report("script " + options_.scriptFile + ", line " + std::to_string(line) +
             ": did not run (no training was left to take it; give another --train)");
      ok = false;
    }
  }
  StopModule();
  for (const std::string& failed : scripted->FailedScreenshots()) {
    Report("could not save the script's screenshot " + failed);
    ok = false;
  }
  // The recorded sounds go with the backend: they are copied out first.
  const std::vector<platform::RecordedSound> sounds = scripted->Sounds();
  answers.reset();
  FinalizeToolkit();
  platform::ReleaseBackend();

  if (!options_.soundsLog.empty()) {
    // The module plays its sounds from its archive.
    const std::vector<std::string> lines =
        SoundsLogLines(sounds, platform::ProgramFile(kArchiveName));
    std::ofstream out(options_.soundsLog, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) {
      Report("could not write " + options_.soundsLog);
      ok = false;
    }
  }

  if (!options_.answersJson.empty() && !WriteLines(options_.answersJson, answers_.Lines())) {
    Report("could not write " + options_.answersJson);
    ok = false;
  }
  if (!options_.resultsJson.empty()) {
    std::ofstream out(options_.resultsJson, std::ios::binary | std::ios::trunc);
    for (const std::string& line : resultsJson_) out << line << '\n';
    out.flush();
    if (!out) {
      Report("could not write " + options_.resultsJson);
      ok = false;
    }
  } else if (!resultsJson_.empty()) {
    const std::string file =
        options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
    if (file.empty()) {
      Report(kNoHome);
      ok = false;
    } else if (std::string why; !AppendResultsLines(file, resultsJson_, why)) {
      Report("could not write the results file " + why);
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
