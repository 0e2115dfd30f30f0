// The server store's side of the answers: a training's entries as the arrays its insert takes,
// read back, counted for the patient's view and for the tasks to bring back, and exported
// through a cursor. The erasure needs nothing here: the answers go with their training.

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "store/PostgresResult.h"
#include "store/PostgresResultsStore.h"

using postgres_store::IntArray;
using postgres_store::Result;
using postgres_store::TextArray;

namespace {

// The values a statement takes as parameters.
std::vector<const char*> Pointers(const std::vector<std::string>& values) {
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const std::string& value : values) pointers.push_back(value.c_str());
  return pointers;
}

constexpr const char* kReadRights =
    "SELECT on the tables trainings, answer_entries, answer_tasks and answer_attempts";

// The newest `trainings` of the patient ($1, $2), in the order the history reads them.
constexpr const char* kRecent =
    "WITH recent AS (SELECT id, training_key, start_stamp, stored_at, visit FROM trainings"
    " WHERE patient = $1 ORDER BY stored_at DESC, id DESC LIMIT $2) ";

}  // namespace

std::vector<std::string> postgres_store::AnswerParams(const StoredTraining& t) {
  std::vector<std::vector<int64_t>> entryNumbers(10);  // every column of answer_entries but one
  std::vector<std::string> categories;
  std::vector<std::vector<int64_t>> taskNumbers(6);
  std::vector<std::string> taskIds, expressions, correctTexts;
  std::vector<std::vector<int64_t>> attemptNumbers(6);
  std::vector<std::string> kinds, texts;
  for (const StoredAnswer& e : t.answers) {
    size_t c = 0;
    for (const int64_t value :
         {int64_t{e.sequence}, int64_t{e.trainingLevel}, int64_t{e.materialLevel}})
      entryNumbers[c++].push_back(value);
    categories.push_back(e.category);
    for (const int64_t value :
         {int64_t{e.correct}, int64_t{e.timeExceeded}, int64_t{e.solutionShown},
          int64_t{e.corrections}, int64_t{e.pauses}, int64_t{e.reactionMs}, int64_t{e.pauseMs}})
      entryNumbers[c++].push_back(value);
    for (size_t k = 0; k < e.tasks.size(); ++k) {
      const StoredAnswerTask& task = e.tasks[k];
      taskNumbers[0].push_back(e.sequence);
      taskNumbers[1].push_back(static_cast<int64_t>(k));
      taskIds.push_back(task.id);
      taskNumbers[2].push_back(task.index);
      taskNumbers[3].push_back(task.repeated ? 1 : 0);
      expressions.push_back(task.expression);
      correctTexts.push_back(task.correctText);
      taskNumbers[4].push_back(TaskRightFirst(e, k) ? 1 : 0);
      taskNumbers[5].push_back(TaskRightFinally(e, k) ? 1 : 0);
    }
    for (size_t a = 0; a < e.attempts.size(); ++a) {
      for (size_t p = 0; p < e.attempts[a].placed.size(); ++p) {
        const StoredPlacement& place = e.attempts[a].placed[p];
        attemptNumbers[0].push_back(e.sequence);
        attemptNumbers[1].push_back(static_cast<int64_t>(a));
        attemptNumbers[2].push_back(static_cast<int64_t>(p));
        attemptNumbers[3].push_back(e.attempts[a].right ? 1 : 0);
        attemptNumbers[4].push_back(place.answerOf);
        kinds.push_back(place.kind);
        attemptNumbers[5].push_back(place.right ? 1 : 0);
        texts.push_back(place.text);
      }
    }
  }
  // In the order of the insert's columns ($32 on).
  std::vector<std::string> params;
  for (size_t c = 0; c < 3; ++c) params.push_back(IntArray(entryNumbers[c]));
  params.push_back(TextArray(categories));
  for (size_t c = 3; c < 10; ++c) params.push_back(IntArray(entryNumbers[c]));
  params.push_back(IntArray(taskNumbers[0]));
  params.push_back(IntArray(taskNumbers[1]));
  params.push_back(TextArray(taskIds));
  params.push_back(IntArray(taskNumbers[2]));
  params.push_back(IntArray(taskNumbers[3]));
  params.push_back(TextArray(expressions));
  params.push_back(TextArray(correctTexts));
  params.push_back(IntArray(taskNumbers[4]));
  params.push_back(IntArray(taskNumbers[5]));
  for (size_t c = 0; c < 5; ++c) params.push_back(IntArray(attemptNumbers[c]));
  params.push_back(TextArray(kinds));
  params.push_back(IntArray(attemptNumbers[5]));
  params.push_back(TextArray(texts));
  return params;
}

