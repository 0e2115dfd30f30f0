// The workstation's answers from whole headless trainings of the real module, on the tests' own
// material: known choices (the literal reading for one task, the unrelated option for another,
// a four-pairs board with two answers swapped) found exactly so in the journal, the database,
// the answers' export and the record view; and with Powtórki on, the missed tasks brought back
// in the next training until two later trainings answered them right.
//
// The runs start at fixed times, so each training draws the same tasks and lays out the same
// boards; the scripts' key strokes were chosen for those boards. Should the drawing change, the
// checks of the journal below say which choice no longer lands where it was meant to.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostForm.h"
#include "HostFormPlaces.h"
#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "answers/AnswerJson.h"
#include "answers/AnswersCsv.h"
#include "base/Cp1250.h"
#include "choices/ReadingAidsPanel.h"
#include "platform/Speech.h"
#include "store/SqliteResultsStore.h"
#include "support/JournalMaterial.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/ListGrid.h"
#include "views/RecordView.h"

namespace {

// The record view's lines for `training`, as the therapist reads them.
std::vector<std::string> RecordLines(TRecordView& view, const StoredTraining& training) {
  view.ShowTraining(&training);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(view.Lines()->RowCount()));
  for (int i = 0; i < view.Lines()->RowCount(); ++i)
    lines.push_back(Cp1250ToUtf8(view.Lines()->Row(i)[0]));
  return lines;
}

using nlohmann::json;

// Four options: for each task in turn, the cursor moved down `downs` times, the option under it
// put into the slot and the answer given.
std::string OptionsScript(const std::vector<int>& downs) {
  std::string script = "wait 7000\n";
  for (const int n : downs) {
    for (int k = 0; k < n; ++k) script += "key Down\nwait 200\n";
    script += "key Insert\nwait 300\nkey Enter\nwait 15000\n";
  }
  return script + "wait 5000\n";
}

// Four pairs: each answer in turn moved down to `downs` times and put into the next place, then
// the board answered.
std::string PairsScript(const std::vector<int>& downs) {
  std::string script = "wait 7000\n";
  for (const int n : downs) {
    for (int k = 0; k < n; ++k) script += "key Down\nwait 200\n";
    script += "key Insert\nwait 300\nkey Tab\nwait 300\n";
  }
  return script + "key Enter\nwait 15000\nwait 5000\n";
}

std::vector<json> JsonLines(const std::string& path) {
  std::vector<json> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t next; (next = text.find(separator, at)) != std::string::npos;
       at = next + separator.size())
    parts.push_back(text.substr(at, next - at));
  parts.push_back(text.substr(at));
  return parts;
}

// The host's choices a training stored: every name written, also when off (the run gave no
// read-aloud or screen flags).
json StoredChoices(bool repeats) {
  return {{"repeats", repeats},
          {"readAloud", false},
          {"speechRate", 150},
          {"largeText", false},
          {"highContrast", false}};
}

