#include "SampleTrainings.h"

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "answers/AnswerJson.h"
#include "ui/DateTime.h"

StoredTraining Sample(int32_t patient, int n) {
  StoredTraining t;
  t.patient = patient;
  t.visit = 2 * n + 1;
  t.startStamp = EncodeDate(2026, 12, 18) + EncodeTime(10, 0, 0, 0) + n;
  t.workTime = 0.0123 + n;
  t.pauseTime = 0.00042;
  t.levelStart = 3;
  t.levelStop = 4;
  t.correct = 11;
  t.incorrect = 5;
  t.total = 16;
  t.timeExceeded = 2;
  t.pauses = 1;
  t.soundRepeats = 7;
  t.retries = 6;
  t.score = 62.5f;
  t.reactionMin = 1.25f;
  t.reactionMax = 9.75f;
  t.reactionAvg = 3.625f;
  t.percent = 99.0;
  t.userBreak = true;
  t.scriptText = "skrypt;\"b\"";
  t.propsText = "QuendilorovexEPoziom=4; Opis=zażółć \"gęślą\"; jaźń\nnowa linia; ";
  t.moduleName = "Quendilorovex";
  t.storedAt = EncodeDate(2026, 12, 18) + EncodeTime(10, 31, 0, 0) + n;
  t.category = "pairs";
  t.setKind = "other";
  t.setFile = "moje zadania;\"1\".dat";
  t.setDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  t.materialLevels = 12 + n;
  return t;
}

void ExpectSame(const StoredTraining& a, const StoredTraining& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.trainingKey, b.trainingKey);
  EXPECT_EQ(a.patient, b.patient);
  EXPECT_EQ(a.visit, b.visit);
  EXPECT_DOUBLE_EQ(a.startStamp, b.startStamp);
  EXPECT_DOUBLE_EQ(a.workTime, b.workTime);
  EXPECT_DOUBLE_EQ(a.pauseTime, b.pauseTime);
  EXPECT_EQ(a.levelStart, b.levelStart);
  EXPECT_EQ(a.levelStop, b.levelStop);
  EXPECT_EQ(a.correct, b.correct);
  EXPECT_EQ(a.incorrect, b.incorrect);
  EXPECT_EQ(a.total, b.total);
  EXPECT_EQ(a.timeExceeded, b.timeExceeded);
  EXPECT_EQ(a.pauses, b.pauses);
  EXPECT_EQ(a.soundRepeats, b.soundRepeats);
  EXPECT_EQ(a.retries, b.retries);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.reactionMin, b.reactionMin);
  EXPECT_EQ(a.reactionMax, b.reactionMax);
  EXPECT_EQ(a.reactionAvg, b.reactionAvg);
  EXPECT_DOUBLE_EQ(a.percent, b.percent);
  EXPECT_EQ(a.userBreak, b.userBreak);
  EXPECT_EQ(a.scriptText, b.scriptText);
  EXPECT_EQ(a.propsText, b.propsText);
  EXPECT_EQ(a.moduleName, b.moduleName);
  EXPECT_DOUBLE_EQ(a.storedAt, b.storedAt);
  EXPECT_EQ(a.category, b.category);
  EXPECT_EQ(a.setKind, b.setKind);
  EXPECT_EQ(a.setFile, b.setFile);
  EXPECT_EQ(a.setDigest, b.setDigest);
  EXPECT_EQ(a.materialLevels, b.materialLevels);
  EXPECT_EQ(a.hostChoices, b.hostChoices);
}

namespace {

StoredAnswerTask AnswerTask(const std::string& id, int32_t index, const std::string& expression,
                            const std::string& correct) {
  StoredAnswerTask task;
  task.id = id;
  task.index = index;
  task.expression = expression;
  task.correctText = correct;
  return task;
}

StoredPlacement Placed(int32_t answerOf, const char* kind, bool right, const std::string& text) {
  StoredPlacement place;
  place.answerOf = answerOf;
  place.kind = kind;
  place.right = right;
  place.text = text;
  return place;
}

StoredAttempt Judged(bool right, std::vector<StoredPlacement> placed) {
  StoredAttempt attempt;
  attempt.right = right;
  attempt.placed = std::move(placed);
  return attempt;
}

}  // namespace

