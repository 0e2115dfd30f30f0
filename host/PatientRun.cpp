#include "PatientRun.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "OptionalParts.h"
#include "PostGate.h"
#include "PropsText.h"
#include "ScriptedStart.h"
#include "base/Cp1250.h"
#include "choices/ReadingAids.h"
#include "choices/ReadingAidsSession.h"
#include "home/HomePractice.h"
#include "home/HomeRequests.h"
#include "home/HomeResults.h"
#include "home/PatientForm.h"
#include "home/PlanNotes.h"
#include "home/PlanSheet.h"
#include "platform/scripted/ScriptedBackend.h"
#include "scripting/DialogAnswers.h"
#include "store/ServerAddress.h"
#include "store/SqliteResultsStore.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Timer.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// This computer's own database: --db when it names a file, else the default one.
std::string LocalDatabase(const HostOptions& options) {
  if (!options.databaseFile.empty() && !server_address::IsAddress(options.databaseFile))
    return options.databaseFile;
  return DefaultDatabaseFile();
}

// The settings that carry the level a training reached, which the next home training under
// the same plan starts from.
bool IsLevelSetting(const std::string& name) {
  const std::string bare = name.rfind("Quendilorovex", 0) == 0 ? name.substr(13) : name;
  return bare == "EPoziom" || bare == "UDPoziom" || bare == "EPoziomMaterial" ||
         bare == "UDPoziomMaterial";
}

HomeMark MarkOf(const HomePlan& plan) {
  return {plan.planId, plan.from, plan.to, plan.daysPerWeek, plan.minutesPerDay};
}

}  // namespace

PatientRun::PatientRun(const HostOptions& options) : options_(options) {}

PatientRun::~PatientRun() = default;

bool PatientRun::Applies(const HostOptions& options) {
  if (!options.planFile.empty()) return true;
  if (options.therapist || options.driveWindow || !options.trainings.empty() ||
      options.Exporting() || !options.planExport.empty())
    return false;
  // A headless run without a database keeps nothing, and has no plan.
  if (options.headless && options.databaseFile.empty()) return false;
  const std::string path = LocalDatabase(options);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return false;
  std::string error;
  auto store = SqliteResultsStore::Open(path, error, SqliteResultsStore::Access::ReadWriteOrRead);
  if (store == nullptr) return false;
  HomePlan plan;
  bool found = false;
  if (!ReadInstalledPlan(*store, plan, found, error)) Report(error);
  return found;
}

bool PatientRun::PreparePlan(double today, std::string& error) {
  const std::string path = LocalDatabase(options_);
  if (path.empty()) {
    error = kNoHome;
    return false;
  }
  auto store = SqliteResultsStore::Open(path, error);
  if (store == nullptr) return false;
  HomePlan installed;
  bool found = false;
  if (!ReadInstalledPlan(*store, installed, found, error)) return false;
  if (!options_.planFile.empty()) {
    const std::string& file = options_.planFile;
    std::string text;
    HomePlan plan;
    std::string archive;
    if (!ReadSmallFile(file, kHomeFileLimit, text, error) || !ParseHomePlan(text, plan, error) ||
        !FindPlanTaskSet(plan, options_.archiveFile, archive, error)) {
      error = "the plan " + file + " is refused: " + error + "; nothing was installed";
      return false;
    }
    if (PlanLastDay(plan) < std::floor(today)) {
      error = "the plan " + file + " ended on " + plan.to +
              ": nothing was installed; the therapist can make a new plan";
      return false;
    }
    if (found && installed.planId != plan.planId)
      std::printf(
          "analogie: the plan of patient %d (%s to %s) replaces the one installed before "
          "(patient %d, %s to %s)\n",
          plan.patient, plan.from.c_str(), plan.to.c_str(), installed.patient,
          installed.from.c_str(), installed.to.c_str());
    if (!InstallPlan(*store, plan, error)) return false;
    std::printf(
        "analogie: the home plan of patient %d, %s to %s, %d days a week, %d minutes a "
        "day, is installed in %s\n",
        plan.patient, plan.from.c_str(), plan.to.c_str(), plan.daysPerWeek, plan.minutesPerDay,
        path.c_str());
    // The plan decides where this computer's trainings go: said once, where it is installed.
    if (!plan.server.empty())
      std::printf("analogie: the home trainings go to the clinic server %s\n",
                  server_address::Shown(plan.server).c_str());
    installed = plan;
    found = true;
  }
  if (!found) {
    error = "no home plan is installed in " + path;
    return false;
  }
  plan_ = installed;
  std::string archive;
  if (std::string why; !FindPlanTaskSet(plan_, options_.archiveFile, archive, why)) {
    // The program was updated since, or the archive went: the patient is told calmly, the
    // therapist finds the reason here.
    Report(why);
    planUsable_ = false;
  }
  if (!archive.empty()) options_.archiveFile = archive;
  if (!plan_.server.empty()) {
    options_.localDatabase = path;
    options_.databaseFile = plan_.server;
  } else {
    options_.databaseFile = path;
  }
  // The plan's settings are the training's: the command line's are not.
  options_.settings.clear();
  options_.patientMode = true;
  return true;
}

