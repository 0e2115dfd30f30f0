#include "store/SqliteResultsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "store/SqliteStatement.h"

using sqlite_store::Execute;
using sqlite_store::Message;
using sqlite_store::Statement;
using sqlite_store::UserVersion;

namespace {

// Each step brings the schema from version (index) to version (index + 1). A file is created
// empty (version 0) and walks the same steps as an old file, so every version stays readable.
constexpr const char* kMigrations[] = {
    // 1: one row per training.
    "CREATE TABLE trainings ("
    " id INTEGER PRIMARY KEY,"
    " patient INTEGER NOT NULL,"
    " visit INTEGER NOT NULL,"
    " start_stamp REAL NOT NULL,"
    " work_time REAL NOT NULL,"
    " pause_time REAL NOT NULL,"
    " level_start INTEGER NOT NULL,"
    " level_stop INTEGER NOT NULL,"
    " correct INTEGER NOT NULL,"
    " incorrect INTEGER NOT NULL,"
    " total INTEGER NOT NULL,"
    " time_exceeded INTEGER NOT NULL,"
    " pauses INTEGER NOT NULL,"
    " sound_repeats INTEGER NOT NULL,"
    " retries INTEGER NOT NULL,"
    " score REAL NOT NULL,"
    " reaction_min REAL NOT NULL,"
    " reaction_max REAL NOT NULL,"
    " reaction_avg REAL NOT NULL,"
    " percent REAL NOT NULL,"
    " user_break INTEGER NOT NULL,"
    " script_text TEXT NOT NULL,"
    " props_text TEXT NOT NULL,"
    " module_name TEXT NOT NULL,"
    " stored_at REAL NOT NULL);",
    // 2: a key per training, so that a repeated hand-off or import stores nothing twice (the
    // rows of version 1 get keys of their own), the patient's history by index, and the
    // host's notes about the file.
    "ALTER TABLE trainings ADD COLUMN training_key TEXT;"
    "UPDATE trainings SET training_key = 'v1-' || id;"
    "CREATE UNIQUE INDEX trainings_key ON trainings(training_key);"
    "CREATE INDEX trainings_patient ON trainings(patient, id);"
    "CREATE TABLE host_notes (name TEXT PRIMARY KEY, value TEXT NOT NULL);",
    // 3: the trainings this workstation has not yet handed to the clinic's server, by key.
    // A file that never had a server keeps this table empty.
    "CREATE TABLE outbox (training_key TEXT PRIMARY KEY REFERENCES trainings(training_key));",
    // 4: what each training ran on: the task category and the task set (the archive's name,
    // the digest of its material, main, parallel or another set, and its number of levels).
    // The rows before it keep NULL there, which reads back as "not known".
    "ALTER TABLE trainings ADD COLUMN category TEXT;"
    "ALTER TABLE trainings ADD COLUMN set_kind TEXT;"
    "ALTER TABLE trainings ADD COLUMN set_file TEXT;"
    "ALTER TABLE trainings ADD COLUMN set_digest TEXT;"
    "ALTER TABLE trainings ADD COLUMN material_levels INTEGER;",
    // 5: the recent patients counted from an index alone: each patient's trainings, first and
    // last start and lowest and highest visit (a million trainings: 0.13 s instead of 1 s).
    "CREATE INDEX trainings_patient_start ON trainings(patient, start_stamp, visit);",
    // 6: the answers of every task, and the host's own choices for the patient that a training
    // ran with. The tables are described in the README (the answers of each task).
    "ALTER TABLE trainings ADD COLUMN host_choices TEXT;"
    "CREATE TABLE answer_entries ("
    " training_key TEXT NOT NULL REFERENCES trainings(training_key),"
    " sequence INTEGER NOT NULL,"
    " training_level INTEGER NOT NULL,"
    " material_level INTEGER NOT NULL,"
    " category TEXT NOT NULL,"
    " correct INTEGER NOT NULL,"
    " time_exceeded INTEGER NOT NULL,"
    " solution_shown INTEGER NOT NULL,"
    " corrections INTEGER NOT NULL,"
    " pauses INTEGER NOT NULL,"
    " reaction_ms INTEGER NOT NULL,"
    " pause_ms INTEGER NOT NULL,"
    " PRIMARY KEY (training_key, sequence));"
    "CREATE TABLE answer_tasks ("
    " training_key TEXT NOT NULL,"
    " sequence INTEGER NOT NULL,"
    " task_number INTEGER NOT NULL,"
    " task_id TEXT NOT NULL,"
    " task_index INTEGER NOT NULL,"
    " repeated INTEGER NOT NULL,"
    " expression TEXT NOT NULL,"
    " correct_text TEXT NOT NULL,"
    " first_right INTEGER NOT NULL,"
    " final_right INTEGER NOT NULL,"
    " PRIMARY KEY (training_key, sequence, task_number),"
    " FOREIGN KEY (training_key, sequence) REFERENCES answer_entries(training_key, sequence));"
    "CREATE TABLE answer_attempts ("
    " training_key TEXT NOT NULL,"
    " sequence INTEGER NOT NULL,"
    " attempt INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " attempt_right INTEGER NOT NULL,"
    " answer_of INTEGER NOT NULL,"
    " kind TEXT NOT NULL,"
    " place_right INTEGER NOT NULL,"
    " shown_text TEXT NOT NULL,"
    " PRIMARY KEY (training_key, sequence, attempt, place),"
    " FOREIGN KEY (training_key, sequence) REFERENCES answer_entries(training_key, sequence));",
};
// Migrate indexes kMigrations up to kSchemaVersion - 1, so equal sizes keep it inside the array. A
// step added without raising the version, or the reverse, does not compile.
static_assert(std::size(kMigrations) == SqliteResultsStore::kSchemaVersion);

constexpr const char* kColumns =
    "id, training_key, patient, visit, start_stamp, work_time, pause_time, level_start,"
    " level_stop, correct, incorrect, total, time_exceeded, pauses, sound_repeats, retries,"
    " score, reaction_min, reaction_max, reaction_avg, percent, user_break, script_text,"
    " props_text, module_name, stored_at, category, set_kind, set_file, set_digest,"
    " material_levels, host_choices";

// The row into `t`, whose strings keep their storage from row to row.
void ReadRowInto(const Statement& row, StoredTraining& t) {
  t.id = sqlite3_column_int64(*row, 0);
  row.TextInto(1, t.trainingKey);
  t.patient = row.Int(2);
  t.visit = row.Int(3);
  t.startStamp = row.Real(4);
  t.workTime = row.Real(5);
  t.pauseTime = row.Real(6);
  t.levelStart = row.Int(7);
  t.levelStop = row.Int(8);
  t.correct = row.Int(9);
  t.incorrect = row.Int(10);
  t.total = row.Int(11);
  t.timeExceeded = row.Int(12);
  t.pauses = row.Int(13);
  t.soundRepeats = row.Int(14);
  t.retries = row.Int(15);
  t.score = static_cast<float>(row.Real(16));
  t.reactionMin = static_cast<float>(row.Real(17));
  t.reactionMax = static_cast<float>(row.Real(18));
  t.reactionAvg = static_cast<float>(row.Real(19));
  t.percent = row.Real(20);
  t.userBreak = row.Int(21) != 0;
  row.TextInto(22, t.scriptText);
  row.TextInto(23, t.propsText);
  row.TextInto(24, t.moduleName);
  t.storedAt = row.Real(25);
  row.TextInto(26, t.category);
  row.TextInto(27, t.setKind);
  row.TextInto(28, t.setFile);
  row.TextInto(29, t.setDigest);
  t.materialLevels = row.Int(30);
  row.TextInto(31, t.hostChoices);
  t.answers.clear();
}

StoredTraining ReadRow(const Statement& row) {
  StoredTraining t;
  ReadRowInto(row, t);
  return t;
}

// How many trainings a streamed read holds at once: their answers are read together.
constexpr size_t kStreamChunk = 256;

}  // namespace

