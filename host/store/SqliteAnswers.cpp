// The SQLite store's side of the answers: a training's entries stored with its row, read back,
// counted for the patient's view and for the tasks to bring back, exported row by row, erased
// with the patient.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "store/SqliteResultsStore.h"
#include "store/SqliteStatement.h"

using sqlite_store::Execute;
using sqlite_store::Message;
using sqlite_store::Statement;

struct SqliteResultsStore::AnswerStatements {
  explicit AnswerStatements(sqlite3* db)
      : entry(db,
              "INSERT INTO answer_entries (training_key, sequence, training_level,"
              " material_level, category, correct, time_exceeded, solution_shown, corrections,"
              " pauses, reaction_ms, pause_ms)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
        task(db,
             "INSERT INTO answer_tasks (training_key, sequence, task_number, task_id, task_index,"
             " repeated, expression, correct_text, first_right, final_right)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        attempt(db,
                "INSERT INTO answer_attempts (training_key, sequence, attempt, place,"
                " attempt_right, answer_of, kind, place_right, shown_text)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)") {}
  Statement entry;
  Statement task;
  Statement attempt;
};

void SqliteResultsStore::AnswerStatementsGone::operator()(AnswerStatements* statements) const {
  delete statements;
}

namespace {

int64_t Flag(bool value) { return value ? 1 : 0; }

// Runs a bound insert once; false when it failed.
bool Done(const Statement& statement) { return sqlite3_step(*statement) == SQLITE_DONE; }

// The three reads of one training's answers, prepared once for as many trainings as are read.
struct AnswerReads {
  explicit AnswerReads(sqlite3* db)
      : entries(db,
                "SELECT sequence, training_level, material_level, category, correct,"
                " time_exceeded, solution_shown, corrections, pauses, reaction_ms, pause_ms"
                " FROM answer_entries WHERE training_key = ?1 ORDER BY sequence"),
        tasks(db,
              "SELECT sequence, task_number, task_id, task_index, repeated, expression,"
              " correct_text FROM answer_tasks WHERE training_key = ?1"
              " ORDER BY sequence, task_number"),
        attempts(db,
                 "SELECT sequence, attempt, place, attempt_right, answer_of, kind, place_right,"
                 " shown_text FROM answer_attempts WHERE training_key = ?1"
                 " ORDER BY sequence, attempt, place") {}
  bool Ok() const { return entries.Ok() && tasks.Ok() && attempts.Ok(); }

  // The training's entries in `answers` (none when it has none); false when a read failed.
  bool Read(const std::string& key, std::vector<StoredAnswer>& answers) const {
    answers.clear();
    for (const Statement* s : {&entries, &tasks, &attempts}) {
      s->Reset();
      s->Bind(1, key);
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(*entries)) == SQLITE_ROW) {
      StoredAnswer e;
      e.sequence = entries.Int(0);
      e.trainingLevel = entries.Int(1);
      e.materialLevel = entries.Int(2);
      e.category = entries.Text(3);
      e.correct = entries.Int(4) != 0;
      e.timeExceeded = entries.Int(5) != 0;
      e.solutionShown = entries.Int(6) != 0;
      e.corrections = entries.Int(7);
      e.pauses = entries.Int(8);
      e.reactionMs = entries.Int(9);
      e.pauseMs = entries.Int(10);
      answers.push_back(std::move(e));
    }
    if (step != SQLITE_DONE) return false;
    while ((step = sqlite3_step(*tasks)) == SQLITE_ROW) {
      StoredAnswer* e = EntryOf(answers, tasks.Int(0));
      if (e == nullptr) continue;
      StoredAnswerTask t;
      t.id = tasks.Text(2);
      t.index = tasks.Int(3);
      t.repeated = tasks.Int(4) != 0;
      t.expression = tasks.Text(5);
      t.correctText = tasks.Text(6);
      e->tasks.push_back(std::move(t));
    }
    if (step != SQLITE_DONE) return false;
    while ((step = sqlite3_step(*attempts)) == SQLITE_ROW) {
      StoredAnswer* e = EntryOf(answers, attempts.Int(0));
      if (e == nullptr) continue;
      StoredPlacement p;
      p.answerOf = attempts.Int(4);
      p.kind = attempts.Text(5);
      p.right = attempts.Int(6) != 0;
      p.text = attempts.Text(7);
      PutPlacement(*e, static_cast<size_t>(attempts.Int(1)), attempts.Int(3) != 0, std::move(p));
    }
    return step == SQLITE_DONE;
  }

