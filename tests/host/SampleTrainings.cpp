#include "SampleTrainings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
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
                                    const std::function<std::vector<std::string>(int32_t)>& rows) {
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
  for (const nlohmann::json& t : document["trainings"]) {
    EXPECT_TRUE(t["answers"].is_array());
    EXPECT_TRUE(t["answers"].empty());
    EXPECT_FALSE(t["trainingKey"].get<std::string>().empty());
    for (const char* field : {"visit", "start", "percentCorrect", "score", "minimumTasksReached",
                              "category", "taskSet", "settings"})
      EXPECT_TRUE(t.contains(field)) << field;
  }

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