// The statements a store runs for every training, kept prepared.
struct SqliteResultsStore::CachedStatements {
  explicit CachedStatements(sqlite3* db)
      : insert(db,
               "INSERT INTO trainings (training_key, patient, visit, start_stamp, work_time,"
               " pause_time, level_start, level_stop, correct, incorrect, total,"
               " time_exceeded, pauses, sound_repeats, retries, score, reaction_min,"
               " reaction_max, reaction_avg, percent, user_break, script_text, props_text,"
               " module_name, stored_at, category, set_kind, set_file, set_digest,"
               " material_levels, host_choices)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
               " ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29,"
               " ?30, nullif(?31, ''))"
               " ON CONFLICT (training_key) DO NOTHING") {}
  Statement insert;
};

SqliteResultsStore::SqliteResultsStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {}

SqliteResultsStore::~SqliteResultsStore() {
  cached_.reset();  // their statements go before the connection
  answerStatements_.reset();
  sqlite3_close(db_);
}

bool SqliteResultsStore::Migrate(std::string& error) {
  // A file that is up to date needs no write: it opens, and its history can be read, while
  // another program holds it for writing (a backup, another host's long transaction).
  if (UserVersion(db_) == kSchemaVersion) return true;
  // The version is read again inside the write transaction, so that two hosts opening a new
  // file at once migrate it only once.
  if (!Execute(db_, "BEGIN IMMEDIATE", "cannot update the database " + path_, error)) return false;
  const int version = UserVersion(db_);
  bool ok = true;
  if (version < 0) {
    error = Message(db_, "cannot read the database " + path_);
    ok = false;
  } else if (version > kSchemaVersion) {
    error = "the database " + path_ + " has schema version " + std::to_string(version) +
            ", newer than this program's " + std::to_string(kSchemaVersion);
    ok = false;
  }
  for (int step = version; ok && step < kSchemaVersion; ++step) {
    ok = Execute(db_, kMigrations[step],
                 "cannot update the database " + path_ + " to version " + std::to_string(step + 1),
                 error);
    // user_version takes no bound value; the number is the program's own constant.
    const std::string bump = "PRAGMA user_version = " + std::to_string(step + 1);
    ok = ok && Execute(db_, bump.c_str(), "cannot update the database " + path_, error);
  }
  if (!ok) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return Execute(db_, "COMMIT", "cannot update the database " + path_, error);
}

