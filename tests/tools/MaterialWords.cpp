#include "MaterialWords.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "base/Cp1250.h"

namespace materialwords {

namespace {

std::set<std::string> WordSet(const char* utf8) {
  std::set<std::string> result;
  std::istringstream list(Utf8ToCp1250(utf8));
  for (std::string word; list >> word;) result.insert(word);
  return result;
}

const std::set<std::string>& StopWords() {
  static const std::set<std::string> words = WordSet(
      "a aby albo ale ani aż bez bo by być był była było choć co coś czy czego czegoś czemu "
      "czymś do dla gdy gdzie go i ich im jak jaki jakiś jako je jego jej jest jeszcze jeśli "
      "już ja ją kiedy kto ktoś kogo kogoś komu komuś kim kimś które który która lub ma mają "
      "mi mieć mnie mu my na nad nam nas nawet nic nie niż nim o od oraz po pod przed przez "
      "przy się sam sama samo siebie sobie sobą są ta tak tam te tego tej temu ten to tu tym u "
      "w we wiele więcej z za ze że żeby swój swoje swoja swojego swoim swoją swego swe czyjś "
      "czyjaś czyjeś czyjegoś czyjąś czyimś czyichś ty tobie ci cię on ona ono oni one bardzo");
  return words;
}

const std::set<std::string>& AbsoluteWords() {
  static const std::set<std::string> words = WordSet(
      "zawsze nigdy żaden żadna żadne żadnego żadnej żadnym żadnych żadnemu nikt nikogo nikomu "
      "nikim nic niczego niczym niczemu wszyscy wszystkich wszystko wszystkie wszystkim "
      "wszystkiego wszystkimi każdy każda każde każdego każdej każdemu każdym każdą całkowicie "
      "zupełnie wcale ogóle ciągle bezustannie stale nieustannie");
  return words;
}

bool IsLetter(unsigned char byte) { return Cp1250ToLower(byte) != Cp1250ToUpper(byte); }

size_t CommonPrefix(const std::string& a, const std::string& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

size_t LongestCommonRun(const std::string& a, const std::string& b) {
  size_t best = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) {
      size_t n = 0;
      while (i + n < a.size() && j + n < b.size() && a[i + n] == b[j + n]) ++n;
      best = std::max(best, n);
    }
  }
  return best;
}

}  // namespace

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    if (IsLetter(byte)) {
      word += static_cast<char>(Cp1250ToLower(byte));
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  return words;
}

std::vector<std::string> ContentWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  std::erase_if(words, [](const std::string& word) { return StopWords().count(word) != 0; });
  return words;
}

bool ShareAStem(const std::string& a, const std::string& b) {
  if (a == b || LongestCommonRun(a, b) >= 5) return true;
  const size_t prefix = CommonPrefix(a, b);
  return prefix >= 3 && prefix + 1 >= std::min(a.size(), b.size());
}

bool SameWord(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const size_t prefix = CommonPrefix(a, b);
  return prefix >= 3 && prefix + 2 >= std::max(a.size(), b.size());
}

std::vector<std::pair<std::string, std::string>> SharedStems(const std::string& a,
                                                             const std::string& b) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::vector<std::string> right = ContentWords(b);
  for (const std::string& x : ContentWords(a)) {
    for (const std::string& y : right) {
      if (ShareAStem(x, y)) pairs.emplace_back(x, y);
    }
  }
  return pairs;
}

std::string SharedStem(const std::string& a, const std::string& b) {
  const auto pairs = SharedStems(a, b);
  if (pairs.empty()) return "";
  return Cp1250ToUtf8(pairs.front().first + " / " + pairs.front().second);
}

bool IsAbsolute(const std::string& text) {
  const std::vector<std::string> words = Words(text);
  static const std::vector<std::pair<std::string, std::string>> kPhrases = {
      {"na", "zawsze"},
      {"bez", Utf8ToCp1250("końca")},
      {"bez", "przerwy"},
      {"w", Utf8ToCp1250("ogóle")}};
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    for (const auto& [first, second] : kPhrases) {
      if (words[i] == first && words[i + 1] == second) return true;
    }
  }
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& word) { return AbsoluteWords().count(word) != 0; });
}

std::vector<AnswerPair> AnswersSayingTheSame(const std::vector<std::string>& first,
                                             const std::vector<std::string>& second) {
  constexpr size_t kSpecific = 4;  // answers a word may stand in and still tell what they say
  const auto words = [](const std::string& answer) {
    std::vector<std::string> result = ContentWords(answer);
    std::erase_if(result, [](const std::string& word) { return AbsoluteWords().count(word) != 0; });
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
  };
  std::vector<std::vector<std::string>> left;
  std::vector<std::vector<std::string>> right;
  left.reserve(first.size());
  right.reserve(second.size());
  for (const std::string& answer : first) left.push_back(words(answer));
  for (const std::string& answer : second) right.push_back(words(answer));
  const auto standsIn = [&](const std::string& word) {
    size_t count = 0;
    for (const auto* list : {&left, &right}) {
      for (const std::vector<std::string>& answer : *list) {
        count += std::any_of(answer.begin(), answer.end(),
                             [&](const std::string& other) { return SameWord(word, other); })
                     ? 1
                     : 0;
      }
    }
    return count;
  };
  // Of `a`'s words, those that `b` has too.
  const auto common = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> result;
    for (const std::string& word : a) {
      if (std::any_of(b.begin(), b.end(),
                      [&](const std::string& other) { return SameWord(word, other); })) {
        result.push_back(word);
      }
    }
    return result;
  };
  std::vector<AnswerPair> pairs;
  for (size_t i = 0; i < left.size(); ++i) {
    for (size_t j = 0; j < right.size(); ++j) {
      const std::vector<std::string> shared = common(left[i], right[j]);
      const std::vector<std::string> sharedBack = common(right[j], left[i]);
      const size_t shares = std::min(shared.size(), sharedBack.size());
      if (shares == 0) continue;
      bool same = shares >= 2;
      if (!same && left[i].size() <= 2 && right[j].size() <= 2) {
        same = shared.size() == left[i].size() || sharedBack.size() == right[j].size() ||
               std::any_of(shared.begin(), shared.end(),
                           [&](const std::string& word) { return standsIn(word) <= kSpecific; });
      }
      if (same) pairs.push_back({i, j, shared});
    }
  }
  return pairs;
}

}  // namespace materialwords
