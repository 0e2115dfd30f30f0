// The real backend without a display: SDL's dummy video and audio drivers stand in for the X
// server and the sound card, so key translation, touch handling, waiting and sound conversion
// run through the same code as on a desktop.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlKeys.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

using platform::EventKind;

// The keycode is what the current layout makes of a key and the scancode is its physical position;
// vk is the Windows virtual-key code expected for the pair.
struct KeyCase {
  int32_t keycode;
  int scancode;
  int vk;
};

// Both codes are needed to decide. SDLK_INSERT gives 45 with the Insert key's scancode but 96 with
// that of keypad 0, while Return and keypad Enter share 13. A key without a translation gives 0.
TEST(SdlKeys, TranslatesTheKeysTheExerciseUses) {
  const KeyCase cases[] = {
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_5, SDL_SCANCODE_5, '5'},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      // Without Num Lock the keypad's keycodes change, its scancodes do not.
      {SDLK_INSERT, SDL_SCANCODE_KP_0, 96},
      {SDLK_F8, SDL_SCANCODE_F8, 119},
      {SDLK_F11, SDL_SCANCODE_F11, 122},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      // A national layout's letter key reports the letter of its position.
      {0x105 /* ą */, SDL_SCANCODE_Q, 'Q'},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(platform::SdlKeyToVirtualKey(c.keycode, c.scancode), c.vk)
        << "keycode " << c.keycode << " scancode " << c.scancode;
}

// Left and right variants fold into one flag. Num Lock and Caps Lock are states rather than held
// keys, so they add nothing; otherwise a shortcut compared by exact modifiers would fail while a
// lock is on.
TEST(SdlKeys, ModifierState) {
  EXPECT_EQ(platform::SdlModifiers(KMOD_NONE), 0u);
  EXPECT_EQ(platform::SdlModifiers(KMOD_LCTRL), platform::kModCtrl);
  EXPECT_EQ(platform::SdlModifiers(KMOD_RSHIFT | KMOD_LALT),
            platform::kModShift | platform::kModAlt);
  EXPECT_EQ(platform::SdlModifiers(KMOD_NUM | KMOD_CAPS), 0u);
}

// A PCM wave image of `ms` milliseconds of a square wave.
std::vector<uint8_t> Wave(int rate, int channels, int bits, int ms) {
  // Multiplying before dividing keeps the fraction of a second: 22050 * 300 / 1000 = 6615 frames.
  // The product has to stay below 2^32, as it does for the values used here.
  const uint32_t frames = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000u;
  // Bytes of one frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t dataBytes = frames * blockAlign;
  std::vector<uint8_t> w;
  auto u32 = [&w](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&w](uint32_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&w](const char* t) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * blockAlign);
  u16(blockAlign);
  u16(static_cast<uint32_t>(bits));
  tag("data");
  u32(dataBytes);
  for (uint32_t f = 0; f < frames; ++f) {
    // The level flips every 50 frames, so a full period takes 100 frames, about 220 Hz at a rate
    // of 22050.
    const bool high = (f / 50) % 2 == 0;
    for (int c = 0; c < channels; ++c) {
      // 8-bit wave samples are unsigned around 0x80, so 0xC0 and 0x40 lie 64 above and below
      // silence. 16-bit samples are signed: 0x2000 is 8192 and 0xE000 is -8192.
      if (bits == 8) {
        w.push_back(high ? 0xC0 : 0x40);
      } else {
        u16(high ? 0x2000u : 0xE000u);
      }
    }
  }
  return w;
}

// SDL reads these variables when it starts its video or audio, so they must be set before a test
// body creates its backend or audio object. The last argument 1 replaces a value already in the
// environment.
class SdlDummyDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

// The steady clock is used because a change of the system time during the action would distort the
// result.
double SecondsOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(SdlDummyDrivers, SyncSoundLastsItsLengthAsyncReturnsAtOnce) {
  platform::SdlAudio audio;
  const std::vector<uint8_t> shortSound = Wave(22050, 1, 16, 300);
  bool played = false;
  const double syncSeconds = SecondsOf([&] {
    played = audio.PlayMemory(shortSound.data(), shortSound.size(), platform::SoundMode::Sync);
  });
  EXPECT_TRUE(played);
  EXPECT_TRUE(audio.DeviceOpen());
  // The sound lasts 0.3 s; the 20 ms less leave room for timing that is not exact.
  EXPECT_GE(syncSeconds, 0.28);

  const std::vector<uint8_t> longSound = Wave(44100, 2, 16, 3000);
  const double asyncSeconds = SecondsOf([&] {
    played = audio.PlayMemory(longSound.data(), longSound.size(), platform::SoundMode::Async);
  });
  EXPECT_TRUE(played);
  // Half the sound's 3 seconds: a play that waited for the end could not pass, while a slow
  // machine still has time to convert the sound and start it.
  EXPECT_LT(asyncSeconds, 1.5);
  audio.Stop();
}

