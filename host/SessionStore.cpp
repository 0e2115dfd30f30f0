#include "SessionStore.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "OptionalParts.h"
#include "PostGate.h"
#include "base/Cp1250.h"
#include "store/JsonlImport.h"
#include "store/Outbox.h"
#include "store/ServerAddress.h"
#include "store/ServerLink.h"
#include "store/Spool.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "views/HistoryView.h"

namespace {

// From this long on, the window says that the server is slow.
constexpr int64_t kSlowServerMs = 3000;

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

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

}  // namespace

SessionStore::SessionStore(const HostOptions& options) : options_(options) {}

SessionStore::~SessionStore() { Close(); }

void SessionStore::PostTo(std::shared_ptr<PostGate> gate) { postGate_ = std::move(gate); }

void SessionStore::Close() {
  stopImport_ = true;
  if (importThread_.joinable()) importThread_.join();
  link_ = nullptr;
  outbox_ = nullptr;
  local_ = nullptr;
  store_.reset();
}

bool SessionStore::Store(std::vector<StoredTraining>& delivered) {
  if (store_ == nullptr && spoolPath_.empty()) return true;
  // What waits from before goes first, so that the trainings keep their order.
  StoreSpooled();
  bool ok = true;
  for (StoredTraining& training : delivered) {
    training.storedAt = WallClockNow();
    std::string error = "the database could not be opened";
    if (store_ != nullptr && store_->Store(training, error)) {
      if (form_ != nullptr)
        form_->SetSettingsNotice(Utf8ToCp1250(
            "Ustawienia z treningu " + FormatDateTime("yyyy-mm-dd hh:nn", training.startStamp)));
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
    if (!options_.headless && !options_.patientMode)
      ShowMessage(Utf8ToCp1250("Nie można zapisać treningu w bazie " + storeName_ + ": " + error));
  }
  if (!delivered.empty()) SendWaiting();
  return ok;
}

void SessionStore::ReportKept(const std::string& which, const std::string& why) {
  Report(which + " could not be stored in " + storeName_ + " now (" + why + "); it waits in " +
         spoolPath_ + " and is stored by the next run that can");
  if (!options_.headless && !options_.patientMode)
    ShowMessage(Utf8ToCp1250("Nie można teraz zapisać treningu w bazie " + storeName_ + " (" + why +
                             "). Trening nie przepadł: czeka w pliku " + spoolPath_ +
                             " i zostanie zapisany w bazie przy następnym uruchomieniu."));
}

void SessionStore::StoreSpooled() {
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

bool SessionStore::SendWaiting() {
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

void SessionStore::SendAnswered(bool sent, const std::string& error) {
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

void SessionStore::ShowServerState() {
  if (form_ == nullptr || (link_ == nullptr && outbox_ == nullptr)) return;
  const int waiting = link_ != nullptr ? link_->Waiting() : outbox_->Waiting();
  std::string line = WaitingLine(waiting);
  // The window goes on while the server is slow, and says so.
  if (const int64_t busy = link_ != nullptr ? link_->BusyForMs() : 0; busy >= kSlowServerMs)
    line = SlowServerLine(static_cast<int>(busy / 1000), waiting);
  form_->SetWaitingText(Utf8ToCp1250(line));
}

bool SessionStore::Open(OldResults old, std::string& error) {
  const std::string& database = options_.databaseFile;
  const bool server = server_address::IsAddress(database);
  std::unique_ptr<ServerResultsStore> remote;
  if (server && (remote = OpenServerStore(database, error)) == nullptr) return false;
  // With a server the workstation's own file is the outbox: every training is kept there
  // first.
  const std::string path = database.empty() || server
                               ? (server && !options_.localDatabase.empty() ? options_.localDatabase
                                                                            : DefaultDatabaseFile())
                               : database;
  // Known before the file is opened: a training that cannot be stored because it cannot be
  // opened waits there too.
  spoolPath_ = path.empty() ? "" : SpoolPath(path);
  storeName_ = path;
  // An export only reads: a database on a medium that cannot be written is still exported. An
  // erasure writes, and is refused at the opening when it cannot.
  const bool onlyReads =
      options_.Exporting() && !options_.erasePatient && options_.resultsImport.empty();
  std::unique_ptr<SqliteResultsStore> local =
      SqliteResultsStore::Open(path, error,
                               onlyReads ? SqliteResultsStore::Access::ReadWriteOrRead
                                         : SqliteResultsStore::Access::ReadWrite);
  if (local == nullptr) return false;
  local_ = local.get();
  if (server && postGate_ != nullptr) {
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
  ImportOldResults(old);
  SendWaiting();
  return true;
}

void SessionStore::ImportOldResults(OldResults old) {
  // The results file earlier hosts appended to goes into the store once; the note in the store
  // says it is done. Its lines carry keys of their own, so two hosts importing at once store
  // each line once. A headless run stores its trainings in the database and appends them to
  // the results file as well: a database it opened first is marked as having the file already,
  // or a later import would keep every such training twice.
  std::string when;
  if (local_->ReadOnly() || local_->Note(kImportedNote, when)) return;
  std::string error;
  const double now = WallClockNow();
  if (old == OldResults::MarkDone) {
    if (!local_->SetNote(kImportedNote,
                         "not imported, " + FormatDateTime("yyyy-mm-dd hh:nn:ss", now), error))
      Report(error);
    return;
  }
  const std::string file =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  const std::string module = moduleName_.empty() ? "Quendilorovex" : moduleName_;
  if (postGate_ == nullptr) {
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
