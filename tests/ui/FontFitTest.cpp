// The search for the first font size at which a text stops fitting: the size a walk from the
// smallest size finds, from a few measurements, for widths that grow with the size but for
// the one-pixel dips hinting makes near the bound.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "ui/FontFit.h"

namespace {

// A text's width at each size (index 0 unused), and the box it must stay narrower than.
struct Widths {
  std::vector<int> at;
  int Largest() const { return at.back(); }
};

// What the layouts did before: every size from `from` up, until one does not fit.
int Walk(const Widths& w, int bound, int from, int limit) {
  int size = from;
  while (size < limit && w.at[size] < bound) ++size;
  return size;
}

struct Search {
  int found = 0;
  int measured = 0;
  bool repeated = false;  // a size measured twice
};

Search Find(const Widths& w, int bound, int from, int limit) {
  Search s;
  std::set<int> seen;
  s.found = fonts::FirstSizeNotFitting(from, limit, [&](int size) {
    ++s.measured;
    s.repeated = s.repeated || !seen.insert(size).second;
    return fonts::FitProbe{w.at[size]<bound, bound> 0 ? static_cast<double>(w.at[size]) / bound
                                                      : 1e300};
  });
  return s;
}

// Widths that grow by `step` pixels a size from `offset`, with dips cut in: {size, pixels
// less}.
Widths Grown(int sizes, int step, int offset = 0, const std::map<int, int>& dips = {}) {
  Widths w;
  w.at.resize(sizes + 1);
  for (int size = 1; size <= sizes; ++size) {
    auto dip = dips.find(size);
    w.at[size] = size * step + offset - (dip != dips.end() ? dip->second : 0);
  }
  return w;
}

// Every bound from nothing to past the widest size, against the walk.
void ExpectSameAsWalk(const Widths& w, int from, int limit) {
  for (int bound = 0; bound <= w.Largest() + 2; ++bound) {
    const Search s = Find(w, bound, from, limit);
    ASSERT_EQ(s.found, Walk(w, bound, from, limit)) << "bound " << bound;
    ASSERT_FALSE(s.repeated) << "bound " << bound;
  }
}

TEST(FontFit, FindsTheSizeTheWalkStopsAtForEveryBound) {
  struct Case {
    const char* what;
    Widths widths;
    int from;
    int limit;
  };
  const std::vector<Case> cases = {
      {"widths in proportion to the size", Grown(200, 7), 1, 200},
      {"a size a pixel narrower than the one below it", Grown(200, 3, 0, {{40, 4}, {41, 2}}), 1,
       200},
      // At the bound of size 64's width the guesses close in on 66 and 67: the walk stops two
      // sizes below them.
      {"a size too wide with the next two fitting", Grown(200, 6, 11, {{65, 7}, {66, 13}}), 1, 200},
      {"widths that do not grow at the small sizes", Grown(200, 5, 0, {{2, 5}, {3, 10}, {4, 15}}),
       1, 200},
      {"a walk that starts higher", Grown(200, 4), 25, 200},
      {"a limit below the first guess", Grown(10, 9), 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameAsWalk(c.widths, c.from, c.limit);
  }
}

// Hinting moves every width by up to a pixel either way: the search still agrees with the
// walk at every bound, without measuring a size twice.
TEST(FontFit, AgreesWithTheWalkOverWidthsJitteredByAPixel) {
  std::mt19937 random(30);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int step = 1 + static_cast<int>(random() % 12);
    Widths w = Grown(300, step);
    for (int size = 1; size <= 300; ++size) w.at[size] += static_cast<int>(random() % 3) - 1;
    ExpectSameAsWalk(w, 1, 300);
  }
}

TEST(FontFit, MeasuresAFewSizesWhereTheWalkMeasuresHundreds) {
  const Widths w = Grown(1000, 3, 0, {{500, 2}});
  for (int bound : {150, 900, 1500, 2900}) {
    const Search s = Find(w, bound, 1, 1000);
    EXPECT_EQ(s.found, Walk(w, bound, 1, 1000)) << bound;
    EXPECT_LE(s.measured, 8) << bound;
  }
}

TEST(FontFit, EdgesOfTheRange) {
  // Nothing to measure: a limit at or below the start is the answer.
  EXPECT_EQ(fonts::FirstSizeNotFitting(5, 5, [](int) { return fonts::FitProbe{true, 0.0}; }), 5);
  EXPECT_EQ(fonts::FirstSizeNotFitting(5, 3, [](int) { return fonts::FitProbe{true, 0.0}; }), 5);
  // A text that measures nothing fits everywhere (an engine without fonts): the limit, found
  // without measuring every size on the way.
  int measured = 0;
  EXPECT_EQ(fonts::FirstSizeNotFitting(1, 1000,
                                       [&](int) {
                                         ++measured;
                                         return fonts::FitProbe{true, 0.0};
                                       }),
            1000);
  EXPECT_LE(measured, 16);
  // A box of nothing fits no size: the first one.
  EXPECT_EQ(fonts::FirstSizeNotFitting(1, 1000,
                                       [](int) {
                                         return fonts::FitProbe{false, 1e300};
                                       }),
            1);
}

}  // namespace
