#include "HostSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

#include "OptionalParts.h"
#include "PropsText.h"
#include "ResultsFile.h"
#include "ResultsText.h"
#include "SoundsLog.h"
#include "TaskSet.h"
#include "base/Cp1250.h"
#include "export/CsvExport.h"
#include "platform/Files.h"
#include "platform/scripted/ScriptedBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "scripting/DialogAnswers.h"
#include "store/JsonlImport.h"
#include "store/ServerAddress.h"
#include "store/ServerLink.h"
#include "store/Spool.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"
#include "views/HistoryView.h"
#include "views/ReadableRecord.h"

namespace {

// The callback has no room for a context pointer; the one running session receives it.
HostSession* runningSession = nullptr;

// From this long on, the window says that the server is slow.
constexpr int64_t kSlowServerMs = 3000;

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

// A module without the extension cannot be given settings under its panel's rules.
constexpr const char* kPanelPrefix = "Quendilorovex";
constexpr const char* kNoSettingsExtension =
    "this module cannot take settings from outside its panel (it has no entry point "
    "QuendilorovexSetSetting)";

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

// What a control holds, in the form --set takes it (UTF-8); false for a control --set cannot
// change.
bool ValueOf(TControl* control, std::string& value) {
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    value = Cp1250ToUtf8(edit->Text());
  } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
    value = check->Checked() ? "1" : "0";
  } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
    value = radio->Checked() ? "1" : "0";
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    value = std::to_string(combo->ItemIndex());
  } else if (auto* upDown = dynamic_cast<TUpDown*>(control)) {
    value = std::to_string(upDown->Position());
  } else {
    return false;
  }
  return true;
}

void CollectValues(TWinControl* parent, std::vector<std::pair<std::string, std::string>>& values) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    std::string value;
    if (!child->Name().empty() && ValueOf(child, value)) values.emplace_back(child->Name(), value);
    if (auto* container = dynamic_cast<TWinControl*>(child)) CollectValues(container, values);
  }
}

}  // namespace

// The note in the store that says the old results file was dealt with.
constexpr const char* kImportedNote = "results-jsonl-imported";

// Imports the old results file `file` into `store` and reports it; the note says it is done
// once every line is stored. `stop` (may be null) ends the import between two batches.
void ImportInto(SqliteResultsStore& store, const std::string& file, const std::string& module,
                double now, const std::atomic<bool>* stop) {
  JsonlImportReport report;
  std::string error;
  // The import may be stored again whole should the machine fail in the middle (its lines'
  // keys store nothing twice, and the note comes last): it need not wait for the disk at every
  // transaction.
  store.SetDurable(false);
  const bool imported = ImportResultsLines(file, module, now, store, report, error, stop);
  store.SetDurable(true);
  if (!imported) {
    Report("the results file " + file + " was not imported: " + error);
    return;
  }
  for (const std::string& skipped : report.skipped)
    Report("the results file " + file + ", " + std::string(skipped).append(": skipped"));
  if (report.stored > 0 || !report.skipped.empty())
    Report("imported " + std::to_string(report.stored) + " trainings from " + file + " into " +
           store.Path() +
           (report.skipped.empty()
                ? std::string()
                : ", " + std::to_string(report.skipped.size()) + " lines skipped"));
  if (!store.SetNote(kImportedNote, FormatDateTime("yyyy-mm-dd hh:nn:ss", now), error))
    Report(error);
}

// Lets the server's worker hand answers to the event loop while the window is there.
class PostGate {
 public:
  void Post(std::function<void()> job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (open_ && Application != nullptr) Application->Post(std::move(job));
  }
  void Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  bool open_ = true;
};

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
    platform::SetProgramFile(kArchiveName, std::filesystem::absolute(options_.archiveFile));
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