StoredTraining AnsweredSample(int32_t patient, int n) {
  StoredTraining t = Sample(patient, n);
  t.hostChoices = R"({"repeats":true})";
  // The unrelated option's task differs from training to training.
  const std::string suffix = std::to_string(10 + n % 90);
  StoredAnswer literal;
  literal.sequence = 0;
  literal.trainingLevel = 3;
  literal.materialLevel = 2;
  literal.correct = true;
  literal.corrections = 1;
  literal.reactionMs = 4100 + n;
  literal.pauseMs = 250;
  literal.pauses = 1;
  literal.tasks = {AnswerTask("0a0000000001", 4, "Mieć węża w kieszeni", "Być skąpym")};
  literal.tasks[0].repeated = true;
  literal.attempts = {Judged(false, {Placed(2, kKindLiteral, false, "Nosić \"gada\"; w kurtce")}),
                      Judged(true, {Placed(0, kKindCorrect, true, "Być skąpym")})};
  StoredAnswer unrelated;
  unrelated.sequence = 1;
  unrelated.trainingLevel = 3;
  unrelated.materialLevel = 2;
  unrelated.timeExceeded = false;
  unrelated.solutionShown = true;
  unrelated.reactionMs = 9000;
  unrelated.tasks = {AnswerTask("0c00000000" + suffix, 7, "Gruba ryba", "Ważna osoba")};
  unrelated.attempts = {Judged(false, {Placed(3, kKindUnrelated, false, "Pora obiadu")})};
  StoredAnswer late;
  late.sequence = 2;
  late.trainingLevel = 3;
  late.materialLevel = 2;
  late.timeExceeded = true;
  late.reactionMs = 30000;
  late.tasks = {AnswerTask("0a00000000ff", 9, "Rzucać grochem o ścianę", "Mówić na próżno")};
  StoredAnswer pairs;
  pairs.sequence = 3;
  pairs.trainingLevel = 4;
  pairs.materialLevel = 3;
  pairs.category = kAnswerPairs;
  pairs.correct = true;
  pairs.corrections = 1;
  pairs.reactionMs = 12000;
  pairs.tasks = {AnswerTask("0b0000000001", 0, "Złota rączka", "Ktoś zręczny"),
                 AnswerTask("0b0000000002", 1, "Słomiany zapał", "Krótki entuzjazm"),
                 AnswerTask("0b0000000003", 2, "Kozioł ofiarny", "Obwiniany za innych"),
                 AnswerTask("0b0000000004", 3, "Czarna owca", "Odmieniec w grupie")};
  // The first two answers swapped, then every one in its place.
  pairs.attempts = {Judged(false, {Placed(1, kKindUnknown, false, "Krótki entuzjazm"),
                                   Placed(0, kKindUnknown, false, "Ktoś zręczny"),
                                   Placed(2, kKindCorrect, true, "Obwiniany za innych"),
                                   Placed(3, kKindCorrect, true, "Odmieniec w grupie")}),
                    Judged(true, {Placed(0, kKindCorrect, true, "Ktoś zręczny"),
                                  Placed(1, kKindCorrect, true, "Krótki entuzjazm"),
                                  Placed(2, kKindCorrect, true, "Obwiniany za innych"),
                                  Placed(3, kKindCorrect, true, "Odmieniec w grupie")})};
  t.answers = {literal, unrelated, late, pairs};
  return t;
}

