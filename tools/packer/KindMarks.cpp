#include "KindMarks.h"

#include <algorithm>
#include <utility>

#include "base/Cp1250.h"

namespace {

constexpr std::string_view kCorrectMark = "<ca>";

struct Word {
  size_t at = 0;  // offset in the line
  std::string_view text;
};

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<Word> Words(std::string_view line) {
  std::vector<Word> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsWhite(line[pos])) ++pos;
    size_t end = pos;
    while (end < line.size() && !IsWhite(line[end])) ++end;
    if (end > pos) words.push_back({pos, line.substr(pos, end - pos)});
    pos = end;
  }
  return words;
}

bool KindOfMark(std::string_view mark, OptionKind& kind) {
  static constexpr std::pair<std::string_view, OptionKind> kMarks[] = {
      {"<dos>", OptionKind::Literal},
      {"<pok>", OptionKind::Related},
      {"<nzw>", OptionKind::Unrelated},
  };
  for (const auto& [text, markKind] : kMarks) {
    if (mark == text) {
      kind = markKind;
      return true;
    }
  }
  return false;
}

// "<" and ">" around a few letters: what a writer means as a mark, known or not.
bool LooksLikeAMark(std::string_view text) {
  if (text.size() < 3 || text.size() > 10 || text.front() != '<' || text.back() != '>') {
    return false;
  }
  return std::all_of(text.begin() + 1, text.end() - 1, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return Cp1250ToLower(byte) != Cp1250ToUpper(byte);
  });
}

// The first kind mark inside `text`, or an empty view.
std::string_view KindMarkIn(std::string_view text) {
  std::string_view first;
  size_t firstAt = std::string_view::npos;
  for (const std::string_view mark : {"<dos>", "<pok>", "<nzw>"}) {
    const size_t at = text.find(mark);
    if (at < firstAt) {
      firstAt = at;
      first = mark;
    }
  }
  return first;
}

std::string Quoted(std::string_view cp1250) { return "„" + Cp1250ToUtf8(cp1250) + "”"; }

class Marks {
 public:
  explicit Marks(std::string_view line) : line_(line) {}

  KindMarks Take() {
    const std::vector<Word> words = Words(line_);
    if (words.empty() || words.front().text == "POZIOM" || words.front().text.size() < 2) {
      result_.line = std::string(line_);
      return std::move(result_);
    }
    size_t k = 0;
    const char last = words.front().text.back();
    if (last == '.' || last == ',') k = 1;
    for (; k < words.size() && words[k].text.front() != '-'; ++k) Misplaced(words[k].text);
    if (k < words.size()) Options(words, k + 1);
    Judge();
    for (auto cut = cuts_.rbegin(); cut != cuts_.rend(); ++cut) {
      line_.erase(cut->first, cut->second);
    }
    result_.line = std::move(line_);
    return std::move(result_);
  }

 private:
  void Problem(std::string what) { result_.problems.push_back(std::move(what)); }

  void Misplaced(std::string_view text) {
    const std::string_view mark = KindMarkIn(text);
    if (!mark.empty()) {
      Problem("oznaczenie " + Quoted(mark) + " musi stać tuż przed pierwszym słowem odpowiedzi");
    }
  }

  // The options are the runs of words after the dash, each closed by a word holding ";".
  void Options(const std::vector<Word>& words, size_t k) {
    size_t option = 0;
    bool atStart = true;
    for (; k < words.size() && option < kinds_.size(); ++k) {
      std::string_view text = words[k].text;
      const size_t semicolon = text.find(';');
      if (semicolon != std::string_view::npos) text = text.substr(0, semicolon);
      size_t pos = 0;
      if (atStart) pos = LeadingMarks(words[k].at, text, option);
      atStart = pos == text.size() && semicolon == std::string_view::npos;
      Misplaced(text.substr(pos));
      if (text.find(kCorrectMark) != std::string_view::npos) correct_[option] = true;
      if (semicolon != std::string_view::npos) {
        ++option;
        atStart = true;
      }
    }
    options_ = option + (option < kinds_.size() && !atStart ? 1 : 0);
  }

  // Reads the marks at the start of an option's word; returns where its text begins.
  size_t LeadingMarks(size_t at, std::string_view text, size_t option) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == '<') {
      const size_t close = text.find('>', pos);
      if (close == std::string_view::npos) break;
      const std::string_view mark = text.substr(pos, close - pos + 1);
      OptionKind kind = OptionKind::Unknown;
      if (mark == kCorrectMark) {
        correct_[option] = true;
      } else if (KindOfMark(mark, kind)) {
        if (kinds_[option] != OptionKind::Unknown) {
          Problem("odpowiedź " + std::to_string(option + 1) +
                  " ma więcej niż jedno oznaczenie rodzaju");
        }
        kinds_[option] = kind;
        kindMark_[option] = std::string(mark);
        cuts_.emplace_back(at + pos, mark.size());
      } else if (LooksLikeAMark(mark)) {
        Problem("nieznane oznaczenie " + Quoted(mark) +
                " (rodzaje odpowiedzi: <dos>, <pok>, <nzw>)");
      } else {
        break;
      }
      pos = close + 1;
    }
    return pos;
  }

  // A task marks the kinds of all its wrong options or of none; the correct one has no kind.
  void Judge() {
    const auto count = std::count(correct_.begin(), correct_.end(), true);
    if (count != 1) return;  // the check of "<ca>" itself names what is wrong
    const auto correctAt =
        static_cast<size_t>(std::find(correct_.begin(), correct_.end(), true) - correct_.begin());
    size_t marked = 0;
    std::string unmarked;
    for (size_t i = 0; i < options_; ++i) {
      if (i == correctAt) continue;
      if (kinds_[i] != OptionKind::Unknown) {
        ++marked;
      } else {
        unmarked += (unmarked.empty() ? "" : ", ") + std::to_string(i + 1);
      }
    }
    if (kinds_[correctAt] != OptionKind::Unknown) {
      Problem("odpowiedź właściwa („<ca>”) nie może mieć oznaczenia rodzaju " +
              Quoted(kindMark_[correctAt]));
    } else if (marked > 0 && !unmarked.empty()) {
      Problem("brak oznaczenia rodzaju przy odpowiedzi " + unmarked +
              ": oznacz wszystkie trzy odpowiedzi błędne (<dos>, <pok>, <nzw>) albo żadnej");
    }
    result_.kinds = kinds_;
    result_.kinds[correctAt] = OptionKind::Correct;
  }

  std::string line_;
  KindMarks result_;
  std::array<OptionKind, 4> kinds_ = {};
  std::array<std::string, 4> kindMark_;
  std::array<bool, 4> correct_ = {};
  size_t options_ = 0;
  std::vector<std::pair<size_t, size_t>> cuts_;  // offset and length of each kind mark, in order
};

}  // namespace

KindMarks TakeKindMarks(std::string_view line) { return Marks(line).Take(); }
