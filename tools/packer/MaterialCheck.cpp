#include "MaterialCheck.h"

#include <map>

#include "KindMarks.h"
#include "base/Cp1250.h"
#include "material/MaterialText.h"
#include "material/TaskIdentity.h"

namespace {

// The limits are the engine's own, so that a text this check passes loads as it was written.
constexpr size_t kMaxLineBytes = kMaterialLineBytes;
constexpr size_t kMaxWords = kMaterialWordSlots;
constexpr size_t kMaxWordBytes = kMaterialWordBytes;
constexpr int kOptions = 4;
constexpr int kMinTasksPerLevel = 4;
constexpr std::string_view kMark = "<ca>";

// Runs of separators yield no empty words, so Line and Task may call front() and back() on a word
// without testing it first. LF is not among the separators because CheckMaterial has already split
// there.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string Quoted(const std::string& cp1250) { return "„" + Cp1250ToUtf8(cp1250) + "”"; }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Moving on by one byte instead of the length of `part` changes nothing for "<ca>", which cannot
// overlap itself: "<ca><ca>" counts as 2.
size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The search starts again from the beginning after each erase, so a mark that forms when the text
// closes up goes too: "<c<ca>a>" becomes "<ca>" and then an empty string. Each round shortens the
// text, so the loop ends.
std::string WithoutMarks(std::string text) {
  for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark))
    text.erase(at, kMark.size());
  return text;
}

class Checker {
 public:
  Checker(MaterialSummary& summary, std::string& kinds) : summary_(summary), kinds_(kinds) {}

  // Checks one line (UTF-8, without its line end); returns it as the material entry holds it.
  std::string Line(int number, const std::string& utf8) {
    std::string converted = Utf8ToCp1250(utf8);
    if (Cp1250ToUtf8(converted) != utf8) {
      Problem(number, "tekst nie jest w UTF-8 albo ma znak spoza Windows-1250");
      return converted;
    }
    const size_t before = problems.size();
    KindMarks marks = TakeKindMarks(converted);
    for (std::string& problem : marks.problems) Problem(number, std::move(problem));
    const std::string& line = marks.line;
    if (line.size() > kMaxLineBytes) {
      Problem(number, "długość linii: " + std::to_string(line.size()) + " bajtów, najwyżej " +
                          std::to_string(kMaxLineBytes));
      return line;
    }
    std::vector<std::string> words = Words(line);
    if (!words.empty() && words.front() == "POZIOM") {
      OpenLevel(number);
      return line;
    }
    if (words.empty() || words.front().size() < 2) return line;
    Task(number, words, marks.kinds, before);
    return line;
  }

  void End() {
    CloseLevel();
    if (summary_.levels == 0) Problem(0, "brak linii POZIOM: materiał nie ma żadnego poziomu");
  }

  std::vector<MaterialProblem> problems;

 private:
  void Problem(int line, std::string what) { problems.push_back({line, std::move(what)}); }

  void OpenLevel(int number) {
    // Must come before the resets below, since it judges the old level by the very fields they
    // overwrite. Clearing the answers lets a later level use the same correct answer again.
    CloseLevel();
    ++summary_.levels;
    levelLine_ = number;
    levelTasks_ = 0;
    answers_.clear();
  }

  // Does nothing before the first level, when levelLine_ is still 0. Only tasks without problems
  // are counted, so a level of five tasks with two faulty ones has 3 and is reported as well.
  void CloseLevel() {
    if (levelLine_ != 0 && levelTasks_ < kMinTasksPerLevel)
      Problem(levelLine_, "poziom " + std::to_string(summary_.levels) + " ma za mało zadań (" +
                              std::to_string(levelTasks_) + "), potrzeba co najmniej czterech");
  }