TEST_F(SdlDummyDrivers, EveryPcmFormatPlaysAndNonWavesFail) {
  platform::SdlAudio audio;
  struct Format {
    int rate, channels, bits;
  };
  // Each sound lasts 50 ms and is started without waiting, so the next format, with another rate
  // or sample size, may arrive while the last one is still playing.
  for (const Format f :
       {Format{8000, 1, 8}, Format{11025, 2, 8}, Format{22050, 1, 16}, Format{48000, 2, 16}}) {
    const std::vector<uint8_t> w = Wave(f.rate, f.channels, f.bits, 50);
    EXPECT_TRUE(audio.PlayMemory(w.data(), w.size(), platform::SoundMode::Async))
        << f.rate << " Hz, " << f.channels << " channels, " << f.bits << " bits";
  }
  // The RIFF tag is right and only the form type is wrong, so looking at the first four bytes
  // alone would not be enough to refuse it.
  const char notAWave[] = "RIFF....AVI LIST";
  EXPECT_FALSE(audio.PlayMemory(reinterpret_cast<const uint8_t*>(notAWave), sizeof notAWave,
                                platform::SoundMode::Sync));
  EXPECT_FALSE(audio.PlayMemory(nullptr, 0, platform::SoundMode::Sync));
  EXPECT_FALSE(audio.PlayFile("/nonexistent/sound.wav", platform::SoundMode::Sync));
}

TEST_F(SdlDummyDrivers, SoundsThatWouldCostGigabytesOrHoursAreRefusedAtOnce) {
  platform::SdlAudio audio;
  // 30 kB at 1 Hz: SDL's converter to the device's rate would ask for 21 GB. From memory the
  // header check refuses it; from a file (no header check of ours) the bound on the
  // converter's buffer does, before anything is allocated.
  const std::vector<uint8_t> oneHertz = Wave(1, 1, 8, 30000000);
  std::vector<uint8_t> crafted = Wave(8000, 1, 16, 32);
  // Offsets 24 and 28 are the rate and byte rate in the header that Wave writes. Numbers are
  // stored lowest byte first, so 0x80 in the fourth byte makes 0x80000000. A byte rate of 0 cannot
  // serve as a divisor for the length.
  for (int k = 0; k < 4; ++k) {
    crafted[24 + k] = k == 3 ? 0x80 : 0;  // rate 2^31
    crafted[28 + k] = 0;                  // byte rate 0
  }
  const double seconds = SecondsOf([&] {
    // 30000 frames at 1 Hz would last over eight hours, and in Sync mode the call would block for
    // all of it.
    EXPECT_FALSE(audio.PlayMemory(oneHertz.data(), oneHertz.size(), platform::SoundMode::Sync));
    EXPECT_FALSE(audio.PlayMemory(crafted.data(), crafted.size(), platform::SoundMode::Sync));
    const std::string path = ::testing::TempDir() + "/one-hertz.wav";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before PlayFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(oneHertz.data()),
               static_cast<std::streamsize>(oneHertz.size()));
    EXPECT_FALSE(audio.PlayFile(path, platform::SoundMode::Sync));
    std::remove(path.c_str());
  });
  EXPECT_LT(seconds, 5.0);
  // A real sound still plays afterwards.
  const std::vector<uint8_t> ping = Wave(22050, 1, 16, 20);
  EXPECT_TRUE(audio.PlayMemory(ping.data(), ping.size(), platform::SoundMode::Async));
  audio.Stop();
}

TEST_F(SdlDummyDrivers, TheWindowOpensNoLargerThanTheDisplay) {
  // SDL's dummy display is 1024 x 768: the default 1280 x 800 does not fit on it.
  auto fitting = platform::CreateSdlBackend({800, 600});
  EXPECT_EQ(fitting->ScreenWidth(), 800);
  EXPECT_EQ(fitting->ScreenHeight(), 600);
  // The first backend is destroyed before the second is created, so the two never exist side by
  // side.
  fitting.reset();
  auto backend = platform::CreateSdlBackend({});
  SDL_Rect display{};
  // SDL can report display bounds only while its video is running, so this has to come after the
  // backend is created.
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  // Guards the test's own premise: on a display 1280 or more wide the default width would fit and
  // the checks below would show nothing about limiting.
  ASSERT_LT(display.w, 1280);
  EXPECT_EQ(backend->ScreenWidth(), display.w);
  EXPECT_EQ(backend->ScreenHeight(), display.h);
}