void SqliteResultsStore::SetDurable(bool durable) {
  sqlite3_exec(db_, durable ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr,
               nullptr, nullptr);
}

bool SqliteResultsStore::Store(StoredTraining& t, std::string& error) {
  return StoreRow(t, Mark::None, error);
}

bool SqliteResultsStore::StoreUnsent(StoredTraining& t, std::string& error) {
  return StoreRow(t, Mark::Unsent, error);
}

bool SqliteResultsStore::StoreRow(StoredTraining& t, Mark mark, std::string& error) {
  if (!Execute(db_, "BEGIN IMMEDIATE", "cannot store the training", error)) return false;
  if (!InsertRow(t, mark, error)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return Execute(db_, "COMMIT", "cannot store the training", error);
}

bool SqliteResultsStore::StoreBatch(std::vector<StoredTraining>& trainings, std::string& error) {
  if (!Execute(db_, "BEGIN IMMEDIATE", "cannot store the trainings", error)) return false;
  for (StoredTraining& t : trainings) {
    if (!InsertRow(t, Mark::None, error)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  return Execute(db_, "COMMIT", "cannot store the trainings", error);
}

bool SqliteResultsStore::InsertRow(StoredTraining& t, Mark mark, std::string& error) {
  if (t.trainingKey.empty()) t.trainingKey = NewTrainingKey();
  // Prepared once for the life of the store: an import stores a million rows through it.
  if (cached_ == nullptr) cached_ = std::make_unique<CachedStatements>(db_);
  const Statement& insert = cached_->insert;
  sqlite3_reset(*insert);
  sqlite3_clear_bindings(*insert);
  bool ok = insert.Ok();
  if (ok) {
    int i = 0;
    insert.Bind(++i, t.trainingKey);
    for (const int32_t value : {t.patient, t.visit}) insert.Bind(++i, int64_t{value});
    for (const double value : {t.startStamp, t.workTime, t.pauseTime}) insert.Bind(++i, value);
    for (const int32_t value : {t.levelStart, t.levelStop, t.correct, t.incorrect, t.total,
                                t.timeExceeded, t.pauses, t.soundRepeats, t.retries})
      insert.Bind(++i, int64_t{value});
    for (const float value : {t.score, t.reactionMin, t.reactionMax, t.reactionAvg})
      insert.Bind(++i, static_cast<double>(value));
    insert.Bind(++i, t.percent);
    insert.Bind(++i, int64_t{t.userBreak ? 1 : 0});
    for (const std::string* value : {&t.scriptText, &t.propsText, &t.moduleName})
      insert.Bind(++i, *value);
    insert.Bind(++i, t.storedAt);
    for (const std::string* value : {&t.category, &t.setKind, &t.setFile, &t.setDigest})
      insert.Bind(++i, *value);
    insert.Bind(++i, int64_t{t.materialLevels});
    insert.Bind(++i, t.hostChoices);
    ok = sqlite3_step(*insert) == SQLITE_DONE;
  }
  if (ok && sqlite3_changes(db_) == 1) {
    t.id = sqlite3_last_insert_rowid(db_);
    // The answers go with the row they belong to, only when it is new: a training stored
    // again under its key stores nothing twice, its answers neither.
    if (std::string why; !InsertAnswers(t, why)) {
      error = why;
      return false;
    }
  } else if (ok) {
    // Stored before under the same key: nothing new, the stored row's key is the answer.
    Statement existing(db_, "SELECT id FROM trainings WHERE training_key = ?1");
    existing.Bind(1, t.trainingKey);
    ok = existing.Ok() && sqlite3_step(*existing) == SQLITE_ROW;
    if (ok) t.id = sqlite3_column_int64(*existing, 0);
  }
  if (ok && mark == Mark::Unsent) {
    // In the same transaction as the row: a training is never kept without its mark.
    Statement mark(db_, "INSERT INTO outbox (training_key) VALUES (?1) ON CONFLICT DO NOTHING");
    ok = mark.Ok();
    if (ok) mark.Bind(1, t.trainingKey);
    ok = ok && sqlite3_step(*mark) == SQLITE_DONE;
  }
  if (!ok) error = Message(db_, "cannot store the training");
  return ok;
}

bool SqliteResultsStore::Select(const char* sql, std::optional<int32_t> patient,
                                std::vector<StoredTraining>& rows, std::string& error) {
  rows.clear();
  Statement select(db_, sql);
  if (!select.Ok()) {
    error = Message(db_, "cannot read the trainings");
    return false;
  }
  if (patient) select.Bind(1, int64_t{*patient});
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(*select)) == SQLITE_ROW) rows.push_back(ReadRow(select));
  if (step != SQLITE_DONE) {
    error = Message(db_, "cannot read the trainings");
    rows.clear();
    return false;
  }
  return true;
}

bool SqliteResultsStore::History(int32_t patient, std::vector<StoredTraining>& rows,
                                 std::string& error) {
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM trainings WHERE patient = ?1 ORDER BY id";
  return Select(sql.c_str(), patient, rows, error);
}

bool SqliteResultsStore::All(std::vector<StoredTraining>& rows, std::string& error) {
  static const std::string sql = std::string("SELECT ") + kColumns + " FROM trainings ORDER BY id";
  return Select(sql.c_str(), std::nullopt, rows, error);
}

bool SqliteResultsStore::ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                                         const TrainingSink& sink, std::string& error) {
  static const std::string ofPatient =
      std::string("SELECT ") + kColumns + " FROM trainings WHERE patient = ?1 ORDER BY id";
  static const std::string ofAll =
      std::string("SELECT ") + kColumns + " FROM trainings ORDER BY id";
  // One read transaction, as History's one statement: a training stored or erased meanwhile is
  // in the whole read or in none of it. The rows come a chunk at a time, into trainings that
  // keep their storage, and a chunk's answers are read together (inside the same transaction).
  if (!Execute(db_, "BEGIN", "cannot read the trainings", error)) return false;
  bool ok = true;
  bool stopped = false;
  std::string why;  // the answers' read's
  {
    Statement select(db_, patient ? ofPatient.c_str() : ofAll.c_str());
    ok = select.Ok();
    if (ok && patient) select.Bind(1, int64_t{*patient});
    std::vector<StoredTraining> chunk(kStreamChunk);
    int step = SQLITE_ROW;
    while (ok && !stopped && step == SQLITE_ROW) {
      size_t count = 0;
      while (count < chunk.size() && (step = sqlite3_step(*select)) == SQLITE_ROW)
        ReadRowInto(select, chunk[count++]);
      ok = step == SQLITE_ROW || step == SQLITE_DONE;
      if (ok && answers == WithAnswers::Yes && count > 0) {
        std::vector<std::string> keys;
        keys.reserve(count);
        for (size_t i = 0; i < count; ++i) keys.push_back(chunk[i].trainingKey);
        AnswersByTraining read;
        ok = ReadAnswers(keys, read, why);
        for (size_t i = 0; ok && i < count; ++i)
          if (auto found = read.find(chunk[i].trainingKey); found != read.end())
            chunk[i].answers = std::move(found->second);
      }
      for (size_t i = 0; ok && !stopped && i < count; ++i) stopped = !sink(chunk[i]);
    }
    if (!ok) error = why.empty() ? Message(db_, "cannot read the trainings") : why;
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return ok && !stopped;
}

bool SqliteResultsStore::ReadHistoryPage(int32_t patient, int64_t offset, int limit,
                                         int chartPoints, HistoryPage& page, std::string& error) {
  page = {};
  // One read transaction: another host's training stored meanwhile is in all three or in none.
  if (!Execute(db_, "BEGIN", "cannot read the trainings", error)) return false;
  bool ok = true;
  {
    Statement count(db_, "SELECT count(*) FROM trainings WHERE patient = ?1");
    ok = count.Ok();
    if (ok) count.Bind(1, int64_t{patient});
    ok = ok && sqlite3_step(*count) == SQLITE_ROW;
    if (ok) page.total = sqlite3_column_int64(*count, 0);
  }
  if (ok && limit > 0) {
    static const std::string sql = std::string("SELECT ") + kColumns +
                                   " FROM trainings WHERE patient = ?1 ORDER BY id DESC"
                                   " LIMIT ?2 OFFSET ?3";
    Statement rows(db_, sql.c_str());
    ok = rows.Ok();
    if (ok) {
      rows.Bind(1, int64_t{patient});
      rows.Bind(2, int64_t{limit});
      rows.Bind(3, offset);
    }
    int step = SQLITE_ROW;
    while (ok && (step = sqlite3_step(*rows)) == SQLITE_ROW) page.rows.push_back(ReadRow(rows));
    ok = ok && step == SQLITE_DONE;
  }
  if (ok && chartPoints > 0) {
    // The settings text stays in the database: only whether it chose the material's own
    // levels comes out.
    Statement points(db_,
                     "SELECT start_stamp, stored_at, score, level_start, level_stop, correct,"
                     " incorrect, category, material_levels, instr(props_text, ?3) > 0"
                     " FROM trainings WHERE patient = ?1 ORDER BY id DESC LIMIT ?2");
    ok = points.Ok();
    if (ok) {
      points.Bind(1, int64_t{patient});
      points.Bind(2, int64_t{chartPoints});
      points.Bind(3, std::string(kOwnLevelsSetting));
    }
    int step = SQLITE_ROW;
    while (ok && (step = sqlite3_step(*points)) == SQLITE_ROW)
      page.chart.push_back({points.Real(0), points.Real(1), static_cast<float>(points.Real(2)),
                            points.Int(3), points.Int(4), points.Int(5), points.Int(6),
                            points.Text(7), points.Int(8), points.Int(9) != 0});
    ok = ok && step == SQLITE_DONE;
    std::reverse(page.chart.begin(), page.chart.end());
  }
  if (!ok) error = Message(db_, "cannot read the trainings");
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (!ok) page = {};
  return ok;
}

bool SqliteResultsStore::LastTraining(int32_t patient, StoredTraining& training, bool& found,
                                      std::string& error) {
  static const std::string sql = std::string("SELECT ") + kColumns +
                                 " FROM trainings WHERE patient = ?1 ORDER BY id DESC LIMIT 1";
  std::vector<StoredTraining> rows;
  if (!Select(sql.c_str(), patient, rows, error)) return false;
  found = !rows.empty();
  if (found) training = std::move(rows.front());
  return true;
}

bool SqliteResultsStore::Patients(std::vector<int32_t>& patients, std::string& error) {
  patients.clear();
  Statement select(db_, "SELECT DISTINCT patient FROM trainings ORDER BY patient");
  // A failed prepare starts as SQLITE_ERROR, skips the loop and lands in the same error branch as
  // a failed step.
  int step = select.Ok() ? SQLITE_ROW : SQLITE_ERROR;
  while (select.Ok() && (step = sqlite3_step(*select)) == SQLITE_ROW)
    patients.push_back(select.Int(0));
  if (step != SQLITE_DONE) {
    error = Message(db_, "cannot read the patients");
    patients.clear();
    return false;
  }
  return true;
}

// False stands for a missing note and for a failed read alike; `value` is left as it was in both
// cases.
bool SqliteResultsStore::Note(const std::string& name, std::string& value) {
  Statement select(db_, "SELECT value FROM host_notes WHERE name = ?1");
  if (!select.Ok()) return false;
  select.Bind(1, name);
  if (sqlite3_step(*select) != SQLITE_ROW) return false;
  value = select.Text(0);
  return true;
}

bool SqliteResultsStore::SetNote(const std::string& name, const std::string& value,
                                 std::string& error) {
  // The name is the table's primary key, so a second write under it replaces the value. A single
  // statement is its own transaction and needs no BEGIN.
  Statement upsert(db_,
                   "INSERT INTO host_notes (name, value) VALUES (?1, ?2)"
                   " ON CONFLICT (name) DO UPDATE SET value = excluded.value");
  if (upsert.Ok()) {
    upsert.Bind(1, name);
    upsert.Bind(2, value);
    if (sqlite3_step(*upsert) == SQLITE_DONE) return true;
  }
  error = Message(db_, "cannot write to the database");
  return false;
}

bool SqliteResultsStore::Unsent(std::vector<StoredTraining>& rows, std::string& error) {
  static const std::string sql = std::string("SELECT ") + kColumns +
                                 " FROM trainings WHERE training_key IN"
                                 " (SELECT training_key FROM outbox) ORDER BY id";
  return Select(sql.c_str(), std::nullopt, rows, error);
}

// Also 0 when the count cannot be read; there is no error text to tell the two apart.
int SqliteResultsStore::UnsentCount() {
  Statement count(db_, "SELECT count(*) FROM outbox");
  if (!count.Ok() || sqlite3_step(*count) != SQLITE_ROW) return 0;
  return count.Int(0);
}

// Removes only the mark, the training itself stays. A key without a mark deletes nothing and still
// returns true, so the call can be repeated.
bool SqliteResultsStore::MarkSent(const std::string& trainingKey, std::string& error) {
  Statement remove(db_, "DELETE FROM outbox WHERE training_key = ?1");
  if (remove.Ok()) {
    remove.Bind(1, trainingKey);
    if (sqlite3_step(*remove) == SQLITE_DONE) return true;
  }
  error = Message(db_, "cannot write to the database " + path_);
  return false;
}

bool SqliteResultsStore::RecentPatients(std::vector<PatientSummary>& patients, std::string& error) {
  patients.clear();
  Statement select(db_,
                   "SELECT patient, count(*), max(start_stamp), max(visit), min(start_stamp),"
                   " min(visit) FROM trainings"
                   " GROUP BY patient ORDER BY max(start_stamp) DESC, patient");
  int step = select.Ok() ? SQLITE_ROW : SQLITE_ERROR;
  while (select.Ok() && (step = sqlite3_step(*select)) == SQLITE_ROW)
    patients.push_back({select.Int(0), select.Int(1), select.Real(2), select.Int(3), select.Real(4),
                        select.Int(5)});
  if (step != SQLITE_DONE) {
    error = Message(db_, "cannot read the patients");
    patients.clear();
    return false;
  }
  return true;
}

bool SqliteResultsStore::ErasePatient(int32_t patient, int& erased, std::string& error) {
  erased = 0;
  // What is deleted is overwritten in the file too, not only unlinked from its pages: the data
  // of a patient who asked for it must not stay readable in the free pages.
  if (!Execute(db_, "PRAGMA secure_delete = ON", "cannot erase the trainings", error) ||
      !Execute(db_, "BEGIN IMMEDIATE", "cannot erase the trainings", error))
    return false;
  // The marks first: a training that waited for the server goes with its mark, so that the
  // outbox never sends an erased patient back.
  Statement marks(db_,
                  "DELETE FROM outbox WHERE training_key IN"
                  " (SELECT training_key FROM trainings WHERE patient = ?1)");
  Statement rows(db_, "DELETE FROM trainings WHERE patient = ?1");
  bool ok = marks.Ok() && rows.Ok();
  if (ok) {
    marks.Bind(1, int64_t{patient});
    rows.Bind(1, int64_t{patient});
    // The trainings' answers before the trainings, which are counted.
    ok = sqlite3_step(*marks) == SQLITE_DONE && EraseAnswers(patient) &&
         sqlite3_step(*rows) == SQLITE_DONE;
  }
  if (ok) erased = sqlite3_changes(db_);
  if (!ok) {
    error = Message(db_, "cannot erase the trainings");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    erased = 0;
    return false;
  }
  if (!Execute(db_, "COMMIT", "cannot erase the trainings", error)) {
    erased = 0;
    return false;
  }
  // The write-ahead log still holds the old pages until they are copied back; a checkpoint
  // that another host's reading holds up leaves them for the next one, which is harmless.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return true;
}
