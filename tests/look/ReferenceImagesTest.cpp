// Reference images of four screens at 1024 x 768: a four-options task, a four-pairs task, the
// pause summary and the settings panel. Each screen is compared with its picture in
// tests/look/reference/ with a small tolerance, since anti-aliased text may come out a shade
// different with another version of the fonts. The material is a small text of this test in
// an archive of its own (the shipped pictures and sounds, another material text), and the
// clock and the random seed are the test kit's fixed ones, so the pictures do not change when
// the shipped material does. The pixel probes of the other tests stay: they say what is wrong,
// these pictures catch what nobody thought to probe.
//
// After a deliberate change of the look, refresh the pictures and look at them before
// committing:
//   ANALOGIE_UPDATE_REFERENCE=1 build/bin/look_tests
// A failing comparison writes what was painted to build/bin/look-actual/ beside the reference.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "../e2e/TrainingFixture.h"
#include "ArchiveFolder.h"

namespace {

namespace fs = std::filesystem;
namespace ts = training_state;

// Two levels of four tasks: the first level for the four-options category, the same material
// again as the first level of the four-pairs category.
constexpr const char* kMaterial =
    "POZIOM 1\n"
    "1. złapać oddech - <ca>odpocząć chwilę; zgubić klucze; kupić chleb; pomalować płot;\n"
    "2. ruszyć głową - zjeść obiad; <ca>dobrze pomyśleć; zamknąć okno; pójść spać;\n"
    "3. stanąć na nogi - przewrócić się; pisać list; <ca>odzyskać siły; zgasić światło;\n"
    "4. trzymać język za zębami - śpiewać głośno; czytać gazetę; myć naczynia; <ca>zachować "
    "tajemnicę;\n"
    "POZIOM 2\n"
    "1. dać słowo - <ca>obiecać; pożyczyć książkę; zgubić parasol; otworzyć drzwi;\n"
    "2. wziąć nogi za pas - usiąść wygodnie; <ca>szybko uciec; zawiązać buty; kupić spodnie;\n"
    "3. mieć złote ręce - nosić pierścionki; malować paznokcie; <ca>umieć wszystko zrobić; "
    "liczyć pieniądze;\n"
    "4. bujać w obłokach - latać samolotem; kołysać dziecko; oglądać niebo; <ca>marzyć na "
    "jawie;\n";

// A pixel matches when no channel differs by more than this, which absorbs the shades of
// anti-aliased glyph edges; a picture matches when at most kMaxOffPixels pixels do not. A word
// changed or gone, or a frame a pixel wider, is well beyond that.
constexpr int kChannelTolerance = 32;
constexpr int kMaxOffPixels = 40;

// The archive of the test's own material.
class FixedArchive : public look::ArchiveFolder {
 public:
  FixedArchive() : ArchiveFolder(kMaterial) {}
};

// How far a frame is from a picture: the pixels off by more than the tolerance, or -1 when the
// picture could not be read or has another size.
int OffPixels(const platform::Frame& frame, const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return -1;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (picture == nullptr) return -1;
  int off = -1;
  if (picture->w == frame.width && picture->h == frame.height) {
    off = 0;
    for (int y = 0; y < frame.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(y) * picture->pitch);
      for (int x = 0; x < frame.width; ++x) {
        const uint32_t a = row[x];
        const uint32_t b = frame.At(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const int d =
              static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
          if (d > kChannelTolerance || d < -kChannelTolerance) {
            ++off;
            break;
          }
        }
      }
    }
  }
  SDL_FreeSurface(picture);
  return off;
}

class ReferenceImages : private FixedArchive, public e2e::TrainingFixture {
 protected:
  // Compares the screen as it is now with tests/look/reference/<name>.png, or writes the
  // picture there when refreshing.
  void ExpectScreen(const std::string& name) {
    if (Application->NeedsPaint()) Application->PaintScreen();
    const platform::Frame& frame = kit.Backend().LastFrame();
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    const std::string reference =
        std::string(TEST_SOURCE_DIR) + "/tests/look/reference/" + name + ".png";
    const char* refresh = std::getenv("ANALOGIE_UPDATE_REFERENCE");
    if (refresh != nullptr && std::string(refresh) == "1") {
      ASSERT_TRUE(platform::SavePng(frame, reference)) << reference;
      std::cout << "refreshed " << reference << "\n";
      return;
    }
    const int off = OffPixels(frame, reference);
    if (off >= 0 && off <= kMaxOffPixels) return;
    const std::string actual = std::string(TEST_OUT_DIR) + "/look-actual/" + name + ".png";
    fs::create_directories(fs::path(actual).parent_path());
    platform::SavePng(frame, actual);
    if (off < 0) {
      ADD_FAILURE() << "cannot read " << reference
                    << " (or it is not 1024 x 768); to make it: ANALOGIE_UPDATE_REFERENCE=1";
    } else {
      ADD_FAILURE() << off << " pixels differ from " << reference << " (at most " << kMaxOffPixels
                    << " may); what was painted is in " << actual;
    }
  }

  // Starts a training at `level` and runs until its first task is on the board a second.
  void StartAtFirstTask(int level) {
    Start(FixedSettings(level));
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Run(1000);
  }

  e2e::Settings FixedSettings(int level) {
    e2e::Settings s;
    s.level = level;
    s.reactionMinutes = 2;
    s.trainingMinutes = 30;
    return s;
  }
};

TEST_F(ReferenceImages, FourOptionsTask) {
  StartAtFirstTask(1);
  ASSERT_FALSE(window->Engine().IsPairsTask());
  ExpectScreen("four_options");
}

TEST_F(ReferenceImages, FourPairsTask) {
  StartAtFirstTask(3);
  ASSERT_TRUE(window->Engine().IsPairsTask());
  ExpectScreen("four_pairs");
}

TEST_F(ReferenceImages, PauseSummary) {
  StartAtFirstTask(1);
  AnswerOnce(true);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Key(vk::Pause);
  Run(1000);
  ASSERT_EQ(State(), ts::kPaused);
  ExpectScreen("pause_summary");
}

TEST_F(ReferenceImages, SettingsPanel) {
  Apply(FixedSettings(1));
  settings->SetLeft(0);
  settings->SetTop(0);
  settings->Show();
  Run(100);
  ExpectScreen("settings_panel");
}

}  // namespace
