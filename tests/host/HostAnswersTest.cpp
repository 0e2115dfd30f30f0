// The host and the module's optional extension: the answer entries of headless trainings in
// --answers-json, the tasks --repeat-tasks brings back in the next --train, the command line of
// both, and a module without the extension.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostAnswers.h"
#include "HostOptions.h"
#include "HostTestSupport.h"
#include "support/JournalMaterial.h"

namespace {

using nlohmann::json;

std::vector<json> JsonLines(const std::string& path) {
  std::vector<json> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

// The kind names of the material's options by their texts (UTF-8), as the kinds entry gives them.
std::map<std::string, std::string> KindsByText() {
  const char* const names[] = {"correct", "literal", "related", "unrelated"};
  const std::map<char, int> letters = {{'C', 0}, {'L', 1}, {'R', 2}, {'U', 3}};
  std::map<std::string, std::string> kinds;
  std::istringstream material(journalmaterial::kMaterial);
  std::istringstream entry(journalmaterial::Kinds());
  for (std::string line, kindsLine; std::getline(material, line);) {
    if (line.rfind("POZIOM", 0) == 0) continue;
    std::getline(entry, kindsLine);
    const std::string letterCodes = kindsLine.substr(kindsLine.rfind('\t') + 1);
    std::istringstream options(line.substr(line.find(" - ") + 3));
    int k = 0;
    for (std::string option; std::getline(options >> std::ws, option, ';'); ++k) {
      if (option.rfind("<ca>", 0) == 0) option.erase(0, 4);
      kinds[option] = names[letters.at(letterCodes[static_cast<size_t>(k)])];
    }
  }
  return kinds;
}

class HostAnswersRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder("host-answers");
    std::ofstream(dir_ + "/journal.dat", std::ios::binary) << journalmaterial::ArchiveBytes(true);
    // Two trainings of four options, answered blindly and ended with Esc twice.
    std::string script;
    for (int training = 0; training < 2; ++training) {
      script += "wait 7000\n";
      for (int k = 0; k < 8; ++k)
        script += "key Down\nkey Insert\nwait 300\nkey Enter\nwait 8000\n";
      script += "key Esc\nkey Esc\n";
    }
    std::ofstream(dir_ + "/script.txt") << script;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The run's answer lines per training (by the training's second host value) and its output.
  std::vector<std::vector<json>> Run(const std::vector<std::string>& beforeSecond,
                                     std::string* output = nullptr) {
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     dir_ + "/script.txt",
                                     "--start-time",
                                     "2024-03-01 10:00:00",
                                     "--archive",
                                     dir_ + "/journal.dat",
                                     "--set",
                                     "EPoziom=1",
                                     "--answers-json",
                                     dir_ + "/answers.jsonl",
                                     "--results-json",
                                     dir_ + "/results.jsonl",
                                     "--train",
                                     "9,0"};
    args.insert(args.end(), beforeSecond.begin(), beforeSecond.end());
    args.insert(args.end(), {"--train", "9,1"});
    const ProgramRun run = RunProgram(HostProgram(), args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (output != nullptr) *output = run.output;
    const std::vector<json> results = JsonLines(dir_ + "/results.jsonl");
    EXPECT_EQ(results.size(), 2u);
    std::vector<std::vector<json>> byTraining(2);
    for (const json& entry : JsonLines(dir_ + "/answers.jsonl"))
      byTraining.at(entry["hostParam2"].get<size_t>()).push_back(entry);
    for (size_t t = 0; t < results.size() && t < 2; ++t)
      EXPECT_EQ(byTraining[t].size(), results[t]["total"].get<size_t>()) << "training " << t;
    return byTraining;
  }

  std::string dir_;
};