int PatientRun::Run() {
  double today = WallClockNow();
  if (std::string why;
      !options_.startTime.empty() && !CheckStartTime(options_.startTime, today, why)) {
    Report(why);
    return 2;
  }
  std::string error;
  if (!PreparePlan(today, error)) {
    Report(error);
    return 1;
  }
  session_ = std::make_unique<SessionCore>(options_);
  platform::ScriptedBackend* scripted = nullptr;
  if (options_.headless) {
    std::string why;
    std::unique_ptr<platform::ScriptedBackend> backend = LoadScriptedBackend(options_, today, why);
    if (backend == nullptr) {
      Report(why);
      return 2;
    }
    scripted = backend.get();
    platform::InstallBackend(std::move(backend));
  } else {
    platform::SdlOptions sdl;
    sdl.width = options_.screenWidth;
    sdl.height = options_.screenHeight;
    // The patient's screen is the whole display, unless the window is asked for.
    sdl.fullscreen = !options_.windowed;
    options_.fullscreen = sdl.fullscreen;
    std::unique_ptr<platform::Backend> window = OpenWindow(sdl, error);
    if (window == nullptr) {
      Report(error + ". Without a display use: analogie --headless --script FILE");
      return 1;
    }
    platform::InstallBackend(std::move(window));
  }
  InitializeToolkit();
  std::unique_ptr<scripting::DialogAnswers> answers;
  if (scripted != nullptr) answers = std::make_unique<scripting::DialogAnswers>(*scripted);
  auto gate = scripted == nullptr ? std::make_shared<PostGate>() : nullptr;
  const bool ok = Work(scripted, gate);
  session_->StopModule();
  if (gate != nullptr) gate->Close();
  answers.reset();
  FinalizeToolkit();
  platform::ReleaseBackend();
  session_->Store().Close();
  return ok ? 0 : 1;
}

bool PatientRun::Work(platform::ScriptedBackend* scripted, const std::shared_ptr<PostGate>& gate) {
  std::string error;
  if (!session_->StartModule(error)) {
    Report(error);
    return false;
  }
  if (session_->InitFailed()) planUsable_ = false;
  SessionStore& store = session_->Store();
  if (gate != nullptr) store.PostTo(gate);
  if (!store.Open(OldResults::MarkDone, error)) {
    Report(error);
    return false;
  }
  session_->Form()->SetResultsStore(store.Results());
  form_ = Application->CreateForm<TPatientForm>();
  form_->OnPractise = [this]() { Practise(); };
  form_->OnSaveResults = [this]() { SaveResults(); };
  form_->OnTherapistMode = [this]() { TherapistMode(); };
  form_->SetSaveAvailable(plan_.server.empty());
  ShowToday();
  form_->Show();
  // The day changes while the screen is left open: it is looked at again every minute.
  auto* minute = new TTimer(form_);
  minute->SetInterval(60000);
  minute->OnTimer = [this](TObject*) {
    if (callbacks_ == nullptr) ShowToday();
  };
  bool ok = true;
  if (scripted != nullptr) ok = session_->SaveScreenshot("patient.png");
  Application->Run();
  if (scripted != nullptr) ok = session_->SaveScreenshot("patient-end.png") && ok;
  return ok && !failed_ && (callbacks_ == nullptr || !callbacks_->TrainingFailed());
}

std::string PatientRun::Closed(double today) const {
  if (!planUsable_) return "Ćwiczenia nie mogą się teraz zacząć. Proszę zapytać terapeutę."_w;
  if (std::floor(today) > PlanLastDay(plan_))
    return "Plan ćwiczeń się skończył. Proszę zapytać terapeutę o nowy plan."_w;
  if (std::floor(today) < PlanFirstDay(plan_))
    return Utf8ToCp1250("Ćwiczenia zaczynają się " + plan_.from + ".");
  return {};
}