bool PostgresResultsStore::ReadAnswers(const std::vector<std::string>& keys,
                                       AnswersByTraining& answers, std::string& error) {
  answers.clear();
  if (conn_ == nullptr) {
    error = "not connected to the server " + shown_;
    return false;
  }
  if (keys.empty()) return true;
  // One snapshot: a training's three tables as one insert left them.
  {
    Result begin(Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    if (!begin.Is(PGRES_COMMAND_OK)) {
      error = Failure(*begin, "read the answers", "");
      return false;
    }
  }
  const bool ok = ReadAnswersIn(keys, answers, error);
  if (conn_ != nullptr) PQclear(Exec(ok ? "COMMIT" : "ROLLBACK"));
  if (!ok) answers.clear();
  return ok;
}

bool PostgresResultsStore::ReadAnswersIn(const std::vector<std::string>& keys,
                                         AnswersByTraining& answers, std::string& error) {
  const std::string array = TextArray(keys);
  const char* params[] = {array.c_str()};
  Result entries(ExecParams(
      "SELECT training_key, sequence, training_level, material_level, category, correct,"
      " time_exceeded, solution_shown, corrections, pauses, reaction_ms, pause_ms"
      " FROM answer_entries WHERE training_key = ANY($1::text[]) ORDER BY training_key, sequence",
      1, params));
  if (!entries.Is(PGRES_TUPLES_OK)) {
    error = Failure(*entries, "read the answers", kReadRights);
    return false;
  }
  for (int r = 0; r < PQntuples(*entries); ++r) {
    StoredAnswer e;
    auto whole = [&entries, r](int column) { return static_cast<int32_t>(entries.Int(r, column)); };
    e.sequence = whole(1);
    e.trainingLevel = whole(2);
    e.materialLevel = whole(3);
    e.category = entries.Text(r, 4);
    e.correct = whole(5) != 0;
    e.timeExceeded = whole(6) != 0;
    e.solutionShown = whole(7) != 0;
    e.corrections = whole(8);
    e.pauses = whole(9);
    e.reactionMs = whole(10);
    e.pauseMs = whole(11);
    answers[entries.Text(r, 0)].push_back(std::move(e));
  }
  Result tasks(ExecParams(
      "SELECT training_key, sequence, task_id, task_index, repeated, expression, correct_text"
      " FROM answer_tasks WHERE training_key = ANY($1::text[])"
      " ORDER BY training_key, sequence, task_number",
      1, params));
  if (!tasks.Is(PGRES_TUPLES_OK)) {
    error = Failure(*tasks, "read the answers", kReadRights);
    return false;
  }
  for (int r = 0; r < PQntuples(*tasks); ++r) {
    StoredAnswer* e = EntryOf(answers[tasks.Text(r, 0)], static_cast<int32_t>(tasks.Int(r, 1)));
    if (e == nullptr) continue;
    e->tasks.push_back({tasks.Text(r, 2), static_cast<int32_t>(tasks.Int(r, 3)),
                        tasks.Int(r, 4) != 0, tasks.Text(r, 5), tasks.Text(r, 6)});
  }
  Result attempts(ExecParams(
      "SELECT training_key, sequence, attempt, attempt_right, answer_of, kind, place_right,"
      " shown_text FROM answer_attempts WHERE training_key = ANY($1::text[])"
      " ORDER BY training_key, sequence, attempt, place",
      1, params));
  if (!attempts.Is(PGRES_TUPLES_OK)) {
    error = Failure(*attempts, "read the answers", kReadRights);
    return false;
  }
  for (int r = 0; r < PQntuples(*attempts); ++r) {
    StoredAnswer* e =
        EntryOf(answers[attempts.Text(r, 0)], static_cast<int32_t>(attempts.Int(r, 1)));
    if (e == nullptr) continue;
    PutPlacement(*e, static_cast<size_t>(attempts.Int(r, 2)), attempts.Int(r, 3) != 0,
                 {static_cast<int32_t>(attempts.Int(r, 4)), attempts.Text(r, 5),
                  attempts.Int(r, 6) != 0, attempts.Text(r, 7)});
  }
  // A key the server has no answers for is not in the map, as with the SQLite file.
  for (auto it = answers.begin(); it != answers.end();)
    it = it->second.empty() ? answers.erase(it) : std::next(it);
  return true;
}

bool PostgresResultsStore::ReadAnswerSummary(int32_t patient, int trainings,
                                             AnswerSummaryRows& rows, std::string& error) {
  rows = {};
  if (conn_ == nullptr) {
    error = "not connected to the server " + shown_;
    return false;
  }
  const std::vector<std::string> values = {std::to_string(patient), std::to_string(trainings)};
  const std::vector<const char*> params = Pointers(values);
  {
    Result begin(Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    if (!begin.Is(PGRES_COMMAND_OK)) {
      error = Failure(*begin, "read the answers", "");
      return false;
    }
  }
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
      " LEFT JOIN errors USING (training_key) ORDER BY r.stored_at DESC, r.id DESC";
  static const std::string missed =
      std::string(kRecent) +
      "SELECT k.training_key, k.task_id, max(k.expression), max(k.correct_text), count(*)"
      " FROM answer_tasks k JOIN recent USING (training_key) WHERE k.first_right = 0"
      " GROUP BY k.training_key, k.task_id ORDER BY k.training_key, k.task_id";
  bool ok = true;
  {
    Result read(ExecParams(summary.c_str(), 2, params.data()));
    ok = read.Is(PGRES_TUPLES_OK);
    if (!ok) error = Failure(*read, "read the answers", kReadRights);
    for (int r = 0; ok && r < PQntuples(*read); ++r) {
      auto whole = [&read, r](int column) { return static_cast<int>(read.Int(r, column)); };
      TrainingAnswerSummary t;
      t.trainingKey = read.Text(r, 0);
      t.startStamp = read.Real(r, 1);
      t.storedAt = read.Real(r, 2);
      t.visit = whole(3);
      t.entries = whole(4);
      t.tasks = whole(5);
      t.missed = whole(6);
      t.errors = {whole(7), whole(8), whole(9), whole(10)};
      t.repeated = whole(11);
      t.repeatedRight = whole(12);
      rows.trainings.push_back(std::move(t));
    }
  }
  if (ok) {
    Result misses(ExecParams(missed.c_str(), 2, params.data()));
    ok = misses.Is(PGRES_TUPLES_OK);
    if (!ok) error = Failure(*misses, "read the answers", kReadRights);
    for (int r = 0; ok && r < PQntuples(*misses); ++r)
      rows.missed.push_back({misses.Text(r, 0), misses.Text(r, 1), misses.Text(r, 2),
                             misses.Text(r, 3), static_cast<int>(misses.Int(r, 4))});
  }
  if (conn_ != nullptr) PQclear(Exec(ok ? "COMMIT" : "ROLLBACK"));
  if (!ok) rows = {};
  return ok;
}

bool PostgresResultsStore::RepeatCandidates(int32_t patient, int limit,
                                            std::vector<RepeatCandidate>& tasks,
                                            std::string& error) {
  tasks.clear();
  if (conn_ == nullptr) {
    error = "not connected to the server " + shown_;
    return false;
  }
  const std::vector<std::string> values = {
      std::to_string(patient), std::to_string(kRightTrainingsToStop), std::to_string(limit)};
  const std::vector<const char*> params = Pointers(values);
  // As the SQLite file counts them (SqliteAnswers.cpp).
  Result read(ExecParams(
      "WITH mine AS (SELECT k.task_id, t.start_stamp, t.training_key, k.first_right,"
      "  k.expression, k.correct_text"
      "  FROM trainings t JOIN answer_tasks k USING (training_key) WHERE t.patient = $1),"
      " last_miss AS (SELECT task_id, max(start_stamp) AS at,"
      "  count(DISTINCT training_key) AS missed_in FROM mine WHERE first_right = 0"
      "  GROUP BY task_id),"
      " since AS (SELECT l.task_id, l.at, l.missed_in,"
      "  count(DISTINCT CASE WHEN m.first_right = 1 AND m.start_stamp > l.at"
      "   THEN m.training_key END) AS rights,"
      "  max(CASE WHEN m.start_stamp = l.at AND m.first_right = 0 THEN m.expression END)"
      "   AS expression,"
      "  max(CASE WHEN m.start_stamp = l.at AND m.first_right = 0 THEN m.correct_text END)"
      "   AS correct_text"
      "  FROM last_miss l JOIN mine m ON m.task_id = l.task_id"
      "  GROUP BY l.task_id, l.at, l.missed_in)"
      " SELECT task_id, expression, correct_text, missed_in, at, rights FROM since"
      " WHERE rights < $2 ORDER BY at DESC, task_id LIMIT $3",
      3, params.data()));
  if (!read.Is(PGRES_TUPLES_OK)) {
    error = Failure(*read, "read the answers", kReadRights);
    return false;
  }
  for (int r = 0; r < PQntuples(*read); ++r)
    tasks.push_back({read.Text(r, 0), read.Text(r, 1), read.Text(r, 2),
                     static_cast<int>(read.Int(r, 3)), read.Real(r, 4),
                     static_cast<int>(read.Int(r, 5))});
  return true;
}

bool PostgresResultsStore::ForEachAnswerRow(std::optional<int32_t> patient,
                                            const AnswerRowSink& sink, std::string& error) {
  if (conn_ == nullptr) {
    error = "not connected to the server " + shown_;
    return false;
  }
  {
    Result begin(Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    if (!begin.Is(PGRES_COMMAND_OK)) {
      error = Failure(*begin, "read the answers", "");
      return false;
    }
  }
  bool ok = true;
  bool stopped = false;
  {
    const std::string number = patient ? std::to_string(*patient) : "";
    const char* params[] = {number.c_str()};
    Result declared(ExecParams(patient ? "DECLARE answer_trainings NO SCROLL CURSOR FOR"
                                         " SELECT training_key, patient, visit, start_stamp"
                                         " FROM trainings WHERE patient = $1"
                                         " ORDER BY stored_at, id"
                                       : "DECLARE answer_trainings NO SCROLL CURSOR FOR"
                                         " SELECT training_key, patient, visit, start_stamp"
                                         " FROM trainings ORDER BY stored_at, id",
                               patient ? 1 : 0, patient ? params : nullptr));
    ok = declared.Is(PGRES_COMMAND_OK);
    if (!ok) error = Failure(*declared, "read the answers", kReadRights);
  }
  // A few hundred trainings at a time: their answers come in three reads, and only theirs are
  // in memory.
  while (ok && !stopped) {
    std::vector<AnswerTraining> chunk;
    {
      Result fetched(Exec("FETCH 200 FROM answer_trainings"));
      ok = fetched.Is(PGRES_TUPLES_OK);
      if (!ok) error = Failure(*fetched, "read the answers", kReadRights);
      for (int r = 0; ok && r < PQntuples(*fetched); ++r)
        chunk.push_back({fetched.Text(r, 0), static_cast<int32_t>(fetched.Int(r, 1)),
                         static_cast<int32_t>(fetched.Int(r, 2)), fetched.Real(r, 3)});
    }
    if (!ok || chunk.empty()) break;
    std::vector<std::string> keys;
    keys.reserve(chunk.size());
    for (const AnswerTraining& t : chunk) keys.push_back(t.trainingKey);
    AnswersByTraining answers;
    ok = ReadAnswersIn(keys, answers, error);
    for (size_t i = 0; ok && !stopped && i < chunk.size(); ++i)
      stopped = !ForEachRowOf(chunk[i], answers[chunk[i].trainingKey], sink);
  }
  if (conn_ != nullptr) PQclear(Exec(ok ? "COMMIT" : "ROLLBACK"));
  return ok && !stopped;
}