TEST_F(SdlDummyDrivers, AWaitWithoutEventsEndsAtItsDeadline) {
  auto backend = platform::CreateSdlBackend({});
  // A deadline is a point on the backend's own clock, not a duration, so it is built from
  // Millis().
  const int64_t deadline = backend->Millis() + 60;
  EXPECT_FALSE(backend->WaitEvent(deadline).has_value());
  EXPECT_GE(backend->Millis(), deadline);
  // A deadline already past does not wait.
  EXPECT_FALSE(backend->WaitEvent(backend->Millis() - 5).has_value());
}

TEST_F(SdlDummyDrivers, TranslatesKeysTextMouseAndTouch) {
  auto backend = platform::CreateSdlBackend({});
  // The deadline of 200 ms turns an event that never arrives into a failed assertion instead of a
  // test that hangs.
  auto next = [&]() { return backend->WaitEvent(backend->Millis() + 200); };

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_KP_MULTIPLY;
  e.key.keysym.scancode = SDL_SCANCODE_KP_MULTIPLY;
  e.key.keysym.mod = KMOD_LCTRL;
  // SDL copies the event into its queue, so the same variable can be cleared and reused for the
  // next one.
  SDL_PushEvent(&e);
  auto got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::KeyDown);
  EXPECT_EQ(got->key, 106);
  EXPECT_EQ(got->modifiers, platform::kModCtrl);

  e = {};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "\xC4\x85\xC5\x82");  // "ął" in UTF-8
  SDL_PushEvent(&e);
  got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::Text);
  // Four UTF-8 bytes come in and two come out, one for each letter.
  EXPECT_EQ(got->text, "\xB9\xB3");  // the same letters in Windows-1250

  // SDL's synthetic mouse press made from a touch is dropped; the finger itself is the press.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  // Finger positions are fractions of the window, not pixels: on a window 1024 x 768 these two
  // give x = 512 and y = 192.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  // A second finger while the first is down is ignored.
  e.tfinger.fingerId = 8;
  SDL_PushEvent(&e);
  // The rest of the event still holds the second finger's values; setting the id back to 7 makes
  // this the release of the finger that was accepted.
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 7;
  SDL_PushEvent(&e);
  // Four events were pushed and two should come out. This wait has to pass over the synthetic
  // mouse press to reach the finger's, and the next has to pass over the second finger to reach
  // the release.
  got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::MouseDown);
  EXPECT_TRUE(got->fromTouch);
  EXPECT_EQ(got->button, platform::MouseButton::Left);
  EXPECT_EQ(got->x, backend->ScreenWidth() / 2);
  EXPECT_EQ(got->y, backend->ScreenHeight() / 4);
  got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::MouseUp);
  EXPECT_TRUE(got->fromTouch);

  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  // An id other than SDL_TOUCH_MOUSEID marks a real mouse, so the event is kept and is not flagged
  // as touch. Its coordinates are already pixels and pass through unchanged.
  e.button.which = 0;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::MouseUp);
  EXPECT_EQ(got->button, platform::MouseButton::Right);
  EXPECT_FALSE(got->fromTouch);
  EXPECT_EQ(got->x, 10);
  EXPECT_EQ(got->y, 20);

  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  got = next();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->kind, EventKind::Quit);
}

// The window's surface holds the frame's pixels as they are, so the application paints into
// it and presents without a copy: one frame in memory instead of two. A new surface (the
// window resized) is painted whole.
TEST_F(SdlDummyDrivers, TheApplicationPaintsIntoTheWindowSurface) {
  platform::InstallBackend(platform::CreateSdlBackend({640, 480}));
  InitializeToolkit();
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  TForm* form = Application->CreateForm<TForm>();
  form->SetBorderStyle(TFormBorderStyle::bsNone);
  form->SetColor(RgbHex(0x3366CC));
  auto colourEverywhere = [&](int width, int height) {
    form->SetBounds(0, 0, width, height);
    form->Show();
    Application->PaintScreen();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(surface->w, width);
    EXPECT_EQ(Application->LastFrame().pixels.data(), static_cast<uint32_t*>(surface->pixels));
    int other = 0;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < surface->w; ++x) other += (row[x] & 0xFFFFFFu) != 0x3366CCu;
    }
    return other;
  };
  EXPECT_EQ(colourEverywhere(640, 480), 0);

  SDL_SetWindowSize(window, 500, 400);
  for (int i = 0; i < 20 && platform::CurrentBackend().ScreenWidth() != 500; ++i)
    Application->HandleMessageUntil(platform::CurrentBackend().Millis() + 20);
  ASSERT_EQ(platform::CurrentBackend().ScreenWidth(), 500);
  EXPECT_EQ(colourEverywhere(500, 400), 0);
  delete form;
  FinalizeToolkit();
  platform::ReleaseBackend();
}

}  // namespace