  Statement entries;
  Statement tasks;
  Statement attempts;
};

// The newest `trainings` of the patient, the order the history reads them in.
constexpr const char* kRecent =
    "WITH recent AS (SELECT id, training_key, start_stamp, stored_at, visit FROM trainings"
    " WHERE patient = ?1 ORDER BY id DESC LIMIT ?2) ";

}  // namespace

bool SqliteResultsStore::InsertAnswers(const StoredTraining& t, std::string& error) {
  if (t.answers.empty()) return true;
  if (answerStatements_ == nullptr) answerStatements_.reset(new AnswerStatements(db_));
  const AnswerStatements& s = *answerStatements_;
  bool ok = s.entry.Ok() && s.task.Ok() && s.attempt.Ok();
  for (const StoredAnswer& e : t.answers) {
    if (!ok) break;
    s.entry.Reset();
    s.entry.Bind(1, t.trainingKey);
    int i = 1;
    for (const int32_t value : {e.sequence, e.trainingLevel, e.materialLevel})
      s.entry.Bind(++i, int64_t{value});
    s.entry.Bind(++i, e.category);
    for (const bool value : {e.correct, e.timeExceeded, e.solutionShown})
      s.entry.Bind(++i, Flag(value));
    for (const int32_t value : {e.corrections, e.pauses, e.reactionMs, e.pauseMs})
      s.entry.Bind(++i, int64_t{value});
    ok = Done(s.entry);
    for (size_t k = 0; ok && k < e.tasks.size(); ++k) {
      const StoredAnswerTask& task = e.tasks[k];
      s.task.Reset();
      s.task.Bind(1, t.trainingKey);
      s.task.Bind(2, int64_t{e.sequence});
      s.task.Bind(3, static_cast<int64_t>(k));
      s.task.Bind(4, task.id);
      s.task.Bind(5, int64_t{task.index});
      s.task.Bind(6, Flag(task.repeated));
      s.task.Bind(7, task.expression);
      s.task.Bind(8, task.correctText);
      s.task.Bind(9, Flag(TaskRightFirst(e, k)));
      s.task.Bind(10, Flag(TaskRightFinally(e, k)));
      ok = Done(s.task);
    }
    for (size_t a = 0; ok && a < e.attempts.size(); ++a) {
      const StoredAttempt& attempt = e.attempts[a];
      for (size_t p = 0; ok && p < attempt.placed.size(); ++p) {
        const StoredPlacement& place = attempt.placed[p];
        s.attempt.Reset();
        s.attempt.Bind(1, t.trainingKey);
        s.attempt.Bind(2, int64_t{e.sequence});
        s.attempt.Bind(3, static_cast<int64_t>(a));
        s.attempt.Bind(4, static_cast<int64_t>(p));
        s.attempt.Bind(5, Flag(attempt.right));
        s.attempt.Bind(6, int64_t{place.answerOf});
        s.attempt.Bind(7, place.kind);
        s.attempt.Bind(8, Flag(place.right));
        s.attempt.Bind(9, place.text);
        ok = Done(s.attempt);
      }
    }
  }
  if (!ok) error = Message(db_, "cannot store the training's answers");
  return ok;
}

bool SqliteResultsStore::EraseAnswers(int32_t patient) {
  for (const char* sql : {"DELETE FROM answer_attempts WHERE training_key IN"
                          " (SELECT training_key FROM trainings WHERE patient = ?1)",
                          "DELETE FROM answer_tasks WHERE training_key IN"
                          " (SELECT training_key FROM trainings WHERE patient = ?1)",
                          "DELETE FROM answer_entries WHERE training_key IN"
                          " (SELECT training_key FROM trainings WHERE patient = ?1)"}) {
    Statement erase(db_, sql);
    if (!erase.Ok()) return false;
    erase.Bind(1, int64_t{patient});
    if (!Done(erase)) return false;
  }
  return true;
}