TEST_F(HostAnswersRun, WritesEveryEntryWithItsKindsAndBringsTasksBackInTheNextTraining) {
  const std::vector<std::vector<json>> plain = Run({});
  ASSERT_FALSE(plain[0].empty());
  ASSERT_FALSE(plain[1].empty());
  const std::map<std::string, std::string> kinds = KindsByText();
  for (const std::vector<json>& training : plain) {
    for (size_t k = 0; k < training.size(); ++k) {
      const json& e = training[k];
      EXPECT_EQ(e["sequence"], k);
      EXPECT_EQ(e["category"], "options");
      ASSERT_EQ(e["tasks"].size(), 1u);
      const json& task = e["tasks"][0];
      EXPECT_EQ(task["id"], journalmaterial::Id(task["expression"].get<std::string>().c_str()));
      EXPECT_FALSE(task["repeated"].get<bool>());
      // Every option put in the slot has the kind the kinds entry gives its text.
      for (const json& attempt : e["attempts"]) {
        const json& place = attempt["placed"][0];
        if (place["answerOf"] == -1) continue;
        EXPECT_EQ(place["kind"], kinds.at(place["text"].get<std::string>())) << place;
        EXPECT_EQ(place["right"], place["kind"] == "correct");
      }
    }
  }

  // A task other than the one the second training drew first, and one the material does not
  // have: the first comes first, marked, and the run says the other is not there.
  std::string asked = journalmaterial::Id("rzucić okiem");
  if (plain[1][0]["tasks"][0]["id"] == asked) asked = journalmaterial::Id("trzymać kciuki");
  std::string output;
  const std::vector<std::vector<json>> brought =
      Run({"--repeat-tasks", asked + ",00000000000A"}, &output);
  ASSERT_FALSE(brought[1].empty());
  EXPECT_EQ(brought[1][0]["tasks"][0]["id"], asked);
  EXPECT_TRUE(brought[1][0]["tasks"][0]["repeated"].get<bool>());
  EXPECT_EQ(brought[0], plain[0]) << "the first training was not asked for anything";
  EXPECT_NE(output.find("the training 2: 1 of the 2 tasks to bring back are not in the material"),
            std::string::npos)
      << output;
}

TEST(HostAnswers, AModuleWithoutTheExtensionTrainsUnlessTheRunNeedsIt) {
  const auto none = [](const char*) -> void* { return nullptr; };
  HostOptions plain;
  HostOptions answers;
  answers.answersJson = "a.jsonl";
  HostOptions repeats;
  repeats.trainings.push_back({1, 1, std::vector<std::string>{"0123456789ab"}});
  std::string error;
  HostAnswers a;
  EXPECT_TRUE(a.AttachWith(none, plain, error));
  EXPECT_FALSE(a.Attached());
  std::string note;
  EXPECT_TRUE(a.BeforeTraining(repeats.trainings[0], plain, note, error))
      << "nothing to hand over to";
  HostAnswers b;
  EXPECT_FALSE(b.AttachWith(none, answers, error));
  EXPECT_NE(error.find("--answers-json cannot be served"), std::string::npos) << error;
  HostAnswers c;
  EXPECT_FALSE(c.AttachWith(none, repeats, error));
  EXPECT_NE(error.find("--repeat-tasks cannot be served"), std::string::npos) << error;
  for (const auto choose :
       {+[](HostOptions& o) { o.readAloud = true; }, +[](HostOptions& o) { o.largeText = true; },
        +[](HostOptions& o) { o.highContrast = true; }}) {
    HostOptions clearer;
    choose(clearer);
    HostAnswers d;
    EXPECT_FALSE(d.AttachWith(none, clearer, error));
    EXPECT_NE(error.find("an older module): --read-aloud, --large-text and --high-contrast "
                         "cannot be served"),
              std::string::npos)
        << error;
  }
}