  void Task(int number, std::vector<std::string>& words, const std::array<OptionKind, 4>& kinds,
            size_t before) {
    if (levelLine_ == 0) Problem(number, "zadanie przed pierwszą linią POZIOM zostałoby pominięte");
    if (words.size() > kMaxWords)
      Problem(number, "liczba słów: " + std::to_string(words.size()) + ", najwyżej " +
                          std::to_string(kMaxWords));
    for (const std::string& word : words)
      if (word.size() > kMaxWordBytes)
        Problem(number, "słowo " + Quoted(word) + " ma " + std::to_string(word.size()) +
                            " bajtów, najwyżej " + std::to_string(kMaxWordBytes));
    const char last = words.front().back();
    if (last == '.' || last == ',') words.erase(words.begin());
    size_t dash = 0;
    while (dash < words.size() && words[dash].front() != '-') ++dash;
    if (dash == words.size()) {
      Problem(number, "brak myślnika „-” między wyrażeniem a odpowiedziami");
      return;
    }
    if (dash == 0) Problem(number, "brak wyrażenia przed myślnikiem");
    if (words[dash].size() > 1) Problem(number, "myślnik „-” musi stać osobno");

    std::vector<std::string> options;
    std::string option;
    size_t k = dash + 1;
    for (; k < words.size() && static_cast<int>(options.size()) < kOptions; ++k) {
      const std::string& word = words[k];
      const size_t semicolon = word.find(';');
      if (semicolon == std::string::npos) {
        option += (option.empty() ? "" : " ") + word;
        continue;
      }
      option += (option.empty() ? "" : " ") + word.substr(0, semicolon);
      if (semicolon + 1 < word.size())
        Problem(number, "tekst " + Quoted(word.substr(semicolon + 1)) +
                            " po średniku zginąłby: po „;” potrzebna spacja");
      options.push_back(Trimmed(option));
      option.clear();
    }
    // The last option may go without its ";" at the end of the line.
    if (!option.empty() && static_cast<int>(options.size()) < kOptions) {
      options.push_back(Trimmed(option));
      option.clear();
    }
    if (k < words.size()) {
      std::string rest;
      for (size_t i = k; i < words.size(); ++i) rest += (rest.empty() ? "" : " ") + words[i];
      Problem(number, "tekst po czwartej odpowiedzi zginąłby: " + Quoted(rest));
    }
    if (static_cast<int>(options.size()) < kOptions)
      Problem(number, "liczba odpowiedzi: " + std::to_string(options.size()) +
                          ", potrzeba czterech, każda zamknięta „;”");
    int marked = 0;
    std::string correct;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < options.size(); ++i) {
      const size_t marks = Count(options[i], kMark);
      const std::string text = Trimmed(WithoutMarks(options[i]));
      if (marks > 0) correct = text;
      marked += static_cast<int>(marks);
      if (text.empty()) {
        Problem(number, "odpowiedź " + std::to_string(i + 1) + " jest pusta");
      } else if (!seen.emplace(text, static_cast<int>(i)).second) {
        Problem(number, "odpowiedź " + Quoted(text) + " powtarza się");
      }
    }
    if (marked == 0) Problem(number, "brak oznaczenia <ca>");
    if (marked > 1) Problem(number, "więcej niż jedno oznaczenie <ca>");
    if (marked == 1 && !correct.empty() && levelLine_ != 0) {
      const auto [it, fresh] = answers_.emplace(correct, number);
      if (!fresh)
        Problem(number, "prawidłowa odpowiedź " + Quoted(correct) + " jest już w linii " +
                            std::to_string(it->second) + " tego poziomu");
    }
    if (problems.size() == before) {
      ++levelTasks_;
      ++summary_.tasks;
      std::string expression;
      for (size_t i = 0; i < dash; ++i) expression += (i == 0 ? "" : " ") + words[i];
      kinds_ += std::to_string(summary_.levels) + "\t" + TaskIdentity(expression) + "\t";
      for (const OptionKind kind : kinds) kinds_ += OptionKindLetter(kind);
      kinds_ += "\n";
    }
  }

  MaterialSummary& summary_;
  std::string& kinds_;
  int levelLine_ = 0;
  int levelTasks_ = 0;
  std::map<std::string, int> answers_;  // correct answer -> its line, in the current level
};

}  // namespace

std::vector<MaterialProblem> CheckMaterial(std::string_view text, MaterialSummary& summary,
                                           MaterialEntries& entries) {
  summary = {};
  entries = {};
  entries.kinds = Utf8ToCp1250(
      "# Zadania materiału w jego kolejności: poziom, identyfikator zadania i rodzaje czterech\n"
      "# odpowiedzi w ich kolejności: C właściwa, L odczytanie dosłowne, R znaczenie pokrewne,\n"
      "# U niezwiązana, - nieoznaczona.\n");
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  Checker checker(summary, entries.kinds);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    ++number;
    // The reader splits at LF only: a CR inside a line would glue two lines into one.
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.pop_back();
    if (line.find('\r') != std::string::npos) {
      checker.problems.push_back(
          {number, "znak CR bez LF: zapisz plik z końcami linii LF albo CR LF"});
    } else {
      entries.text += checker.Line(number, line);
    }
    if (crlf) entries.text += '\r';
    if (end < text.size()) entries.text += '\n';
    start = end + 1;
  }
  checker.End();
  return checker.problems;
}

std::vector<MaterialProblem> CheckMaterial(std::string_view text, MaterialSummary& summary) {
  MaterialEntries entries;
  return CheckMaterial(text, summary, entries);
}

std::string FormatProblem(const MaterialProblem& problem) {
  return problem.line == 0 ? problem.what
                           : "linia " + std::to_string(problem.line) + ": " + problem.what;
}
