// The answer journal of whole trainings: the patient makes known choices through the real
// keyboard input (a literal reading, an unrelated option, a pairs block with two answers
// swapped, corrections, an answer time that runs out) and the journal holds exactly those
// attempts, one entry for each task the results record counts, delivered before it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TrainingFixture.h"
#include "material/TaskIdentity.h"
#include "platform/Files.h"
#include "support/JournalMaterial.h"

namespace e2e {
namespace {

// The archive the training reads: the journal's material, with its kinds entry when `withKinds`.
class TestArchive {
 public:
  explicit TestArchive(bool withKinds) {
    path_ = (std::filesystem::temp_directory_path() /
             ("journal-" + std::to_string(getpid()) + (withKinds ? "-kinds.dat" : "-plain.dat")))
                .string();
    std::ofstream(path_, std::ios::binary) << journalmaterial::ArchiveBytes(withKinds);
    platform::SetProgramFile("yvk_Quendilorovex.dat", path_);
  }
  ~TestArchive() {
    platform::SetProgramFile("yvk_Quendilorovex.dat", "");
    std::filesystem::remove(path_);
  }

 private:
  std::string path_;
};

// The archive is in place before the fixture's window loads its material.
class JournalTraining : private TestArchive, public TrainingFixture {
 public:
  explicit JournalTraining(bool withKinds) : TestArchive(withKinds) {
    window->OnAnswerEntry = [this](const CAnswerEntry& entry) {
      entries.push_back(entry);
      deliveredBeforeEntry.push_back(Delivered().size());
    };
  }
  void TestBody() override {}

  std::string Caption(int column, int row) { return Trim(Label(column, row)->Caption()); }

  // Runs until the task on the board can be answered; false when the training closed.
  bool NextAnswer() {
    for (int64_t t = 0; t < 600000 && !Closed(); t += 250) {
      if (State() == ts::kAnswering && Designed<TPanel>("CenterPanel")->Visible()) return true;
      Run(250);
    }
    return false;
  }
  void RunWhileAnswering() {
    for (int64_t t = 0; t < 600000 && !Closed() && State() == ts::kAnswering; t += 250) Run(250);
  }
  void Press(int key) {
    Key(key);
    Run(250);
  }

  // Four options: the option with `text` into the slot (swapping out what is there).
  void PutInSlot(const std::string& text) {
    for (int step = 0; step < 20 && Caption(0, 1) != text; ++step) {
      if (Task().cursorColumn == 0) {
        Press(vk::Tab);
      } else if (Caption(2, Task().cursorRow) == text) {
        Press(vk::Insert);
      } else {
        Press(vk::Down);
      }
    }
    ASSERT_EQ(Caption(0, 1), text);
  }
  // Four pairs: the answer `text` into the first empty place.
  void PutInNextPlace(const std::string& text) {
    const int place = FirstEmptyPlace();
    ASSERT_GE(place, 0);
    for (int step = 0; step < 20 && Caption(1, place) != text; ++step) {
      if (Task().cursorColumn == 1) {
        Press(vk::Tab);
      } else if (Caption(2, Task().cursorRow) == text) {
        Press(vk::Insert);
      } else {
        Press(vk::Down);
      }
    }
    ASSERT_EQ(Caption(1, place), text);
  }