TEST(HostAnswers, AnEntryAsJson) {
  const std::string expression = Utf8ToCp1250("mieć muchy w nosie");
  const std::string placed = Utf8ToCp1250("być w złym humorze");
  ANSWER_TASK tasks[4] = {};
  for (int k = 0; k < 4; ++k) {
    tasks[k].id = {"0123456789ab"};
    tasks[k].index = k;
    tasks[k].expression = expression.c_str();
    tasks[k].expressionLength = static_cast<uint32_t>(expression.size());
    tasks[k].correctText = placed.c_str();
    tasks[k].correctLength = static_cast<uint32_t>(placed.size());
  }
  tasks[2].repeated = 1;
  ANSWER_ATTEMPT attempt = {};
  attempt.placementCount = 2;
  attempt.placements[0] = {
      1, kAnswerKindUnknown, 0, 0, static_cast<uint32_t>(placed.size()), placed.c_str()};
  attempt.placements[1] = {-1, kAnswerKindUnknown, 0, 0, 0, ""};
  ANSWER_ENTRY e = {};
  e.size = sizeof e;
  e.hostParam1 = -3;
  e.category = 1;
  e.solutionShown = 1;
  e.reactionMs = 61000;
  e.taskCount = 4;
  e.attemptCount = 1;
  e.tasks = tasks;
  e.attempts = &attempt;
  const json j = json::parse(AnswerEntryToJson(e));
  EXPECT_EQ(j["hostParam1"], -3);
  EXPECT_EQ(j["category"], "pairs");
  EXPECT_EQ(j["solutionShown"], true);
  EXPECT_EQ(j["correct"], false);
  EXPECT_EQ(j["reactionMs"], 61000);
  ASSERT_EQ(j["tasks"].size(), 4u);
  EXPECT_EQ(j["tasks"][2]["repeated"], true);
  EXPECT_EQ(j["tasks"][3]["expression"], "mieć muchy w nosie");
  EXPECT_EQ(j["tasks"][3]["id"], "0123456789ab");
  ASSERT_EQ(j["attempts"].size(), 1u);
  EXPECT_EQ(
      j["attempts"][0]["placed"],
      json::parse(R"([{"answerOf":1,"kind":"unknown","right":false,"text":"być w złym humorze"},
                            {"answerOf":-1,"kind":"unknown","right":false,"text":""}])"));
}

TEST(HostOptions, RepeatTasksGoToTheNextTraining) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions({"--headless", "--script", "s.txt", "--train", "1,1",
                                "--repeat-tasks", "0123456789AB,fedcba987654", "--train", "1,2",
                                "--repeat-tasks", "", "--train", "1,3", "--answers-json", "a.json"},
                               o, error))
      << error;
  ASSERT_EQ(o.trainings.size(), 3u);
  EXPECT_FALSE(o.trainings[0].repeatTasks.has_value());
  EXPECT_EQ(o.trainings[1].repeatTasks, (std::vector<std::string>{"0123456789ab", "fedcba987654"}));
  EXPECT_EQ(o.trainings[2].repeatTasks, std::vector<std::string>{});
  EXPECT_EQ(o.answersJson, "a.json");

  const struct {
    std::vector<std::string> args;
    const char* said;
  } refused[] = {
      {{"--headless", "--script", "s", "--train", "1,1", "--repeat-tasks", "0123456789ab"},
       "none follows it"},
      {{"--headless", "--script", "s", "--repeat-tasks", "0123456789ab", "--repeat-tasks",
        "0123456789ab", "--train", "1,1"},
       "twice before one --train"},
      {{"--headless", "--script", "s", "--repeat-tasks", "0123456789ab,12", "--train", "1,1"},
       "not \"12\""},
      {{"--headless", "--script", "s", "--repeat-tasks", "0123456789ag", "--train", "1,1"},
       "12 hexadecimal digits"},
      {{"--answers-json", "a.json"}, "--answers-json needs --headless"},
      {{"--headless", "--script", "s", "--answers-json", ""}, "--answers-json wants a file name"},
  };
  for (const auto& c : refused) {
    HostOptions r;
    EXPECT_FALSE(ParseHostOptions(c.args, r, error)) << c.said;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

}  // namespace