bool SqliteResultsStore::ReadAnswers(const std::vector<std::string>& keys,
                                     AnswersByTraining& answers, std::string& error) {
  answers.clear();
  // One read transaction: a training is read whole, as it was stored. A read of the trainings
  // that holds one already (ForEachTraining) reads the answers inside it.
  const bool own = sqlite3_get_autocommit(db_) != 0;
  if (own && !Execute(db_, "BEGIN", "cannot read the answers", error)) return false;
  bool ok = true;
  {
    const AnswerReads reads(db_);
    ok = reads.Ok();
    for (const std::string& key : keys) {
      std::vector<StoredAnswer> entries;
      ok = ok && reads.Read(key, entries);
      if (ok && !entries.empty()) answers[key] = std::move(entries);
    }
  }
  if (!ok) error = Message(db_, "cannot read the answers");
  if (own) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (!ok) answers.clear();
  return ok;
}

bool SqliteResultsStore::ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                                           std::string& error) {
  rows = {};
  if (!Execute(db_, "BEGIN", "cannot read the answers", error)) return false;
  // Each training's counts in the database: only one row a training comes out.
  static const std::string summary =
      std::string(kRecent) +
      ", entries AS (SELECT e.training_key, count(*) AS n FROM answer_entries e"
      "  JOIN recent USING (training_key) GROUP BY e.training_key),"
      " tasks AS (SELECT k.training_key, count(*) AS n,"
      "  count(*) FILTER (WHERE k.first_right = 0) AS missed,"
      "  count(*) FILTER (WHERE k.repeated = 1) AS repeated,"
      "  count(*) FILTER (WHERE k.repeated = 1 AND k.first_right = 1) AS repeated_right"
      "  FROM answer_tasks k JOIN recent USING (training_key) GROUP BY k.training_key),"
      " errors AS (SELECT a.training_key,"
      "  count(*) FILTER (WHERE a.kind = 'literal') AS literal,"
      "  count(*) FILTER (WHERE a.kind = 'related') AS related,"
      "  count(*) FILTER (WHERE a.kind = 'unrelated') AS unrelated,"
      "  count(*) FILTER (WHERE a.kind NOT IN ('literal', 'related', 'unrelated')) AS unknown"
      "  FROM answer_attempts a JOIN answer_entries e USING (training_key, sequence)"
      "  JOIN recent USING (training_key)"
      "  WHERE e.category = 'options' AND a.place_right = 0 AND a.answer_of >= 0"
      "  GROUP BY a.training_key)"
      " SELECT r.training_key, r.start_stamp, r.stored_at, r.visit, coalesce(entries.n, 0),"
      "  coalesce(tasks.n, 0), coalesce(tasks.missed, 0), coalesce(errors.literal, 0),"
      "  coalesce(errors.related, 0), coalesce(errors.unrelated, 0), coalesce(errors.unknown, 0),"
      "  coalesce(tasks.repeated, 0), coalesce(tasks.repeated_right, 0)"
      " FROM recent r LEFT JOIN entries USING (training_key) LEFT JOIN tasks USING (training_key)"
      " LEFT JOIN errors USING (training_key) ORDER BY r.id DESC";
  static const std::string missed =
      std::string(kRecent) +
      "SELECT k.training_key, k.task_id, max(k.expression), max(k.correct_text), count(*)"
      " FROM answer_tasks k JOIN recent USING (training_key) WHERE k.first_right = 0"
      " GROUP BY k.training_key, k.task_id ORDER BY k.training_key, k.task_id";
  bool ok = true;
  {
    Statement read(db_, summary.c_str());
    Statement misses(db_, missed.c_str());
    ok = read.Ok() && misses.Ok();
    for (const Statement* s : {&read, &misses}) {
      if (!ok) break;
      s->Bind(1, int64_t{patient});
      s->Bind(2, int64_t{trainings});
    }
    int step = SQLITE_ROW;
    while (ok && (step = sqlite3_step(*read)) == SQLITE_ROW) {
      TrainingAnswerSummary t;
      t.trainingKey = read.Text(0);
      t.startStamp = read.Real(1);
      t.storedAt = read.Real(2);
      t.visit = read.Int(3);
      t.entries = read.Int(4);
      t.tasks = read.Int(5);
      t.missed = read.Int(6);
      t.errors = {read.Int(7), read.Int(8), read.Int(9), read.Int(10)};
      t.repeated = read.Int(11);
      t.repeatedRight = read.Int(12);
      rows.trainings.push_back(std::move(t));
    }
    ok = ok && step == SQLITE_DONE;
    while (ok && (step = sqlite3_step(*misses)) == SQLITE_ROW)
      rows.missed.push_back(
          {misses.Text(0), misses.Text(1), misses.Text(2), misses.Text(3), misses.Int(4)});
    ok = ok && step == SQLITE_DONE;
  }
  if (!ok) error = Message(db_, "cannot read the answers");
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (!ok) rows = {};
  return ok;
}