bool HostSession::StoreDelivered() {
  std::vector<StoredTraining> delivered;
  delivered.swap(delivered_);
  if (store_ == nullptr && spoolPath_.empty()) return true;
  // What waits from before goes first, so that the trainings keep their order.
  StoreSpooled();
  bool ok = true;
  for (StoredTraining& training : delivered) {
    training.storedAt = WallClockNow();
    std::string error = "the database could not be opened";
    if (store_ != nullptr && store_->Store(training, error)) {
      // The panel now holds what this training left there: its settings and the level reached.
      SetNotice("Ustawienia z treningu " + FormatDateTime("yyyy-mm-dd hh:nn", training.startStamp));
      KeepRestored();
      continue;
    }
    ok = false;
    const std::string which =
        "the training " + std::to_string(training.patient) + "," + std::to_string(training.visit);
    std::string spoolError;
    if (!spoolPath_.empty() && SpoolTraining(spoolPath_, training, spoolError)) {
      ReportKept(which, error);
      continue;
    }
    std::string lost = which;
    lost.append(" was not stored in ").append(storeName_).append(": ").append(error);
    lost.append("; nor could it be kept in ").append(spoolPath_).append(": ").append(spoolError);
    Report(lost);
    if (!options_.headless)
      ShowMessage(Utf8ToCp1250("Nie można zapisać treningu w bazie " + storeName_ + ": " + error));
  }
  if (!delivered.empty()) SendWaiting();
  return ok;
}

void HostSession::ReportKept(const std::string& which, const std::string& why) {
  Report(which + " could not be stored in " + storeName_ + " now (" + why + "); it waits in " +
         spoolPath_ + " and is stored by the next run that can");
  if (!options_.headless)
    ShowMessage(Utf8ToCp1250("Nie można teraz zapisać treningu w bazie " + storeName_ + " (" + why +
                             "). Trening nie przepadł: czeka w pliku " + spoolPath_ +
                             " i zostanie zapisany w bazie przy następnym uruchomieniu."));
}

void HostSession::StoreSpooled() {
  if (store_ == nullptr || local_->ReadOnly() || spoolPath_.empty() ||
      SpooledCount(spoolPath_) == 0)
    return;
  SpoolReport report;
  std::string error;
  const bool stored = DrainSpool(spoolPath_, *store_, report, error);
  for (const std::string& damaged : report.damaged)
    Report(spoolPath_ + ", " + damaged + ": not a training, left there");
  if (!stored) {
    Report("the trainings waiting in " + spoolPath_ + " could not be stored yet: " + error);
  } else if (report.stored > 0) {
    Report("stored " + std::to_string(report.stored) + " trainings that waited in " + spoolPath_);
  }
}

bool HostSession::SendWaiting() {
  if (link_ != nullptr) {
    // The window hands it to the worker and hears back later; meanwhile it goes on.
    link_->SendLater([this](bool sent, const std::string& error) { SendAnswered(sent, error); });
    ShowServerState();
    return true;
  }
  if (outbox_ == nullptr) return true;
  std::string error;
  const bool sent = outbox_->Send(error);
  SendAnswered(sent, error);
  return sent;
}

void HostSession::SendAnswered(bool sent, const std::string& error) {
  // The same reason every minute would fill the log: it is said again only when it changes.
  const int waiting = link_ != nullptr ? link_->Waiting() : outbox_->Waiting();
  if (!sent && error != lastSendError_)
    Report(waiting > 0 ? error + "; the trainings wait in " + local_->Path() + " and are sent later"
                       : error);
  lastSendError_ = sent ? "" : error;
  ShowServerState();
  if (options_.headless) {
    if (const std::string line = WaitingLine(waiting); !line.empty())
      std::printf("analogie: %s\n", line.c_str());
  }
  // A history read from the local file while the server was away is read again once the
  // server answers.
  if (sent && form_ != nullptr && form_->HistoryView()->HasPatient() &&
      form_->HistoryView()->PossiblyIncomplete())
    form_->ShowPatientHistory(form_->HistoryView()->Patient());
}

void HostSession::ShowServerState() {
  if (form_ == nullptr || (link_ == nullptr && outbox_ == nullptr)) return;
  const int waiting = link_ != nullptr ? link_->Waiting() : outbox_->Waiting();
  std::string line = WaitingLine(waiting);
  // The window goes on while the server is slow, and says so.
  if (const int64_t busy = link_ != nullptr ? link_->BusyForMs() : 0; busy >= kSlowServerMs)
    line = SlowServerLine(static_cast<int>(busy / 1000), waiting);
  form_->SetWaitingText(Utf8ToCp1250(line));
}

