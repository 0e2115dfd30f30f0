// Parameter lists: the sorted "Props" text and the ordered merge.

#include <gtest/gtest.h>

#include <vector>

#include "base/Cp1250.h"
#include "settings/Parlist.h"

namespace {

std::vector<std::string> Names(const LPAR& list) {
  std::vector<std::string> names;
  for (const PARAM& p : list) names.push_back(p.name);
  return names;
}

TEST(Parlist, TextIsSortedByteWiseAndListStaysSorted) {
  // "Ładny" in Windows-1250; the hex escape must end before the "a".
  const std::string ladny =
      "\xA3"
      "adny";
  LPAR list = {{"b", "2"},
               {"QuendilorovexCkPoziom", "1"},
               {"QuendilorovexEPoziomAktualny", "3"},
               {"QuendilorovexCBSzybkosc", "Wolno"},
               {"QuendilorovexEPoziom", "4"},
               {ladny, "x"},  // a Polish letter sorts after all ASCII
               {"a", "1"}};
  std::string text = "stale";
  ParamsToText(list, text);
  EXPECT_EQ(text,
            "QuendilorovexCBSzybkosc=Wolno; QuendilorovexCkPoziom=1; QuendilorovexEPoziom=4; "
            "QuendilorovexEPoziomAktualny=3; a=1; b=2; \xA3"
            "adny=x; ");
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"QuendilorovexCBSzybkosc", "QuendilorovexCkPoziom",
                                      "QuendilorovexEPoziom", "QuendilorovexEPoziomAktualny", "a",
                                      "b", ladny}));
  EXPECT_EQ(list.size(), 7u);
}

TEST(Parlist, EmptyListAndUnescapedValues) {
  LPAR empty;
  std::string text = "stale";
  ParamsToText(empty, text);
  EXPECT_EQ(text, "");

  LPAR odd = {{"x", "a=b; c"}, {"y", " padded "}, {"z", ""}};
  ParamsToText(odd, text);
  EXPECT_EQ(text, "x=a=b; c; y= padded ; z=; ");
}

TEST(Parlist, MergeWalksBothListsWhetherOrNotOrdered) {
  const struct {
    const char* name;
    LPAR first;
    LPAR second;
    std::vector<std::string> expected;
  } cases[] = {
      {"both ordered",
       {{"a", ""}, {"c", ""}, {"e", ""}},
       {{"b", ""}, {"d", ""}, {"f", ""}},
       {"a", "b", "c", "d", "e", "f"}},
      {"into an empty list", {}, {{"b", ""}, {"a", ""}}, {"b", "a"}},
      {"nothing to merge", {{"b", ""}, {"a", ""}}, {}, {"b", "a"}},
      // Unordered input: "a" goes before "m", then "z" is not less than "m" or "b", so it
      // waits, and "c" follows at the end with it.
      {"unordered",
       {{"m", ""}, {"b", ""}},
       {{"a", ""}, {"z", ""}, {"c", ""}},
       {"a", "m", "b", "z", "c"}},
      // For equal names the value decides, and an equal entry of the first list stays first.
      {"equal names", {{"n", "2"}, {"n", "5"}}, {{"n", "1"}, {"n", "5"}}, {"n1", "n2", "n5", "n5"}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    MergeParams(c.first, c.second);
    std::vector<std::string> got;
    for (const PARAM& p : c.first) got.push_back(p.value.empty() ? p.name : p.name + p.value);
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(c.second.empty());
  }
}

TEST(Parlist, EqualNamedEntriesOfTheSecondListGoBehind) {
  // The two entries are equal; the one of the first list must stay in front.
  LPAR first = {{"n", "5"}};
  LPAR second = {{"n", "5"}};
  const PARAM* firstEntry = &first.front();
  MergeParams(first, second);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(&first.front(), firstEntry);
}

TEST(Parlist, ByteWiseOrder) {
  EXPECT_LT(CompareBytes("B", "a"), 0);
  EXPECT_LT(CompareBytes("abc", "abcd"), 0);
  EXPECT_EQ(CompareBytes("abc", "abc"), 0);
  EXPECT_GT(CompareBytes("\x9C", "z"), 0);
  EXPECT_TRUE(ParamLess({"a", "1"}, {"a", "2"}));
  EXPECT_FALSE(ParamLess({"a", "2"}, {"a", "2"}));
}

}  // namespace
