// Checks the archive the build puts beside the host program: every entry the exercise asks
// for is there, in the form its player or decoder needs. The material text in it (and in the
// second archive) is checked by ShippedMaterialTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/picgen/ClockNames.h"
#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "ui/Graphics.h"

namespace {

uint32_t Le(const std::vector<char>& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

class ShippedArchiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    archive_ = new RESDATFILE(std::string(TEST_OUT_DIR) + "/yvk_Quendilorovex.dat");
  }
  static void TearDownTestSuite() {
    delete archive_;
    archive_ = nullptr;
  }
  // The entry's bytes; fails the test when the entry is missing.
  static std::vector<char> Entry(const std::string& name) {
    const int index = archive_->FindEntry(name);
    EXPECT_GE(index, 0) << Cp1250ToUtf8(name) << " is not in the archive";
    if (index < 0) return {};
    std::vector<char> bytes(static_cast<size_t>(archive_->AvailableBytes(index)));
    archive_->ReadEntry(index, bytes.data());
    return bytes;
  }
  static RESDATFILE* archive_;
};
RESDATFILE* ShippedArchiveTest::archive_ = nullptr;

TEST_F(ShippedArchiveTest, HoldsExactlyTheEntriesTheExerciseAsksFor) {
  ASSERT_EQ(0, archive_->status);
  std::set<std::string> wanted = {"yvk_quendilorovex.txt", "yvk_quendilorovex_kinds.txt",
                                  LowerCase("std\\_głośnik.bmp"_w)};
  for (const char* sound :
       {"Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu.wav",
        "Proszę wybrać właściwe wyrażenie.wav", "_ping_dobrze.wav", "_ping_zle.wav",
        "minął czas.wav", "proszę poprawić.wav", "prawidłowe wykonanie.wav"}) {
    wanted.insert(LowerCase(Utf8ToCp1250(sound)));
  }
  std::set<std::string> clock;
  for (int step = 0; step < kClockSteps; ++step) {
    for (int piece = 0; piece < kClockPieces; ++piece) {
      clock.insert(LowerCase(ClockPictureName(piece, ClockPictureCode(piece, step))));
    }
  }
  EXPECT_EQ(80u, clock.size());
  wanted.insert(clock.begin(), clock.end());

  std::set<std::string> stored;
  for (const FILEENTRY& entry : archive_->entries) stored.insert(entry.name);
  EXPECT_EQ(wanted, stored);
  EXPECT_EQ(wanted.size(), archive_->entries.size()) << "no name twice";
}

TEST(ClockPictureNames, FollowTheClocksRule) {
  // Rows of the clock's naming rule: step -> the eight pieces' picture codes.
  const struct {
    int step;
    int codes[kClockPieces];
  } rows[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {20, {0, 0, 0, 0, 0x10, 0, 0x14, 0}},
      {52, {0, 0, 0, 0, 0x10, 0x34, 0x1F, 0x33}},
      {60, {0x3C, 0, 0, 0, 0x3C, 0x3C, 0x3C, 0x3C}},
      {50, {0, 0, 0, 0, 0x10, 0x32, 0x1F, 0x31}},
      {16, {0, 0, 0, 0, 0x10, 0, 0x10, 0}},
  };
  for (const auto& row : rows) {
    for (int piece = 0; piece < kClockPieces; ++piece) {
      EXPECT_EQ(row.codes[piece], ClockPictureCode(piece, row.step))
          << "step " << row.step << " piece " << piece;
    }
  }
  EXPECT_EQ("std\\clock_0_00.bmp", ClockPictureName(0, 0));
  EXPECT_EQ("std\\clock_7_3C.bmp", ClockPictureName(7, 60));
}

TEST_F(ShippedArchiveTest, PicturesAre24BitBitmapsCutAlongThePieces) {
  auto checkBitmap = [](const std::vector<char>& bytes, int width, int height) {
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    EXPECT_EQ(24u, Le(bytes, 28, 2)) << "bits per pixel";
    EXPECT_EQ(static_cast<uint32_t>(width), Le(bytes, 18, 4));
    EXPECT_EQ(static_cast<uint32_t>(height), Le(bytes, 22, 4));
    TBitmap bitmap;
    bitmap.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(width, bitmap.Width());
    EXPECT_EQ(height, bitmap.Height());
  };
  {
    SCOPED_TRACE("loudspeaker");
    const std::vector<char> speaker = Entry("std\\_głośnik.bmp"_w);
    ASSERT_FALSE(speaker.empty());
    const auto side = static_cast<int>(Le(speaker, 18, 4));
    checkBitmap(speaker, side, side);
  }
  for (const FILEENTRY& entry : archive_->entries) {
    if (entry.name.rfind("std\\clock_", 0) != 0) continue;
    SCOPED_TRACE(entry.name);
    const PieceRect& rect = kClockPieceRects[entry.name[10] - '0'];
    checkBitmap(Entry(entry.name), rect.right - rect.left, rect.bottom - rect.top);
  }

  // The upper right quarter is empty (white face) with little time left and filled with the
  // coloured sector when all time is left: a point inside the dial tells them apart.
  auto pixel = [&](const std::string& name) {
    const std::vector<char> bytes = Entry(name);
    TBitmap bitmap;
    bitmap.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return bitmap.Pixels().At(20, bitmap.Height() - 20) & 0xFFFFFFu;
  };
  EXPECT_EQ(0xFFFFFFu, pixel("std\\clock_5_00.bmp"));
  EXPECT_NE(0xFFFFFFu, pixel("std\\clock_5_3C.bmp"));
}

TEST_F(ShippedArchiveTest, SoundsArePcmWavesOfSensibleLength) {
  for (const FILEENTRY& entry : archive_->entries) {
    if (entry.name.size() < 4 || entry.name.substr(entry.name.size() - 4) != ".wav") continue;
    SCOPED_TRACE(Cp1250ToUtf8(entry.name));
    const std::vector<char> bytes = Entry(entry.name);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ("RIFF", std::string(bytes.data(), 4));
    EXPECT_EQ("WAVE", std::string(bytes.data() + 8, 4));
    EXPECT_EQ(1u, Le(bytes, 20, 2)) << "PCM";
    EXPECT_EQ(1u, Le(bytes, 22, 2)) << "mono";
    EXPECT_EQ(22050u, Le(bytes, 24, 4));
    EXPECT_EQ(16u, Le(bytes, 34, 2));
    ASSERT_EQ("data", std::string(bytes.data() + 36, 4));
    const double seconds = Le(bytes, 40, 4) / 2.0 / 22050;
    // Signals are short; the longest spoken instruction must end within the six seconds of
    // the instruction screen.
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 5.5);
  }
}

}  // namespace
