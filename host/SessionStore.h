#pragma once
// The results store of one run: the SQLite file, the outbox in front of a clinic's server, or,
// in a window, the link to the server's worker; the old results file taken in once, each
// delivered training stored or kept in the spool beside the database, and sending what waits.
// Every run mode that keeps trainings or reads them opens one.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostOptions.h"
#include "store/ResultsStore.h"

class Outbox;
class PostGate;
class ServerLink;
class SqliteResultsStore;
class THostForm;

// What the opening does with the results file earlier hosts appended to, when the store has
// not had it yet.
enum class OldResults {
  // Its trainings go into the store.
  Import,
  // The store is marked as having it, without reading it: a run that appends every training
  // it stores to that file too would otherwise find them twice at the next import.
  MarkDone,
};

class SessionStore {
 public:
  explicit SessionStore(const HostOptions& options);
  ~SessionStore();
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  // The window whose lines and history the store keeps up to date (not owned; null: none).
  void SetForm(THostForm* form) { form_ = form; }
  // The event loop that takes the answers of a clinic server's worker and of the old results
  // file's import, each on a thread of its own; without one both run on the caller's thread.
  void PostTo(std::shared_ptr<PostGate> gate);
  // The module's identifier, which the imported trainings are filed under.
  void SetModuleName(const std::string& name) { moduleName_ = name; }

  // Opens the store --db names (the default file when none), and stores what waits in the
  // spool; false with `error` set when it cannot be opened.
  bool Open(OldResults old, std::string& error);
  // Waits for an import still under way (it ends after its batch; the next start goes on with
  // the rest) and closes the store.
  void Close();

  // Stores the delivered trainings in order, after what waits in the spool; false when one
  // could not be stored. One that the store cannot take now waits in the spool.
  bool Store(std::vector<StoredTraining>& delivered);
  // Stores what waits in the spool, when the store is open and can be written.
  void StoreSpooled();
  // With a clinic server: sends what waits, says why when it could not (once for the same
  // reason) and shows how many trainings still wait. False when the server did not take all.
  // In the window the worker is only asked to send, and the answer comes later.
  bool SendWaiting();
  // The line about the server under the start button: what waits, or that it is slow.
  void ShowServerState();

  // The open store; null when none could be opened.
  ResultsStore* Results() const { return store_.get(); }
  // The workstation's own SQLite file (the store itself, or the one in front of the server);
  // null when none could be opened.
  SqliteResultsStore* Local() const { return local_; }
  // The link to the server's worker, in a window with a clinic server; null otherwise.
  ServerLink* Link() const { return link_; }
  // The store as messages name it.
  const std::string& Name() const { return storeName_; }
  // Where trainings wait that the store could not take; empty without a database file.
  const std::string& SpoolFile() const { return spoolPath_; }
  // Why the server last did not take what waited; empty when it did.
  const std::string& LastSendError() const { return lastSendError_; }

 private:
  void ImportOldResults(OldResults old);
  void SendAnswered(bool sent, const std::string& error);
  // Says that the training `which` waits in the spool, the store not taking it for `why`.
  void ReportKept(const std::string& which, const std::string& why);

  const HostOptions& options_;
  THostForm* form_ = nullptr;
  std::shared_ptr<PostGate> postGate_;
  std::string moduleName_;
  std::unique_ptr<ResultsStore> store_;
  SqliteResultsStore* local_ = nullptr;  // the SQLite file (store_ itself, or the outbox's)
  Outbox* outbox_ = nullptr;             // with a clinic server, without a window
  ServerLink* link_ = nullptr;           // with a clinic server, in the window
  // The window's import of the old results file, off the window's thread, and its stop.
  std::thread importThread_;
  std::atomic<bool> stopImport_{false};
  std::string storeName_;
  std::string spoolPath_;
  std::string lastSendError_;
};