  std::vector<CAnswerEntry> entries;
  // How many results records had been delivered when each entry was.
  std::vector<size_t> deliveredBeforeEntry;
};

// The option texts of the material, as the board shows them (Windows-1250).
std::string W(const char* utf8) { return Utf8ToCp1250(utf8); }

struct Choice {
  int32_t answerOf;
  OptionKind kind;
  bool right;
  std::string text;
};

std::vector<Choice> ChoicesOf(const CAnswerEntry& entry) {
  std::vector<Choice> choices;
  for (const CJournalAttempt& attempt : entry.attempts) {
    EXPECT_EQ(attempt.placements.size(), entry.category == 0 ? 1u : 4u);
    for (const CJournalPlacement& p : attempt.placements)
      choices.push_back({p.answerOf, p.kind, p.right, p.text});
    if (entry.category == 0) {
      EXPECT_EQ(attempt.right, attempt.placements.front().right);
    }
  }
  return choices;
}

bool operator==(const Choice& a, const Choice& b) {
  return a.answerOf == b.answerOf && a.kind == b.kind && a.right == b.right && a.text == b.text;
}

void PrintTo(const Choice& c, std::ostream* out) {
  *out << "{" << c.answerOf << ", kind " << static_cast<int>(c.kind) << ", "
       << (c.right ? "right" : "wrong") << ", \"" << Cp1250ToUtf8(c.text) << "\"}";
}

TEST(AnswerJournal, FourOptionsTrainingKeepsEveryChoiceWithItsKind) {
  for (const bool withKinds : {true, false}) {
    SCOPED_TRACE(withKinds ? "with the kinds entry" : "without the kinds entry");
    JournalTraining training(withKinds);
    Settings s;
    s.level = 1;  // four options from the only material level
    s.corrections = 1;
    s.reactionMinutes = 1;
    s.sound = false;
    s.levelInfo = false;
    training.Start(s);
    ASSERT_FALSE(training.window->LoadFailed());

    // Each task has its plan, whatever order the tasks come in: the literal reading, then the
    // right answer; the unrelated option twice; nothing until the answer time runs out; the
    // right answer at once.
    std::map<std::string, int> attempts;
    while (training.NextAnswer()) {
      const std::string expression = training.Task().expression;
      const int attempt = attempts[expression]++;
      if (expression == W("rzucić okiem")) {
        training.PutInSlot(attempt == 0 ? W("cisnąć piłką") : W("szybko spojrzeć"));
      } else if (expression == W("trzymać kciuki")) {
        training.PutInSlot(W("zazdrościć sukcesu"));
      } else if (expression == W("mieć muchy w nosie")) {
        training.PutInSlot(W("być w złym humorze"));
      } else {
        ASSERT_EQ(expression, W("bułka z masłem"));
        training.Run(61000);  // the minute runs out; the solution follows
        training.RunWhileAnswering();
        continue;
      }
      training.Press(vk::Return);
      training.RunWhileAnswering();
    }
    ASSERT_TRUE(training.Closed());

    // Two of four right: the block lowers a level that cannot go lower, and the training ends.
    ASSERT_EQ(Delivered().size(), 1u);
    const TRN_RESULTS& record = Delivered()[0];
    ASSERT_EQ(training.entries.size(), 4u);
    EXPECT_EQ(record.total, 4);
    EXPECT_EQ(training.deliveredBeforeEntry, (std::vector<size_t>{0, 0, 0, 0}));

    std::map<std::string, const CAnswerEntry*> byExpression;
    int32_t correct = 0, exceeded = 0, retries = 0;
    for (size_t k = 0; k < training.entries.size(); ++k) {
      const CAnswerEntry& e = training.entries[k];
      EXPECT_EQ(e.sequence, static_cast<int32_t>(k));
      EXPECT_EQ(e.category, 0);
      EXPECT_EQ(e.materialLevel, 1);
      EXPECT_EQ(e.trainingLevel, 1);
      ASSERT_EQ(e.tasks.size(), 1u);
      EXPECT_EQ(e.tasks[0].identity, TaskIdentity(e.tasks[0].expression));
      EXPECT_FALSE(e.tasks[0].repeated);
      byExpression[Cp1250ToUtf8(e.tasks[0].expression)] = &e;
      correct += e.correct;
      exceeded += e.timeExceeded;
      retries += e.corrections;
    }
    EXPECT_EQ(correct, record.correct);
    EXPECT_EQ(exceeded, record.timeExceeded);
    EXPECT_EQ(retries, record.retries);

    const OptionKind literal = withKinds ? OptionKind::Literal : OptionKind::Unknown;
    const OptionKind unrelated = withKinds ? OptionKind::Unrelated : OptionKind::Unknown;
    const struct {
      const char* expression;
      std::vector<Choice> choices;
      int32_t corrections;
      bool correct, timeExceeded, solutionShown;
    } expected[] = {
        {"rzucić okiem",
         {{1, literal, false, W("cisnąć piłką")},
          {0, OptionKind::Correct, true, W("szybko spojrzeć")}},
         1,
         true,
         false,
         false},
        {"trzymać kciuki",
         {{2, unrelated, false, W("zazdrościć sukcesu")},
          {2, unrelated, false, W("zazdrościć sukcesu")}},
         1,
         false,
         false,
         true},
        {"bułka z masłem", {}, 0, false, true, true},
        {"mieć muchy w nosie",
         {{1, OptionKind::Correct, true, W("być w złym humorze")}},
         0,
         true,
         false,
         false},
    };
    for (const auto& x : expected) {
      SCOPED_TRACE(x.expression);
      ASSERT_EQ(byExpression.count(x.expression), 1u);
      const CAnswerEntry& e = *byExpression[x.expression];
      EXPECT_EQ(ChoicesOf(e), x.choices);
      EXPECT_EQ(e.corrections, x.corrections);
      EXPECT_EQ(e.correct, x.correct);
      EXPECT_EQ(e.timeExceeded, x.timeExceeded);
      EXPECT_EQ(e.solutionShown, x.solutionShown);
    }
    // The minute of the task whose time ran out is its reaction time, as the record takes it.
    EXPECT_GE(byExpression["bułka z masłem"]->reactionTime * 86400.0, 60.0);
  }
}

TEST(AnswerJournal, FourPairsWithTwoAnswersSwappedAndThenSetRight) {
  JournalTraining training(true);
  Settings s;
  s.level = 2;  // four pairs from the only material level: one task of four pairs a block
  s.corrections = 1;
  s.errorAnalysis = true;  // a correction takes the wrong answers back
  s.sound = false;
  s.levelInfo = false;
  training.Start(s);
  ASSERT_TRUE(training.NextAnswer());
  ASSERT_TRUE(training.window->Engine().IsPairsTask());
  const std::array<std::string, 4> answer = training.Task().pairAnswers;
  // The answers of the first two expressions change places; the other two are right.
  for (const int row : {1, 0, 2, 3})
    training.PutInNextPlace(Trim(answer[static_cast<size_t>(row)]));
  training.Press(vk::Return);
  training.RunWhileAnswering();
  ASSERT_TRUE(training.NextAnswer());
  EXPECT_EQ(training.FirstEmptyPlace(), 0) << "the swapped answers were taken back";
  for (const int row : {0, 1}) training.PutInNextPlace(Trim(answer[static_cast<size_t>(row)]));
  training.Press(vk::Return);
  training.RunUntilClosed();
  ASSERT_TRUE(training.Closed());

  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].total, 1);
  ASSERT_EQ(training.entries.size(), 1u);
  const CAnswerEntry& e = training.entries[0];
  EXPECT_EQ(e.category, 1);
  EXPECT_EQ(e.materialLevel, 1);
  EXPECT_EQ(e.trainingLevel, 2);
  ASSERT_EQ(e.tasks.size(), 4u);
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(Trim(e.tasks[j].correctText), Trim(answer[j]));
    EXPECT_EQ(e.tasks[j].identity, TaskIdentity(e.tasks[j].expression));
  }
  const auto c = [&](int32_t of, bool right) {
    return Choice{of, right ? OptionKind::Correct : OptionKind::Unknown, right,
                  Trim(answer[static_cast<size_t>(of)])};
  };
  EXPECT_EQ(ChoicesOf(e), (std::vector<Choice>{c(1, false), c(0, false), c(2, true), c(3, true),
                                               c(0, true), c(1, true), c(2, true), c(3, true)}));
  ASSERT_EQ(e.attempts.size(), 2u);
  EXPECT_FALSE(e.attempts[0].right);
  EXPECT_TRUE(e.attempts[1].right);
  EXPECT_EQ(e.corrections, 1);
  EXPECT_TRUE(e.correct);
  EXPECT_FALSE(e.solutionShown);
}

}  // namespace
}  // namespace e2e
