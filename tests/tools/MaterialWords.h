#pragma once
// The words of a task as a reader who knows no idioms sees them: the words that carry meaning,
// whether two words share a stem, and the sweeping words that a careless distractor is made of.
// Texts are Windows-1250, as the archive holds them.

#include <string>
#include <utility>
#include <vector>

namespace materialwords {

// Every word of the text, in lower case; a word is a run of letters.
std::vector<std::string> Words(const std::string& text);

// The words of the text that carry meaning: every word but the function words (się, coś, w, na,
// nie...), whose sharing gives nothing away ("mieć coś w małym palcu" / "znać coś doskonale").
std::vector<std::string> ContentWords(const std::string& text);

// Two words share a stem when they have five letters in a row in common (zwodzić / wodzić,
// pokazać / kazać), or when one is the other with an ending changed (dom / domu, ręka / ręki:
// a common beginning of three letters or more that leaves at most one letter of the shorter).
bool ShareAStem(const std::string& a, const std::string& b);

// Every pair of a content word of `a` and one of `b` that share a stem, in the order of `a`'s
// words, then `b`'s.
std::vector<std::pair<std::string, std::string>> SharedStems(const std::string& a,
                                                             const std::string& b);

// The first such pair as "word / word" in UTF-8, or "" when the texts share no stem.
std::string SharedStem(const std::string& a, const std::string& b);

// Whether two words of two answers are one word, perhaps with another ending: the same first
// letters, at least three of them, with at most two letters more on either side (blisko /
// bliskie, tajemnica / tajemnicę). Stricter than ShareAStem, which also joins words of one family
// (powodu / powodzenie), because two answers that share a family word need not say one thing.
bool SameWord(const std::string& a, const std::string& b);

// Whether the text makes a sweeping claim: zawsze, nigdy, żaden, nikt, nic, wszyscy, każdy,
// całkowicie, wcale, ciągle, stale and their forms, or na zawsze, bez końca, bez przerwy, w ogóle.
bool IsAbsolute(const std::string& text);

// A correct answer of one set and one of another that say the same thing as far as their words
// show, by their indices in the two lists, with the words they share (Windows-1250).
struct AnswerPair {
  size_t first = 0;
  size_t second = 0;
  std::vector<std::string> shared;
};

// The pairs of answers, one from each list, that share two content words or more (SameWord,
// sweeping words aside), or that both have at most two content words and share one that is
// either the whole of one of them or a specific word: one found in at most four answers of the
// two lists together (a word in many answers, such as "ogromny" or "działać", says how, not what).
std::vector<AnswerPair> AnswersSayingTheSame(const std::vector<std::string>& first,
                                             const std::vector<std::string>& second);

}  // namespace materialwords