void PatientRun::ShowToday() {
  const double now = Now();
  const double today = std::floor(now);
  const std::string closed = Closed(now);
  std::array<bool, 7> practised{};
  double minutesToday = 0.0;
  const double monday = MondayOf(today);
  std::vector<StoredTraining> trainings;
  std::string error;
  if (SqliteResultsStore* local = session_->Store().Local();
      local != nullptr && !local->History(plan_.patient, trainings, error))
    Report(error);
  bool anyHome = false;
  for (const StoredTraining& t : trainings) {
    HomeMark mark;
    if (!HomeMarkOf(t.hostChoices, mark) || mark.planId != plan_.planId) continue;
    anyHome = true;
    const double day = std::floor(t.startStamp);
    if (day >= monday && day < monday + 7) practised[static_cast<size_t>(day - monday)] = true;
    if (day == today) minutesToday += t.workTime * 24 * 60;
  }
  form_->ShowDay(plan_.minutesPerDay, static_cast<int>(std::lround(minutesToday)), practised,
                 static_cast<int>(today - monday));
  form_->SetPractiseAvailable(closed.empty());
  form_->SetMessage(closed);
  // A headless run says on its output what the screen says instead of the button.
  if (options_.headless && closed != said_) {
    if (!closed.empty())
      std::printf("analogie: patient %d: %s\n", plan_.patient, Cp1250ToUtf8(closed).c_str());
    said_ = closed;
  }
  form_->SetSaveAvailable(plan_.server.empty() && anyHome);
}

void PatientRun::ApplyPlanSettings() {
  SettingsCapture& settings = session_->Settings();
  settings.DropLateAnswers();
  settings.RestoreDefaults();
  for (const auto& [name, why] : settings.RestoreValues(plan_.settings))
    Report(std::string("the plan's setting ")
               .append(name)
               .append(" was not taken (")
               .append(why)
               .append("): it keeps its default"));
  // The level goes on from where the last home training under this plan left it.
  std::vector<StoredTraining> trainings;
  std::string error;
  SqliteResultsStore* local = session_->Store().Local();
  if (local != nullptr && local->History(plan_.patient, trainings, error)) {
    for (auto it = trainings.rbegin(); it != trainings.rend(); ++it) {
      HomeMark mark;
      if (!HomeMarkOf(it->hostChoices, mark) || mark.planId != plan_.planId) continue;
      SettingsCapture::Values level;
      for (auto& [name, value] : ParsePropsText(it->propsText))
        if (IsLevelSetting(name)) level.emplace_back(name, value);
      for (const auto& [name, why] : settings.RestoreValues(level))
        Report(std::string("the level of the last home training (")
                   .append(name)
                   .append(") was not taken: ")
                   .append(why));
      break;
    }
  }
  settings.KeepRestored();
}

void PatientRun::Practise() {
  // The day may have turned since the screen was drawn.
  if (!Closed(Now()).empty()) {
    ShowToday();
    return;
  }
  ApplyPlanSettings();
  const int32_t patient = plan_.patient;
  const HostChoices choices = HostChoices::Parse(WithHomeMark(plan_.hostChoices, MarkOf(plan_)));
  session_->AnswerChoices().UseChoices(patient, choices);
  session_->AnswerChoices().BeforeTraining(patient);
  // Read aloud and the clearer screen as the therapist chose them for the plan. A module or a
  // machine that cannot give them trains without: the patient has nothing to act on here.
  if (std::string note, error;
      !session_->ReadingAids().BeforeTraining(ReadingAids::FromChoices(choices), note, error))
    Report("the plan's reading aids were not taken: " + error);
  else if (!note.empty())
    Report(note);
  StoredTraining last;
  bool found = false;
  std::string error;
  int32_t visit = 1;
  if (SqliteResultsStore* local = session_->Store().Local();
      local != nullptr && local->LastTraining(patient, last, found, error) && found)
    visit = last.visit + 1;
  form_->SetMessage("");
  if (!session_->Train(patient, visit)) failed_ = true;
  session_->AnswerChoices().AfterTraining(patient);
  ShowToday();
}

void PatientRun::SaveResults() {
  const std::string home = UserHome();
  const double now = Now();
  const std::string name = "wyniki-cwiczen-pacjent-" + std::to_string(plan_.patient) + "-" +
                           FormatDateTime("yyyy-mm-dd", now) + kHomeResultsExtension;
  std::string error = kNoHome;
  int written = 0;
  if (!home.empty() &&
      ExportHomeResults(session_->Store(), home + "/" + name, now, written, error)) {
    std::printf("analogie: %d home trainings written to %s/%s\n", written, home.c_str(),
                name.c_str());
    form_->SetMessage(Utf8ToCp1250("Zapisano. Plik „" + name +
                                   "” jest w folderze domowym. Proszę dać go terapeucie."));
    return;
  }
  Report(error);
  form_->SetMessage("Nie udało się zapisać wyników. Proszę zapytać terapeutę."_w);
}

void PatientRun::TherapistMode() {
  if (callbacks_ != nullptr) return;
  std::printf("analogie: the therapist's window (%s)\n", kTherapistKeys);
  form_->Hide();
  callbacks_ = std::make_unique<WindowCallbacks>(*session_, "");
  callbacks_->Wire();
  session_->Form()->Show();
}