void ExpectSameAnswers(const std::vector<StoredAnswer>& read,
                       const std::vector<StoredAnswer>& want) {
  ASSERT_EQ(read.size(), want.size());
  for (size_t e = 0; e < want.size(); ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const StoredAnswer& a = read[e];
    const StoredAnswer& b = want[e];
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.trainingLevel, b.trainingLevel);
    EXPECT_EQ(a.materialLevel, b.materialLevel);
    EXPECT_EQ(a.category, b.category);
    EXPECT_EQ(a.correct, b.correct);
    EXPECT_EQ(a.timeExceeded, b.timeExceeded);
    EXPECT_EQ(a.solutionShown, b.solutionShown);
    EXPECT_EQ(a.corrections, b.corrections);
    EXPECT_EQ(a.pauses, b.pauses);
    EXPECT_EQ(a.reactionMs, b.reactionMs);
    EXPECT_EQ(a.pauseMs, b.pauseMs);
    ASSERT_EQ(a.tasks.size(), b.tasks.size());
    for (size_t k = 0; k < b.tasks.size(); ++k) {
      EXPECT_EQ(a.tasks[k].id, b.tasks[k].id);
      EXPECT_EQ(a.tasks[k].index, b.tasks[k].index);
      EXPECT_EQ(a.tasks[k].repeated, b.tasks[k].repeated);
      EXPECT_EQ(a.tasks[k].expression, b.tasks[k].expression);
      EXPECT_EQ(a.tasks[k].correctText, b.tasks[k].correctText);
    }
    ASSERT_EQ(a.attempts.size(), b.attempts.size());
    for (size_t k = 0; k < b.attempts.size(); ++k) {
      EXPECT_EQ(a.attempts[k].right, b.attempts[k].right);
      ASSERT_EQ(a.attempts[k].placed.size(), b.attempts[k].placed.size());
      for (size_t p = 0; p < b.attempts[k].placed.size(); ++p) {
        const StoredPlacement& x = a.attempts[k].placed[p];
        const StoredPlacement& y = b.attempts[k].placed[p];
        EXPECT_EQ(x.answerOf, y.answerOf);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.right, y.right);
        EXPECT_EQ(x.text, y.text);
      }
    }
  }
}

void ExpectSamePoint(const ChartPoint& read, const StoredTraining& training) {
  const ChartPoint want = ChartPointOf(training);
  EXPECT_DOUBLE_EQ(read.startStamp, want.startStamp);
  EXPECT_DOUBLE_EQ(read.storedAt, want.storedAt);
  EXPECT_EQ(read.score, want.score);
  EXPECT_EQ(read.levelStart, want.levelStart);
  EXPECT_EQ(read.levelStop, want.levelStop);
  EXPECT_EQ(read.correct, want.correct);
  EXPECT_EQ(read.incorrect, want.incorrect);
  EXPECT_EQ(read.category, want.category);
  EXPECT_EQ(read.materialLevels, want.materialLevels);
  EXPECT_EQ(read.ownLevels, want.ownLevels);
}

StoredTraining ChartSample(int32_t patient, int n) {
  StoredTraining t = Sample(patient, n);
  const char* categories[] = {"options", "pairs", "both", ""};
  t.category = categories[n % 4];
  t.correct = n % 7;
  t.incorrect = n % 3;
  if (n % 3 == 0) t.propsText = "QuendilorovexCkPoziomMaterial=1; " + t.propsText;
  return t;
}

void ExpectPatientExportedAndErased(const std::string& database, const std::string& dir,
                                    int32_t erased, int32_t kept,
                                    const std::function<std::vector<std::string>(int32_t)>& rows,
                                    const AnswersByTraining& answers) {
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + dir};
  const std::vector<std::string> erasedBefore = rows(erased);
  const std::vector<std::string> keptBefore = rows(kept);
  ASSERT_FALSE(erasedBefore.empty());
  ASSERT_FALSE(keptBefore.empty());

  const std::string file = dir + "/patient.json";
  const ProgramRun exported = RunProgram(
      HostProgram(), {"--db", database, "--export-patient", std::to_string(erased), file}, env);
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  const nlohmann::json document = nlohmann::json::parse(ReadFile(file));
  EXPECT_EQ(document["format"], "analogie-patient");
  EXPECT_EQ(document["formatVersion"], 1);
  EXPECT_EQ(document["patient"], erased);
  ASSERT_EQ(document["trainings"].size(), erasedBefore.size());
  size_t answered = 0;
  for (const nlohmann::json& t : document["trainings"]) {
    ASSERT_TRUE(t["answers"].is_array());
    const auto want = answers.find(t["trainingKey"].get<std::string>());
    std::vector<StoredAnswer> read;
    std::string why;
    EXPECT_TRUE(AnswersFromJson(t["answers"], read, why)) << why;
    if (want == answers.end()) {
      EXPECT_TRUE(read.empty());
    } else {
      ++answered;
      ExpectSameAnswers(read, want->second);
      EXPECT_TRUE(t["hostChoices"].is_object());
    }
    EXPECT_FALSE(t["trainingKey"].get<std::string>().empty());
    for (const char* field : {"visit", "start", "percentCorrect", "score", "minimumTasksReached",
                              "category", "taskSet", "settings"})
      EXPECT_TRUE(t.contains(field)) << field;
  }

  EXPECT_GT(answered, 0u) << "no exported training had answers to compare";
  const ProgramRun erasure =
      RunProgram(HostProgram(), {"--db", database, "--erase-patient", std::to_string(erased)}, env);
  ASSERT_EQ(erasure.exitCode, 0) << erasure.output;
  EXPECT_NE(erasure.output.find("patient " + std::to_string(erased) + " erased from"),
            std::string::npos)
      << erasure.output;
  EXPECT_NE(erasure.output.find(": " + std::to_string(erasedBefore.size()) + " trainings"),
            std::string::npos)
      << erasure.output;
  EXPECT_TRUE(rows(erased).empty());
  EXPECT_EQ(rows(kept), keptBefore);
  // Again: nothing left to erase, said so, and nothing else touched.
  const ProgramRun again =
      RunProgram(HostProgram(), {"--db", database, "--erase-patient", std::to_string(erased)}, env);
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("nothing to erase"), std::string::npos) << again.output;
  EXPECT_TRUE(rows(erased).empty());
  EXPECT_EQ(rows(kept), keptBefore);
}

