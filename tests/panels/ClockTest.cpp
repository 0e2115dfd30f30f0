// The clock: the step a fraction selects, the picture each piece shows at a step, the pieces'
// rectangles, and loading only what changed from the bar's archive.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "../../tools/picgen/ClockNames.h"
#include "PanelsTestSupport.h"
#include "material/Resdatfile.h"
#include "panels/Clock.h"
#include "ui/Image.h"

namespace {

// Tests a clock drawn as eight picture pieces, from the plain arithmetic up to loading from an
// archive. A fraction selects a step from 0 to 60, step and piece give a picture name, and a piece
// is loaded only when that name differs from the one recorded for it. The first tests use an
// archive path that does not exist, so steps, names and layout are checked without pictures. Later
// ones use the shipped archive, then a small one written with deliberate gaps.
TEST(ClockTest, FractionSelectsOneOfSixtyOneSteps) {
  const struct {
    // The steps follow 60 times x rounded to the nearest whole: 0.9919 gives 59.51 and so 60, 0.99
    // gives 59.4 and so 59. The stored fraction is x limited to 0..1, not the rounded step, and
    // NaN counts as 0.
    float x;
    int step;
    float stored;
  } cases[] = {
      {1.0f, 60, 1.0f}, {0.9919f, 60, 0.9919f}, {0.99f, 59, 0.99f},
      {0.5f, 30, 0.5f}, {0.009f, 1, 0.009f},    {0.008f, 0, 0.008f},
      {1.7f, 60, 1.0f}, {-0.2f, 0, 0.0f},       {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},
      {0.0f, 0, 0.0f},
  };
  RESDATFILE none("/nonexistent/archive.dat");
  CClock clock(nullptr, none);
  for (const auto& c : cases) {
    EXPECT_EQ(c.step, CClock::StepFor(c.x)) << c.x;
    clock.SetFraction(c.x);
    EXPECT_EQ(c.step, clock.Step()) << c.x;
    EXPECT_EQ(c.stored, clock.Fraction()) << c.x;
  }
}

TEST(ClockTest, PictureNamesOfSampleSteps) {
  // HH of pieces 0..7.
  const struct {
    int step;
    // The codes are hexadecimal, 3C being 60. A piece's code need not be the current step: at step
    // 52 piece 5 has 34, which is 52, but piece 7 has 33, which is 51, and piece 4 still has the
    // 10 it had at step 20.
    const char* codes[8];
  } rows[] = {
      {0, {"00", "00", "00", "00", "00", "00", "00", "00"}},
      {20, {"00", "00", "00", "00", "10", "00", "14", "00"}},
      {52, {"00", "00", "00", "00", "10", "34", "1F", "33"}},
      {60, {"3C", "00", "00", "00", "3C", "3C", "3C", "3C"}},
  };
  for (const auto& row : rows) {
    for (int p = 0; p < 8; ++p) {
      const std::string expected =
          std::string("std\\clock_") + char('0' + p) + "_" + row.codes[p] + ".bmp";
      EXPECT_EQ(expected, CClock::PictureName(row.step, p)) << row.step << " piece " << p;
    }
  }
}

TEST(ClockTest, NamesMatchThePicturesThatWereDrawnAndNumberEighty) {
  std::set<std::string> distinct;
  for (int step = 0; step < CClock::kSteps; ++step) {
    for (int p = 0; p < CClock::kPieces; ++p) {
      const std::string name = CClock::PictureName(step, p);
      // The expected name comes from the picture generator's own functions, so the clock cannot
      // drift away from the files that are drawn for it.
      EXPECT_EQ(ClockPictureName(p, ClockPictureCode(p, step)), name);
      distinct.insert(name);
    }
  }
  // Many steps share a picture, and the set folds those repeats together.
  EXPECT_EQ(80u, distinct.size());
}

TEST(ClockTest, SideLaysThePiecesOut) {
  RESDATFILE none("/nonexistent/archive.dat");
  CClock clock(nullptr, none);
  clock.SetSide(88);
  EXPECT_EQ(88, clock.Width());
  EXPECT_EQ(88, clock.Height());
  // Left, top, right, bottom. Neighbours share their edges at 14, 44 and 73, so the pieces cover
  // the square without gap or overlap. The inner 59 pixels are odd, hence quarters of 30 and 29.
  const TRect expected[8] = {
      {0, 0, 88, 14},   {0, 73, 88, 88},  {0, 14, 14, 73},  {73, 14, 88, 73},
      {14, 14, 44, 44}, {44, 14, 73, 44}, {14, 44, 44, 73}, {44, 44, 73, 73},
  };
  for (int p = 0; p < 8; ++p) EXPECT_EQ(expected[p], clock.Piece(p)->BoundsRect()) << p;
}

class ShippedClockTest : public ::testing::Test {
 protected:
  RESDATFILE archive{panels_test::ShippedArchive()};
};

TEST_F(ShippedClockTest, StartsFullWithEveryPieceLoaded) {
  ASSERT_EQ(0, archive.status);
  CClock clock(nullptr, archive);
  // SetFraction has not been called: a new clock is full and loads its pictures at once.
  EXPECT_EQ(60, clock.Step());
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(CClock::PictureName(60, p), clock.LoadedName(p));
    EXPECT_FALSE(clock.Piece(p)->Picture()->Bitmap()->Empty()) << p;
    EXPECT_TRUE(clock.Piece(p)->Stretch());
  }
}

