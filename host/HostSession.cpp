#include "HostSession.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "ResultsFile.h"
#include "ResultsText.h"
#include "SoundsLog.h"
#include "TypedSetting.h"
#include "platform/Files.h"
#include "platform/scripted/ScriptedBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Cp1250.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"

namespace {

// The callback has no room for a context pointer; the one running session receives it.
HostSession* runningSession = nullptr;

constexpr const char* kPanelPrefix = "Quendilorovex";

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

void Report(const std::string& text) { std::fprintf(stderr, "host: %s\n", text.c_str()); }

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

HostSession::HostSession(HostOptions options) : options_(std::move(options)) {
  runningSession = this;
}

HostSession::~HostSession() {
  StopModule();
  if (runningSession == this) runningSession = nullptr;
}

void HostSession::ResultsCallback(TRN_RESULTS& results) {
  HostSession* session = runningSession;
  if (session == nullptr) return;
  // The record's strings go with the module's next reset: everything is copied out now.
  session->resultsJson_.push_back(ResultsToJson(results));
  if (session->form_ != nullptr) session->form_->SetResultsText(ResultsToText(results));
}

bool HostSession::StartModule(std::string& error) {
  const std::string path = options_.modulePath.empty() ? DefaultModulePath() : options_.modulePath;
  if (!module_.Load(path, error)) return false;

  form_ = Application->CreateForm<THostForm>();
  initialised_ = true;
  initFailed_ = module_.InitializeScriptForms(Application, Screen) != 0;

  SCRIPT_INIT info{};
  module_.GetScriptInfo(&info);
  title_.assign(info.title, strnlen(info.title, sizeof info.title));
  form_->SetExerciseTitle(title_);
  module_.SetCallbackFunction(&HostSession::ResultsCallback);
  module_.GetExerFormAddress();
  module_.GetPropFormAddress();
  form_->EmbedSettingsPanel(module_.GetPanelAddress());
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
  const int result = module_.ShowExerForm(patient, visit);
  if (result != 0) {
    Report("the training " + std::to_string(patient) + "," + std::to_string(visit) +
           " failed (ShowExerForm returned " + std::to_string(result) + ")");
    return false;
  }
  if (resultsJson_.size() != before + 1) {
    Report("the training " + std::to_string(patient) + "," + std::to_string(visit) + " delivered " +
           std::to_string(resultsJson_.size() - before) + " results records");
    return false;
  }
  return true;
}

void HostSession::StopModule() {
  if (initialised_) {
    // The module's panel lives on the host's window; finalising destroys it with the
    // settings form, before the window goes.
    module_.FinalizeScriptForms();
    initialised_ = false;
  }
  module_.Unload();
  delete form_;
  form_ = nullptr;
}

bool HostSession::ApplySetting(const std::string& name, const std::string& utf8Value,
                               std::string& error) {
  TPanel* panel = module_.GetPanelAddress();
  if (panel == nullptr) {
    error = "there is no settings panel";
    return false;
  }
  TControl* control = FindControl(panel, kPanelPrefix + name);
  if (control == nullptr) control = FindControl(panel, name);
  if (control == nullptr) {
    error = "the settings panel has no control " + name;
    return false;
  }
  const std::string value = Utf8ToCp1250(utf8Value);
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    // Exactly as typing: what the panel would refuse when the edit loses the focus is refused
    // here with its message, and never reaches the settings or the log.
    std::string refusal;
    if (!CheckTypedSetting(*edit, value, refusal)) {
      error = Cp1250ToUtf8(refusal);
      for (char& c : error) {
        if (c == '\n') c = ' ';
      }
      return false;
    }
    TypeSetting(*edit, value);
    return true;
  }
  const bool isFlag = value == "0" || value == "1";
  if (auto* check = dynamic_cast<TCheckBox*>(control)) {
    if (!isFlag) {
      error = name + " is a check box: give 0 or 1";
      return false;
    }
    check->SetChecked(value == "1");
    return true;
  }
  if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
    if (!isFlag) {
      error = name + " is a radio button: give 0 or 1";
      return false;
    }
    radio->SetChecked(value == "1");
    return true;
  }
  if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    int index = 0;
    if (!TryStrToInt(value, index) || index < -1 || index >= combo->Items()->Count()) {
      error = name + " is a drop-down list of " + std::to_string(combo->Items()->Count()) +
              " items: give an item index";
      return false;
    }
    combo->SetItemIndex(index);
    return true;
  }
  error = name + " is a " + control->ClassName() + ", which --set cannot change";
  return false;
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

int HostSession::RunWindow() {
  platform::SdlOptions sdl;
  sdl.width = options_.screenWidth;
  sdl.height = options_.screenHeight;
  sdl.fullscreen = options_.fullscreen;
  try {
    platform::InstallBackend(platform::CreateSdlBackend(sdl));
  } catch (const std::exception& e) {
    Report(std::string(e.what()) + ". Without a display use: host --headless --script FILE");
    return 1;
  }
  InitializeToolkit();
  std::string error;
  if (!StartModule(error)) {
    Report(error);
    MessageDlg(Utf8ToCp1250(error), TMsgDlgType::mtError, mbOK);
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  const std::string resultsFile =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  if (resultsFile.empty()) {
    Report(kNoHome);
    MessageDlg(Utf8ToCp1250(kNoHome), TMsgDlgType::mtError, mbOK);
    StopModule();
    FinalizeToolkit();
    platform::ReleaseBackend();
    return 1;
  }
  form_->OnStartTraining = [this, resultsFile](int32_t patient, int32_t visit) {
    const size_t before = resultsJson_.size();
    Train(patient, visit);
    const std::vector<std::string> fresh(resultsJson_.begin() + static_cast<long>(before),
                                         resultsJson_.end());
    if (std::string why; !fresh.empty() && !AppendResultsLines(resultsFile, fresh, why)) {
      Report("could not write the results file " + why);
      ShowMessage(Utf8ToCp1250("Nie można zapisać wyników w pliku " + why));
    }
  };
  Application->Run();
  const int code = initFailed_ ? 1 : 0;
  StopModule();
  FinalizeToolkit();
  platform::ReleaseBackend();
  return code;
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

  bool ok = true;
  std::string error;
  if (!StartModule(error)) {
    Report(error);
    ok = false;
  } else {
    if (initFailed_) {
      Report("InitializeScriptForms failed: the archive " + platform::ExecutableFolder() +
             "/yvk_Quendilorovex.dat or its material could not be loaded (the module's line "
             "above says why)");
      ok = false;
    }
    for (const auto& [name, value] : options_.settings) {
      if (!ApplySetting(name, value, error)) {
        Report(std::string("--set ").append(name).append(": ").append(error));
        ok = false;
      }
    }
    ok = SaveScreenshot("host.png") && ok;
    if (ok) {
      int n = 0;
      for (const HostTraining& t : options_.trainings) {
        ++n;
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
  FinalizeToolkit();
  platform::ReleaseBackend();

  if (!options_.soundsLog.empty()) {
    // The module plays its sounds from the archive beside the host program.
    const std::vector<std::string> lines =
        SoundsLogLines(sounds, platform::ExecutableFolder() + "/yvk_Quendilorovex.dat");
    std::ofstream out(options_.soundsLog, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) {
      Report("could not write " + options_.soundsLog);
      ok = false;
    }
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