std::vector<StoredTraining> TwoPatientsAnsweredInTurn(int trainings) {
  std::vector<StoredTraining> rows;
  rows.reserve(static_cast<size_t>(trainings));
  for (int i = 0; i < trainings; ++i)
    rows.push_back(i % 3 == 0 ? AnsweredSample(5 + i % 2, i) : Sample(5 + i % 2, i));
  return rows;
}

namespace {

std::vector<StoredTraining> Streamed(ResultsStore& store, std::optional<int32_t> patient,
                                     WithAnswers answers) {
  std::vector<StoredTraining> rows;
  std::string error;
  EXPECT_TRUE(store.ForEachTraining(
      patient, answers,
      [&rows](const StoredTraining& t) {
        rows.push_back(t);
        return true;
      },
      error))
      << error;
  return rows;
}

}  // namespace

// The rows' keys in order.
std::vector<std::string> KeysOf(const std::vector<StoredTraining>& rows);

void ExpectStreamedAsWhole(ResultsStore& store, int32_t patient) {
  std::string error;
  struct Case {
    std::optional<int32_t> patient;
    WithAnswers answers;
  };
  for (const Case& c :
       {Case{patient, WithAnswers::No}, Case{patient, WithAnswers::Yes},
        Case{std::nullopt, WithAnswers::No}, Case{std::nullopt, WithAnswers::Yes}}) {
    SCOPED_TRACE(c.patient ? "patient " + std::to_string(*c.patient) : std::string("all"));
    std::vector<StoredTraining> whole;
    ASSERT_TRUE(c.patient ? store.History(*c.patient, whole, error) : store.All(whole, error))
        << error;
    const std::vector<StoredTraining> streamed = Streamed(store, c.patient, c.answers);
    ASSERT_EQ(streamed.size(), whole.size());
    AnswersByTraining answers;
    ASSERT_TRUE(store.ReadAnswers(KeysOf(whole), answers, error)) << error;
    const size_t withAnswers = answers.size();
    size_t answered = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      ExpectSame(streamed[i], whole[i]);
      if (c.answers == WithAnswers::No) {
        EXPECT_TRUE(streamed[i].answers.empty()) << i;
      } else {
        ExpectSameAnswers(streamed[i].answers, answers[whole[i].trainingKey]);
        answered += streamed[i].answers.empty() ? 0 : 1;
      }
    }
    if (c.answers == WithAnswers::Yes) {
      EXPECT_GT(withAnswers, 100u);
      EXPECT_EQ(answered, withAnswers);
    }
  }

  // A sink that stops ends the read there, says nothing, and leaves the store to be written.
  int seen = 0;
  error.clear();
  EXPECT_FALSE(store.ForEachTraining(
      std::nullopt, WithAnswers::Yes, [&seen](const StoredTraining&) { return ++seen < 300; },
      error));
  EXPECT_EQ(seen, 300);
  EXPECT_EQ(error, "");
  StoredTraining after = Sample(patient, 100000);
  EXPECT_TRUE(store.Store(after, error)) << error;
}

std::vector<std::string> KeysOf(const std::vector<StoredTraining>& rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const StoredTraining& t : rows) keys.push_back(t.trainingKey);
  return keys;
}