bool HostSession::OpenStore(bool importOld, std::string& error) {
  const std::string& database = options_.databaseFile;
  const bool server = server_address::IsAddress(database);
  std::unique_ptr<ServerResultsStore> remote;
  if (server && (remote = OpenServerStore(database, error)) == nullptr) return false;
  // With a server the workstation's own file is the outbox: every training is kept there
  // first.
  const std::string path = database.empty() || server ? DefaultDatabaseFile() : database;
  // Known before the file is opened: a training that cannot be stored because it cannot be
  // opened waits there too.
  spoolPath_ = path.empty() ? "" : SpoolPath(path);
  storeName_ = path;
  // An export only reads: a database on a medium that cannot be written is still exported.
  std::unique_ptr<SqliteResultsStore> local =
      SqliteResultsStore::Open(path, error,
                               options_.Exporting() ? SqliteResultsStore::Access::ReadWriteOrRead
                                                    : SqliteResultsStore::Access::ReadWrite);
  if (local == nullptr) return false;
  local_ = local.get();
  if (server && windowRun_) {
    // The window never waits for the server: a worker talks to it, over a connection of its
    // own to the same file.
    std::unique_ptr<SqliteResultsStore> workerFile = SqliteResultsStore::Open(path, error);
    if (workerFile == nullptr) return false;
    auto link = std::make_unique<ServerLink>(
        std::move(local), std::make_unique<Outbox>(std::move(workerFile), std::move(remote)),
        [gate = postGate_](std::function<void()> job) { gate->Post(std::move(job)); });
    link_ = link.get();
    storeName_ = "the server " + link_->Address() + " (kept first in " + path + ")";
    store_ = std::move(link);
  } else if (server) {
    auto outbox = std::make_unique<Outbox>(std::move(local), std::move(remote));
    outbox_ = outbox.get();
    storeName_ = "the server " + outbox_->Server().Address() + " (kept first in " + path + ")";
    store_ = std::move(outbox);
  } else {
    storeName_ = path;
    store_ = std::move(local);
  }
  StoreSpooled();
  ImportOldResults(importOld);
  SendWaiting();
  return true;
}

void HostSession::ImportOldResults(bool import) {
  // The results file earlier hosts appended to goes into the store once; the note in the store
  // says it is done. Its lines carry keys of their own, so two hosts importing at once store
  // each line once. A headless run stores its trainings in the database and appends them to
  // the results file as well: a database it opened first is marked as having the file already,
  // or a later import would keep every such training twice.
  std::string when;
  if (local_->ReadOnly() || local_->Note(kImportedNote, when)) return;
  std::string error;
  const double now = WallClockNow();
  if (!import) {
    if (!local_->SetNote(kImportedNote,
                         "not imported, " + FormatDateTime("yyyy-mm-dd hh:nn:ss", now), error))
      Report(error);
    return;
  }
  const std::string file =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  const std::string module = moduleName_.empty() ? "Quendilorovex" : moduleName_;
  if (!windowRun_) {
    ImportInto(*local_, file, module, now, nullptr);
    return;
  }
  // A big file takes a while (a million lines, half a minute): the window does not wait for
  // it. The import stores into the same file over a connection of its own, and the history is
  // read again when it is done.
  if (form_ != nullptr) form_->SetResultsText(Utf8ToCp1250("Wczytywanie wyników z " + file + "…"));
  importThread_ = std::thread([this, path = local_->Path(), file, module, now, gate = postGate_] {
    std::string why;
    std::unique_ptr<SqliteResultsStore> store = SqliteResultsStore::Open(path, why);
    if (store == nullptr) {
      Report("the results file " + file + " was not imported: " + why);
    } else {
      ImportInto(*store, file, module, now, &stopImport_);
    }
    gate->Post([this] {
      if (form_ == nullptr) return;
      form_->SetResultsText("");
      form_->ShowPatientHistory(form_->HistoryView()->Patient());
    });
  });
}
void HostSession::KeepDefaults() {
  defaults_.clear();
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, defaults_);
}