bool SqliteResultsStore::RepeatCandidates(int32_t patient, int limit,
                                          std::vector<RepeatCandidate>& tasks, std::string& error) {
  tasks.clear();
  // Per task: the last training that missed it and the trainings after it that answered it
  // right at the first attempt, counted in the database.
  Statement read(
      db_,
      "WITH mine AS (SELECT k.task_id, t.start_stamp, t.training_key, k.first_right,"
      "  k.expression, k.correct_text"
      "  FROM trainings t JOIN answer_tasks k USING (training_key) WHERE t.patient = ?1),"
      " last_miss AS (SELECT task_id, max(start_stamp) AS at,"
      "  count(DISTINCT training_key) AS missed_in FROM mine WHERE first_right = 0"
      "  GROUP BY task_id),"
      " since AS (SELECT l.task_id, l.at, l.missed_in,"
      "  count(DISTINCT CASE WHEN m.first_right = 1 AND m.start_stamp > l.at"
      "   THEN m.training_key END) AS rights,"
      "  max(CASE WHEN m.start_stamp = l.at AND m.first_right = 0 THEN m.expression END)"
      "   AS expression,"
      "  max(CASE WHEN m.start_stamp = l.at AND m.first_right = 0 THEN m.correct_text"
      "   END) AS correct_text"
      "  FROM last_miss l JOIN mine m ON m.task_id = l.task_id"
      "  GROUP BY l.task_id, l.at, l.missed_in)"
      " SELECT task_id, expression, correct_text, missed_in, at, rights FROM since"
      " WHERE rights < ?2 ORDER BY at DESC, task_id LIMIT ?3");
  if (read.Ok()) {
    read.Bind(1, int64_t{patient});
    read.Bind(2, int64_t{kRightTrainingsToStop});
    read.Bind(3, int64_t{limit});
  }
  int step = read.Ok() ? SQLITE_ROW : SQLITE_ERROR;
  while (read.Ok() && (step = sqlite3_step(*read)) == SQLITE_ROW)
    tasks.push_back(
        {read.Text(0), read.Text(1), read.Text(2), read.Int(3), read.Real(4), read.Int(5)});
  if (step != SQLITE_DONE) {
    error = Message(db_, "cannot read the answers");
    tasks.clear();
    return false;
  }
  return true;
}

bool SqliteResultsStore::ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                                          std::string& error) {
  // One read transaction for the whole export; the trainings one at a time, each with its
  // answers, so that no more than one training's answers are in memory.
  if (!Execute(db_, "BEGIN", "cannot read the answers", error)) return false;
  bool ok = true;
  bool stopped = false;
  {
    Statement trainings(db_, patient ? "SELECT training_key, patient, visit, start_stamp"
                                       " FROM trainings WHERE patient = ?1 ORDER BY id"
                                     : "SELECT training_key, patient, visit, start_stamp"
                                       " FROM trainings ORDER BY id");
    const AnswerReads reads(db_);
    ok = trainings.Ok() && reads.Ok();
    if (ok && patient) trainings.Bind(1, int64_t{*patient});
    int step = SQLITE_ROW;
    std::vector<StoredAnswer> entries;
    while (ok && !stopped && (step = sqlite3_step(*trainings)) == SQLITE_ROW) {
      const AnswerTraining training{trainings.Text(0), trainings.Int(1), trainings.Int(2),
                                    trainings.Real(3)};
      ok = reads.Read(training.trainingKey, entries);
      stopped = ok && !ForEachRowOf(training, entries, sink);
    }
    ok = ok && (stopped || step == SQLITE_DONE);
  }
  if (!ok) error = Message(db_, "cannot read the answers");
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return ok && !stopped;
}
