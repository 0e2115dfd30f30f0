// The words a reader who knows no idioms goes by: content words and stems, sweeping words, and
// the answers of two sets that say the same thing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MaterialWords.h"
#include "base/Cp1250.h"

namespace {

using materialwords::AnswersSayingTheSame;
using materialwords::IsAbsolute;
using materialwords::SharedStem;

TEST(AnswerGivesNothingAway, SharedWordsAndStemsAreFoundAndFunctionWordsIgnored) {
  const struct {
    const char* expression;
    const char* answer;
    bool shared;
  } rows[] = {
      {"kupować kota w worku", "kupować coś bez sprawdzenia", true},  // the same word
      {"wodzić kogoś za nos", "zwodzić kogoś obietnicami", true},     // a run of five letters
      {"pokazać komuś drzwi", "kazać komuś wyjść", true},
      {"Gość w dom, Bóg w dom", "Gościa trzeba przyjąć w domu", true},  // endings changed
      {"Do trzech razy sztuka", "Spróbuj jeszcze raz", true},
      {"mieć coś w małym palcu", "znać coś doskonale", false},  // only function words shared
      {"drzeć z kimś koty", "kłócić się z kimś", false},
      {"kot w worku", "kosz na śmieci", false},  // two letters in common are not a stem
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.expression) + " | " + row.answer);
    EXPECT_EQ(row.shared,
              !SharedStem(Utf8ToCp1250(row.expression), Utf8ToCp1250(row.answer)).empty());
  }
}

TEST(SweepingWords, AreFoundInAnyFormAndCaseAndAsPhrases) {
  const struct {
    const char* text;
    bool absolute;
  } rows[] = {
      {"Nigdy nie czytać", true},
      {"Żadnego wyjścia", true},
      {"zostać na zawsze", true},
      {"pracować bez przerwy", true},
      {"nie mieć w ogóle czasu", true},
      {"czekać bez końca", true},
      {"ciągle się kłócić", true},
      {"zawsze", true},
      {"ogół ludzi", false},
      {"zawszony kot", false},
      {"na zawołanie", false},
      {"bez końcówki", false},
      {"końca nie widać, bez tego", false},
      {"", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.absolute, IsAbsolute(Utf8ToCp1250(row.text))) << row.text;
  }
}

// Pairs that say the same thing are found among others that share only a frequent word or a word
// of one family.
TEST(AnswersOfTwoSets, SayingTheSameThingAreFlaggedAndOthersNot) {
  const std::vector<const char*> first = {
      "leniuchować",                          // 0
      "wprawić kogoś w zmieszanie",           // 1
      "Nie ciesz się przedwcześnie",          // 2
      "ogromny głód",                         // 3
      "życzyć powodzenia",                    // 4
      "Drobne oszczędności rosną w majątek",  // 5
      "bardzo blisko",                        // 6
  };
  const std::vector<const char*> second = {
      "leniuchować",                     // 0: the same answer
      "wprawić kogoś w zakłopotanie",    // 1: the same light verb, a synonym beside it
      "Nie ciesz się przed czasem",      // 2
      "ogromny tłum",                    // 3: "ogromny" stands in many answers
      "ogromna różnica",                 // 4
      "z ogromnym zainteresowaniem",     // 5
      "ogromnie się zdziwić",            // 6
      "czepiać się bez powodu",          // 7: one family, another word
      "Drobne oszczędności się sumują",  // 8: two words shared by long answers
      "mieć coś blisko",                 // 9: the whole of one answer
      "zawsze blisko domu",              // 10
      "kupić coś bez sprawdzenia",       // 11: nothing shared
  };
  std::vector<std::string> left;
  std::vector<std::string> right;
  left.reserve(std::size(first));
  right.reserve(std::size(second));
  for (const char* answer : first) left.push_back(Utf8ToCp1250(answer));
  for (const char* answer : second) right.push_back(Utf8ToCp1250(answer));
  std::vector<std::pair<size_t, size_t>> found;
  for (const auto& pair : AnswersSayingTheSame(left, right))
    found.emplace_back(pair.first, pair.second);
  EXPECT_EQ(found, (std::vector<std::pair<size_t, size_t>>{
                       {0, 0}, {1, 1}, {2, 2}, {5, 8}, {6, 9}, {6, 10}}));
}

}  // namespace