void HostSession::SetNotice(const std::string& utf8) {
  if (form_ != nullptr) form_->SetSettingsNotice(Utf8ToCp1250(utf8));
}

std::vector<std::pair<std::string, std::string>> HostSession::RestoreState(
    const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<std::pair<std::string, std::string>> refused;
  if (module_.RestoreSettings == nullptr) {
    refused.emplace_back("", kNoSettingsExtension);
    return refused;
  }
  std::vector<std::string> names;
  std::vector<std::string> texts;
  for (const auto& [name, value] : values) {
    names.push_back(Utf8ToCp1250(name));
    texts.push_back(Utf8ToCp1250(value));
  }
  std::vector<const char*> namePointers;
  std::vector<const char*> valuePointers;
  for (size_t i = 0; i < names.size(); ++i) {
    namePointers.push_back(names[i].c_str());
    valuePointers.push_back(texts[i].c_str());
  }
  std::vector<char> lines(65536);
  module_.RestoreSettings(namePointers.data(), valuePointers.data(),
                          static_cast<int32_t>(names.size()), lines.data(),
                          static_cast<int32_t>(lines.size()));
  // One line per refused setting: its name, a tab, why.
  const std::string text = Cp1250ToUtf8(lines.data());
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) refused.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    at = end + 1;
  }
  return refused;
}

void HostSession::RestoreDefaults() {
  for (const auto& [name, why] : RestoreState(defaults_))
    Report(name.empty() ? why
                        : std::string("the default of ")
                              .append(name)
                              .append(" was not restored: ")
                              .append(why));
  SetNotice("");
}