// Whether `lines` hold `run` one after the other.
bool Follow(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

class HostAnswersStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder("host-answers-store");
    db_ = dir_ + "/results.sqlite3";
    std::ofstream(dir_ + "/journal.dat", std::ios::binary) << journalmaterial::ArchiveBytes(true);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // One training of patient 7, visit `visit`, at `visit` + 9 o'clock (each an hour after the one
  // before);
  // its journal, one JSON object an entry. `extra` adds options (--repeat-missed, --set).
  std::vector<json> Train(int visit, const std::string& script, std::vector<std::string> extra,
                          std::string* output = nullptr) {
    const std::string name = dir_ + "/training-" + std::to_string(visit);
    std::ofstream(name + ".txt") << script;
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     name + ".txt",
                                     "--start-time",
                                     "2024-03-01 " + std::to_string(9 + visit) + ":00:00",
                                     "--archive",
                                     dir_ + "/journal.dat",
                                     "--set",
                                     "CkLiczbaPoprawek=1",
                                     "--set",
                                     "ELiczbaPoprawek=0",
                                     "--db",
                                     db_,
                                     "--answers-json",
                                     name + ".jsonl",
                                     "--results-json",
                                     name + "-results.jsonl"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--train", "7," + std::to_string(visit)});
    const ProgramRun run = RunProgram(HostProgram(), args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (output != nullptr) *output = run.output;
    const std::vector<json> results = JsonLines(name + "-results.jsonl");
    std::vector<json> entries = JsonLines(name + ".jsonl");
    EXPECT_EQ(results.size(), 1u);
    if (!results.empty()) {
      EXPECT_EQ(entries.size(), results[0]["total"].get<size_t>());
    }
    return entries;
  }

  std::string dir_;
  std::string db_;
};

// What one option's task of a journal holds: its expression, whether it was brought back, and
// the kind and text of each option chosen.
struct OptionTask {
  std::string expression;
  bool repeated = false;
  std::vector<std::pair<std::string, std::string>> chosen;
  bool operator==(const OptionTask&) const = default;
};
void PrintTo(const OptionTask& t, std::ostream* out) {
  *out << t.expression << (t.repeated ? " (brought back)" : "") << ":";
  for (const auto& [kind, text] : t.chosen) *out << " " << kind << " \"" << text << "\"";
}

std::vector<OptionTask> OptionTasks(const std::vector<json>& entries) {
  std::vector<OptionTask> tasks;
  for (const json& e : entries) {
    EXPECT_EQ(e["category"], "options");
    OptionTask t;
    t.expression = e["tasks"][0]["expression"];
    t.repeated = e["tasks"][0]["repeated"];
    for (const json& attempt : e["attempts"])
      t.chosen.emplace_back(attempt["placed"][0]["kind"], attempt["placed"][0]["text"]);
    tasks.push_back(t);
  }
  return tasks;
}

TEST_F(HostAnswersStore, KnownChoicesAreFoundInTheJournalTheDatabaseTheExportAndTheRecordView) {
  const std::vector<json> options = Train(1, OptionsScript({3, 1, 0, 0}), {"--set", "EPoziom=1"});
  const std::vector<json> pairs = Train(2, PairsScript({1, 0, 0, 0}), {"--set", "EPoziom=2"});

  // The journal: the unrelated option for one task, the literal reading for another, the right
  // answers for the other two; a pairs board with the first and the last answer swapped.
  EXPECT_EQ(OptionTasks(options), (std::vector<OptionTask>{
                                      {"bułka z masłem", false, {{"unrelated", "stary samochód"}}},
                                      {"mieć muchy w nosie", false, {{"literal", "owady w nosie"}}},
                                      {"rzucić okiem", false, {{"correct", "szybko spojrzeć"}}},
                                      {"trzymać kciuki", false, {{"correct", "życzyć powodzenia"}}},
                                  }));
  ASSERT_EQ(pairs.size(), 1u);
  const json& board = pairs[0];
  EXPECT_EQ(board["category"], "pairs");
  ASSERT_EQ(board["tasks"].size(), 4u);
  ASSERT_EQ(board["attempts"].size(), 1u);
  std::vector<int> answerOf;
  std::vector<bool> right;
  for (const json& place : board["attempts"][0]["placed"]) {
    answerOf.push_back(place["answerOf"]);
    right.push_back(place["right"]);
  }
  EXPECT_EQ(answerOf, (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(right, (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(board["attempts"][0]["right"].get<bool>());

  // The database: every entry as the journal gave it, with its training.
  std::string error;
  auto store = SqliteResultsStore::Open(db_, error);
  ASSERT_NE(store, nullptr) << error;
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(7, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  AnswersByTraining stored;
  ASSERT_TRUE(store->ReadAnswers({rows[0].trainingKey, rows[1].trainingKey}, stored, error))
      << error;
  for (size_t t = 0; t < 2; ++t) {
    SCOPED_TRACE("training " + std::to_string(t + 1));
    std::vector<StoredAnswer> journal;
    ASSERT_TRUE(AnswersFromJson(json(t == 0 ? options : pairs), journal, error)) << error;
    ExpectSameAnswers(stored[rows[t].trainingKey], journal);
    EXPECT_EQ(json::parse(rows[t].hostChoices), StoredChoices(false)) << rows[t].hostChoices;
  }

  // The export: one row a place of each attempt, the same choices.
  const std::string csv = dir_ + "/answers.csv";
  const ProgramRun exported =
      RunProgram(HostProgram(), {"--db", db_, "--export-answers", csv, "--patient", "7"});
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  EXPECT_NE(exported.output.find("8 answer rows written"), std::string::npos) << exported.output;
  const std::string text = ReadFile(csv);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark first";
  std::vector<std::string> lines = Split(text.substr(3), "\r\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "") << "every row ends with CR LF";
  lines.pop_back();
  ASSERT_EQ(lines.size(), 9u);
  std::string header;
  for (const std::string& caption : AnswerCsvHeader())
    header += (header.empty() ? "" : ";") + caption;
  EXPECT_EQ(lines[0], header);
  // The expression, the answer chosen, its kind, whether it was right in its place; the
  // reaction time with a decimal comma.
  std::vector<std::vector<std::string>> seen;
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> cells = Split(lines[k], ";");
    ASSERT_EQ(cells.size(), AnswerCsvHeader().size()) << lines[k];
    EXPECT_EQ(cells[1], "7");
    EXPECT_NE(cells[20].find(','), std::string::npos) << cells[20];
    seen.push_back({cells[5], cells[9], cells[14], cells[15], cells[16]});
  }
  const json& on = pairs[0]["tasks"];
  const std::string last = on[3]["correctText"];
  const std::string first = on[0]["correctText"];
  EXPECT_EQ(
      seen,
      (std::vector<std::vector<std::string>>{
          {"cztery opcje", "bułka z masłem", "stary samochód", "niezwiązane", "nie"},
          {"cztery opcje", "mieć muchy w nosie", "owady w nosie", "odczytanie dosłowne", "nie"},
          {"cztery opcje", "rzucić okiem", "szybko spojrzeć", "poprawna", "tak"},
          {"cztery opcje", "trzymać kciuki", "życzyć powodzenia", "poprawna", "tak"},
          {"cztery pary", on[0]["expression"], last, "nieokreślone", "nie"},
          {"cztery pary", on[1]["expression"], on[1]["correctText"], "poprawna", "tak"},
          {"cztery pary", on[2]["expression"], on[2]["correctText"], "poprawna", "tak"},
          {"cztery pary", on[3]["expression"], first, "nieokreślone", "nie"},
      }));

  // The record view of each training, as the therapist reads it.
  testkit::ScriptedToolkit kit(1024, 768);
  auto* view = new TRecordView(Application);
  view->SetBounds(0, 0, 900, 600);  // wide enough for every line whole
  view->SetStore(store.get());
  auto shown = [view](const StoredTraining& training) { return RecordLines(*view, training); };
  const std::vector<std::string> optionLines = shown(rows[0]);
  EXPECT_TRUE(Follow(
      optionLines,
      {"Błędy według rodzaju:", "    odczytanie dosłowne: 1, znaczenie pokrewne: 0, niezwiązane: 1",
       "Zadania nieudane za pierwszym razem: 2 z 4", "    • bułka z masłem",
       "        „stary samochód” (niezwiązane); pokazano rozwiązanie", "    • mieć muchy w nosie",
       "        „owady w nosie” (odczytanie dosłowne); pokazano rozwiązanie", ""}))
      << testing::PrintToString(optionLines);
  // Four pairs have no kinds of error; the places of the swap are the tasks missed.
  const std::vector<std::string> pairLines = shown(rows[1]);
  EXPECT_TRUE(Follow(pairLines, {"Zadania nieudane za pierwszym razem: 2 z 4",
                                 "    • " + on[0]["expression"].get<std::string>(),
                                 "        postawiono „" + last + "”; pokazano rozwiązanie",
                                 "    • " + on[3]["expression"].get<std::string>(),
                                 "        postawiono „" + first + "”; pokazano rozwiązanie", ""}))
      << testing::PrintToString(pairLines);
  for (const std::string& line : pairLines)
    EXPECT_EQ(line.find("Błędy według rodzaju"), std::string::npos);
  // In a narrow view a long line goes on under itself, indented, its words whole.
  view->SetBounds(0, 0, 300, 600);
  const std::vector<std::string> narrow = shown(rows[0]);
  const auto kinds = std::find(narrow.begin(), narrow.end(), "Błędy według rodzaju:");
  const auto missed =
      std::find(narrow.begin(), narrow.end(), "Zadania nieudane za pierwszym razem: 2 z 4");
  ASSERT_TRUE(kinds != narrow.end() && missed != narrow.end()) << testing::PrintToString(narrow);
  ASSERT_GE(missed - kinds, 3) << testing::PrintToString(narrow);
  std::string joined = kinds[1];
  for (auto line = kinds + 2; line != missed; ++line) {
    EXPECT_EQ(line->rfind("        ", 0), 0u) << *line;
    joined += " " + line->substr(line->find_first_not_of(' '));
  }
  EXPECT_EQ(joined, "    odczytanie dosłowne: 1, znaczenie pokrewne: 0, niezwiązane: 1");
  delete view;
}

TEST_F(HostAnswersStore, PowtorkiBringTheMissedTasksBackUntilTwoLaterTrainingsAnsweredThemRight) {
  const std::vector<std::string> powtorki = {"--set", "EPoziom=1", "--repeat-missed"};
  // Missed: the unrelated option and the literal reading, without Powtórki.
  const std::vector<json> first = Train(1, OptionsScript({3, 1, 0, 0}), {"--set", "EPoziom=1"});
  ASSERT_EQ(first.size(), 4u);
  const std::vector<OptionTask> missedFirst = OptionTasks(first);
  ASSERT_EQ(missedFirst[0].chosen[0].first, "unrelated");
  ASSERT_EQ(missedFirst[1].chosen[0].first, "literal");

  // Both come back first in each of the next two trainings, answered right there with the rest.
  std::string output;
  for (const auto& [visit, downs] :
       {std::pair{2, std::vector<int>{0, 2, 2, 5}}, std::pair{3, std::vector<int>{5, 3, 3, 1}}}) {
    SCOPED_TRACE("training " + std::to_string(visit));
    const std::vector<OptionTask> tasks =
        OptionTasks(Train(visit, OptionsScript(downs), powtorki, &output));
    EXPECT_NE(output.find("patient 7: Powtórki: 2 tasks to bring back"), std::string::npos)
        << output;
    ASSERT_EQ(tasks.size(), 4u);
    std::vector<std::string> brought;
    for (const OptionTask& t : tasks) {
      EXPECT_EQ(t.chosen.size(), 1u);
      if (!t.chosen.empty()) {
        EXPECT_EQ(t.chosen[0].first, "correct") << t.expression;
      }
      if (t.repeated) brought.push_back(t.expression);
    }
    EXPECT_EQ(brought, (std::vector<std::string>{"mieć muchy w nosie", "bułka z masłem"}))
        << "the two missed, the most recently missed first, before any other task";
    EXPECT_TRUE(tasks[0].repeated && tasks[1].repeated);
  }

  // Two trainings answered them right: nothing comes back any more, Powtórki still on.
  const std::vector<OptionTask> fourth =
      OptionTasks(Train(4, OptionsScript({0, 0, 0, 0}), powtorki, &output));
  EXPECT_NE(output.find("patient 7: Powtórki: 0 tasks to bring back"), std::string::npos) << output;
  for (const OptionTask& t : fourth) EXPECT_FALSE(t.repeated) << t.expression;

  // The record view says which tasks came back and how they went; the choice is kept with each
  // training.
  std::string error;
  auto store = SqliteResultsStore::Open(db_, error);
  ASSERT_NE(store, nullptr) << error;
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(7, rows, error)) << error;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(json::parse(rows[0].hostChoices), StoredChoices(false)) << rows[0].hostChoices;
  for (size_t k = 1; k < 4; ++k)
    EXPECT_EQ(json::parse(rows[k].hostChoices), StoredChoices(true)) << rows[k].hostChoices;
  testkit::ScriptedToolkit kit(1024, 768);
  auto* view = new TRecordView(Application);
  view->SetBounds(0, 0, 900, 600);  // wide enough for every line whole
  view->SetStore(store.get());
  auto lines = [view](const StoredTraining& training) { return RecordLines(*view, training); };
  const std::vector<std::string> second = lines(rows[1]);
  EXPECT_TRUE(
      Follow(second, {"Powtórki: 2 zadania z wcześniejszych treningów,",
                      "    poprawnie za pierwszym razem: 2", "    • mieć muchy w nosie",
                      "        poprawnie", "    • bułka z masłem", "        poprawnie", ""}))
      << testing::PrintToString(second);
  const std::vector<std::string> last = lines(rows[3]);
  EXPECT_NE(std::find(last.begin(), last.end(), "Powtórki: włączone; nie wróciło żadne zadanie"),
            last.end())
      << testing::PrintToString(last);
  delete view;
}

// The window: "Powtórki" follows the patient entered, the therapist turns it on, and the training
// started from the window begins with the tasks missed before, stored with its answers and the
// choice.
TEST_F(HostAnswersStore, TheWindowsPowtorkiBoxBringsTheMissedTasksBack) {
  ASSERT_EQ(Train(1, OptionsScript({3, 1, 0, 0}), {"--set", "EPoziom=1"}).size(), 4u);
  // The patient's number, the box and the start button where the driven window has them.
  std::string script = HostFormScript(1024, 768, [](THostForm& form, const auto& click) {
    return click(form.PatientEdit()) + "type 7\nkey Tab\nwait 500\n" + click(form.RepeatsBox()) +
           "wait 200\n" + click(form.StartButton());
  });
  // Two tasks answered, whatever they hold, then the training left.
  for (int k = 0; k < 2; ++k) script += "wait 7000\nkey Insert\nwait 300\nkey Enter\nwait 15000\n";
  script += "key Esc\nkey Esc\nwait 1000\n";
  std::ofstream(dir_ + "/window.txt") << script;
  const ProgramRun run = RunProgram(
      HostProgram(),
      {"--headless", "--drive-window", "--script", dir_ + "/window.txt", "--screen", "1024x768",
       "--db", db_, "--archive", dir_ + "/journal.dat", "--start-time", "2024-03-01 11:00:00",
       "--answers-json", dir_ + "/window.jsonl", "--results-json", dir_ + "/window-results.jsonl"},
      // The therapist's text size of this machine's user stays out of it.
      {"XDG_DATA_HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_ + "/config"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<json> entries = JsonLines(dir_ + "/window.jsonl");
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0]["tasks"][0]["expression"], "mieć muchy w nosie");
  EXPECT_EQ(entries[1]["tasks"][0]["expression"], "bułka z masłem");
  for (size_t k = 0; k < entries.size(); ++k)
    EXPECT_EQ(entries[k]["tasks"][0]["repeated"].get<bool>(), k < 2) << k;

  std::string error;
  auto store = SqliteResultsStore::Open(db_, error);
  ASSERT_NE(store, nullptr) << error;
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(7, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(json::parse(rows[1].hostChoices), StoredChoices(true)) << rows[1].hostChoices;
  AnswersByTraining stored;
  ASSERT_TRUE(store->ReadAnswers({rows[1].trainingKey}, stored, error)) << error;
  std::vector<StoredAnswer> journal;
  ASSERT_TRUE(AnswersFromJson(json(entries), journal, error)) << error;
  ExpectSameAnswers(stored[rows[1].trainingKey], journal);
}

}  // namespace