TEST_F(ShippedClockTest, LoadsOnlyPiecesWhoseNameChanged) {
  ASSERT_EQ(0, archive.status);
  CClock clock(nullptr, archive);
  clock.SetFraction(0.70f);
  ASSERT_EQ(42, clock.Step());
  // Mark every piece's picture; a piece that is loaded again loses its mark.
  constexpr uint32_t kMark = 0xFF010203u;
  // Loading replaces the bitmap's pixels, so a mark that survives proves that the piece was left
  // alone.
  auto mark = [&](int p) { clock.Piece(p)->Picture()->Bitmap()->Pixels().At(0, 0) = kMark; };
  auto marked = [&](int p) {
    return clock.Piece(p)->Picture()->Bitmap()->Pixels().At(0, 0) == kMark;
  };
  for (int p = 0; p < 8; ++p) mark(p);
  // 60 times 0.705 is 42.3, still step 42, so no name changes and nothing may be loaded.
  clock.SetFraction(0.705f);
  ASSERT_EQ(42, clock.Step());
  for (int p = 0; p < 8; ++p) EXPECT_TRUE(marked(p)) << "piece " << p << " was loaded again";
  // Step 41 changes only the lower right quarter.
  clock.SetFraction(41.0f / 60.0f);
  ASSERT_EQ(41, clock.Step());
  for (int p = 0; p < 8; ++p) EXPECT_EQ(p != 7, marked(p)) << p;
  EXPECT_EQ("std\\clock_7_29.bmp", clock.LoadedName(7));
}

TEST(ClockArchiveTest, MissingPictureIsLookedUpAgainAndBadOneCountsAsShown) {
  const std::string path = ::testing::TempDir() + "clock_partial.dat";
  std::vector<std::pair<std::string, std::string>> entries;
  for (int p = 0; p < 8; ++p) {
    // Piece 5's full-clock picture is missing; piece 6's is not a bitmap.
    const std::string name = CClock::PictureName(60, p);
    if (p == 5) continue;
    // Piece 6 has an entry under the right name whose content cannot be read as a bitmap, unlike
    // piece 5, which has no entry at all.
    entries.push_back(
        {name, p == 6 ? std::string("not a bitmap") : panels_test::SolidBmp(4, 4, 200, 0, 0)});
  }
  entries.push_back({CClock::PictureName(59, 5), panels_test::SolidBmp(4, 4, 0, 200, 0)});
  panels_test::WriteArchive(path, entries);
  RESDATFILE archive(path);
  ASSERT_EQ(0, archive.status);
  CClock clock(nullptr, archive);
  // A missing picture leaves the recorded name empty, so the next change looks it up again. An
  // unreadable one is recorded although its bitmap stays empty, so it is not tried again while the
  // name stays the same.
  EXPECT_EQ("", clock.LoadedName(5));
  EXPECT_TRUE(clock.Piece(5)->Picture()->Bitmap()->Empty());
  EXPECT_EQ(CClock::PictureName(60, 6), clock.LoadedName(6));
  EXPECT_TRUE(clock.Piece(6)->Picture()->Bitmap()->Empty());
  EXPECT_FALSE(clock.Piece(0)->Picture()->Bitmap()->Empty());
  // Step 59 finds piece 5's picture; piece 0 falls back to "00", which is missing, so it keeps
  // the full-clock picture it shows.
  clock.SetFraction(0.99f);
  EXPECT_EQ(CClock::PictureName(59, 5), clock.LoadedName(5));
  EXPECT_FALSE(clock.Piece(5)->Picture()->Bitmap()->Empty());
  EXPECT_EQ(CClock::PictureName(60, 0), clock.LoadedName(0));
  EXPECT_FALSE(clock.Piece(0)->Picture()->Bitmap()->Empty());
  std::remove(path.c_str());
}

TEST(ClockArchiveTest, PiecesGoWithTheClockOrWithTheOwner) {
  RESDATFILE none("/nonexistent/archive.dat");
  {
    TComponent owner(nullptr);
    auto* clock = new CClock(&owner, none);
    // The pieces belong to the owner, not to the clock, so deleting the clock has to remove them
    // from the owner as well.
    ASSERT_EQ(9, owner.ComponentCount());  // the clock and its eight pieces
    delete clock;
    EXPECT_EQ(0, owner.ComponentCount());
  }
  // The owner frees the pieces before the clock (last created first); the clock must not
  // free them again.
  auto* owner = new TComponent(nullptr);
  auto* clock = new CClock(owner, none);
  int destroyed = 0;
  // Counts the clock's own destruction, which must happen exactly once when the owner goes.
  clock->OnDestroy = [&](TObject*) { ++destroyed; };
  delete owner;
  EXPECT_EQ(1, destroyed);
}

}  // namespace