bool HostSession::RestoreSettings(int32_t patient) {
  // A server's late answer to an earlier restore is dropped from now on.
  const int asked = ++restoreRequest_;
  StoredTraining last;
  bool found = false;
  std::string error;
  if (store_ != nullptr && !store_->LastTraining(patient, last, found, error))
    Report("the trainings of patient " + std::to_string(patient) + " could not be read: " + error);
  // Settings the therapist changed by hand since they were last restored are not replaced
  // without asking: the therapist may have set them for this very patient.
  if (Interactive() && form_ != nullptr && ChangedByHand()) {
    const std::string source = !found ? "ustawieniami domyślnymi (pacjent " +
                                            std::to_string(patient) + " nie ma jeszcze treningów)"
                                      : "ustawieniami pacjenta " + std::to_string(patient) +
                                            " z treningu " +
                                            FormatDateTime("yyyy-mm-dd hh:nn", last.startStamp);
    const std::string question =
        "Ustawienia w panelu zostały zmienione ręcznie. Zastąpić je " + source + "?";
    if (MessageDlg(Utf8ToCp1250(question), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
      SetNotice("Ustawienia zmienione ręcznie (nie zastąpiono ustawieniami pacjenta)");
      return true;
    }
  }
  const bool restored = RestoreSettingsFrom(patient, found ? &last : nullptr);
  if (link_ != nullptr) {
    // What the window has now is this workstation's own newest training; the server may have
    // a newer one from another room. When it answers, and nothing has been trained or entered
    // since, its settings go in instead; what the therapist has changed in the panel
    // meanwhile is the therapist's, so only over a panel as the restore left it.
    const std::string localKey = found ? last.trainingKey : "";
    link_->LastTrainingLater(
        patient, [this, asked, patient, localKey](
                     bool ok, bool serverFound, const StoredTraining& newest, const std::string&) {
          if (asked != restoreRequest_ || !ok || !serverFound || newest.trainingKey == localKey)
            return;
          if (!ChangedByHand()) RestoreSettingsFrom(patient, &newest);
        });
  }
  return restored;
}

bool HostSession::RestoreSettingsFrom(int32_t patient, const StoredTraining* last) {
  // Every value first goes back to its default, so that a control the last training's text
  // does not name (an older module's) does not keep the previous patient's value.
  RestoreDefaults();
  bool whole = true;
  if (last != nullptr) {
    // The stored values go in under the panel's own rules; what they refuse keeps its default,
    // and the line under the panel says which.
    std::string kept;
    const auto refused = RestoreState(ParsePropsText(last->propsText));
    for (const auto& [name, why] : refused) {
      Report("the setting " + (name.empty() ? std::string("text") : name) +
             " of the last training was not restored (" + why + "): it keeps its default");
      // The line under the panel is short: the controls' own names, without the prefix.
      const std::string shown =
          name.rfind(kPanelPrefix, 0) == 0 ? name.substr(std::strlen(kPanelPrefix)) : name;
      if (!shown.empty()) kept += (kept.empty() ? "" : ", ") + shown;
    }
    std::string notice =
        "Ustawienia z treningu " + FormatDateTime("yyyy-mm-dd hh:nn", last->startStamp);
    if (!kept.empty()) notice += "; domyślne: " + kept;
    SetNotice(notice);
    // A headless run says it on its output, where the window shows it.
    if (options_.headless) std::printf("analogie: patient %d: %s\n", patient, notice.c_str());
    // A text the panel refused in part is no whole restore: a headless run fails for it.
    whole = refused.empty();
  }
  const bool applied = ApplyCommandSettings();
  KeepRestored();
  return applied && whole;
}

bool HostSession::ApplyCommandSettings() {
  bool ok = true;
  std::string error;
  for (const auto& [name, value] : options_.settings) {
    if (!ApplySetting(name, value, error)) {
      Report(std::string("--set ").append(name).append(": ").append(error));
      ok = false;
    }
  }
  return ok;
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

bool HostSession::ApplySetting(const std::string& name, const std::string& utf8Value,
                               std::string& error) {
  // The panel's own rules decide, through the module's extension: what the panel would refuse
  // when the therapist gave it is refused here with the panel's words, and never reaches the
  // settings or the log.
  if (module_.SetSetting == nullptr) {
    error = kNoSettingsExtension;
    return false;
  }
  std::vector<char> message(4096);
  if (module_.SetSetting(Utf8ToCp1250(name).c_str(), Utf8ToCp1250(utf8Value).c_str(),
                         message.data(), static_cast<int32_t>(message.size())) == 0)
    return true;
  error = Cp1250ToUtf8(message.data());
  for (char& c : error) {
    if (c == '\n') c = ' ';
  }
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

void HostSession::KeepRestored() {
  restored_.clear();
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, restored_);
}

bool HostSession::ChangedByHand() {
  std::vector<std::pair<std::string, std::string>> now;
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, now);
  return now != restored_;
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
        if (!answers_.BeforeTraining(t, note, error)) {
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

int HostSession::RunExport() {
  std::string error;
  // The old results file is taken in first, so that an export on a machine that has only
  // that file already holds its trainings.
  if (!OpenStore(true, error)) {
    Report(error);
    return 1;
  }
  bool ok = true;
  // A file written while the clinic's server is away would lack the other workstations'
  // trainings and not say so: none is written then.
  auto complete = [this](std::string& why) {
    if (!store_->LastReadPossiblyIncomplete()) return true;
    why = "the server did not answer (" + lastSendError_ +
          "): an export now would hold only this workstation's trainings";
    return false;
  };
  if (!options_.exportCsv.empty()) {
    std::vector<StoredTraining> rows;
    const bool read = options_.patient ? store_->History(*options_.patient, rows, error)
                                       : store_->All(rows, error);
    if (!read || !complete(error) ||
        !WriteWholeFile(options_.exportCsv, TrainingsCsv(rows), error)) {
      Report(error);
      ok = false;
    }
  }
  if (!options_.reportFile.empty()) {
    std::vector<StoredTraining> rows;
    if (!store_->History(*options_.patient, rows, error) || !complete(error) ||
        !WriteReport(
            options_.reportFile, *options_.patient, rows,
            rows.empty() ? std::vector<std::string>() : ReadableSettings(rows.back().propsText),
            error)) {
      Report(error);
      ok = false;
    }
  }
  ok = RunPatientRequests() && ok;
  return ok ? 0 : 1;
}
