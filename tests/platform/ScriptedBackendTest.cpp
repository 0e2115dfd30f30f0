// The scripted backend on its own: script parsing and its errors, key names, the virtual clock
// and how waiting moves it, the Quit at the end of a script, screenshots and sounds.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scripted/ScriptedBackend.h"
#include "ui/Types.h"

namespace {

using platform::EventKind;
using platform::InputEvent;
using platform::ScriptedBackend;
using platform::ScriptError;

// A count of days with the time of day as the fraction, which is why the clock test below expects
// 300 ms to add 300 / 86400000 to it.
constexpr double kStart = 45355.5;  // 4 March 2024, noon

TEST(ScriptedBackend, BadLinesAreErrorsNamingTheLine) {
  struct Case {
    const char* script;
    int line;
    const char* fragment;
  };
  const Case cases[] = {
      {"wait 10\nfly away\n", 2, "unknown command 'fly'"},
      {"# comment\n\nwait ten\n", 3, "wait MS"},
      {"wait -5\n", 1, "negative"},
      {"key\n", 1, "key NAME"},
      {"key Enter Tab\n", 1, "key NAME"},
      {"wait 1\nkey Hyper\n", 2, "unknown key name 'Hyper'"},
      {"down F13\n", 1, "unknown key name"},
      {"click 10\n", 1, "click X Y"},
      {"click 10 y\n", 1, "click X Y"},
      {"rclick 1 2 3\n", 1, "rclick X Y"},
      {"type\n", 1, "type TEXT"},
      {"screenshot\n", 1, "screenshot FILE"},
      {"dialog\n", 1, "dialog BUTTON"},
      {"\r\n\r\nresize 0 10\r\n", 3, "positive"},
      {"wheel 10 20\n", 1, "wheel X Y N"},
      {"wait 1\nwheel 10 20 0\n", 2, "-100 to 100 notches"},
      {"wheel 10 20 1000\n", 1, "-100 to 100 notches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedBackend b(kStart, 100, 100);
    try {
      b.LoadScript(c.script);
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ": "),
                std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
    // Nothing of a bad script is queued.
    EXPECT_TRUE(b.ScriptDone());
    EXPECT_EQ(b.ScriptEnd(), 0);
  }
}

TEST(ScriptedBackend, KeyNames) {
  struct Case {
    const char* name;
    int vk;
    uint32_t mods;
  };
  // The codes are Windows virtual-key codes. Function keys run from 112, so F12 is 111 + 12 = 123;
  // keypad digits run from 96, so Numpad9 is 105. A small letter gives the code of its capital.
  const Case cases[] = {
      {"Esc", 27, 0},
      {"enter", 13, 0},
      {"Tab", 9, 0},
      {"Backspace", 8, 0},
      {"Pause", 19, 0},
      {"a", 'A', 0},
      {"7", '7', 0},
      {"F1", 112, 0},
      {"F12", 123, 0},
      {"Numpad0", 96, 0},
      {"Numpad9", 105, 0},
      {"NumpadMultiply", 106, 0},
      {"NumpadAdd", 107, 0},
      {"ctrl+F11", 122, platform::kModCtrl},
      {"shift+Tab", 9, platform::kModShift},
      {"ctrl+alt+Delete", 46, platform::kModCtrl | platform::kModAlt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int vk = 0;
    uint32_t mods = 0;
    ScriptedBackend::ParseKeyName(c.name, vk, mods);
    EXPECT_EQ(vk, c.vk);
    EXPECT_EQ(mods, c.mods);
  }
  int vk = 0;
  uint32_t mods = 0;
  // These sit just outside what is accepted: no name at all, a modifier without a key, one below
  // F1, one above Numpad9, and two letters where one is a key. Called directly, the parser throws
  // invalid_argument; through LoadScript a bad name arrives as a ScriptError with its line.
  for (const char* bad : {"", "ctrl+", "F0", "Numpad10", "AB"})
    EXPECT_THROW(ScriptedBackend::ParseKeyName(bad, vk, mods), std::invalid_argument) << bad;
}

// Records the dialog answers that come due, with the virtual time they came at.
class RecordingAnswerer : public platform::DialogAnswerer {
 public:
  explicit RecordingAnswerer(ScriptedBackend& backend) : backend_(backend) {}
  void Answer(const std::string& caption) override {
    // The clock is read during the call itself, so the stored time shows that the backend had
    // already moved to the answer's time when it called.
    answers.emplace_back(caption, backend_.Millis());
  }
  void BeforeWait() override { ++waits; }
  std::vector<std::pair<std::string, int64_t>> answers;
  int waits = 0;

 private:
  ScriptedBackend& backend_;
};

TEST(ScriptedBackend, ScriptBecomesTimedEvents) {
  ScriptedBackend b(kStart, 640, 480);
  RecordingAnswerer answerer(b);
  b.SetDialogAnswerer(&answerer);
  b.LoadScript(
      "key ctrl+F8\n"
      "wait 250\n"
      "type zażółć\n"
      "click 10 20\n"
      "wait 1000\n"
      "touch 5 6\n"
      "wheel 7 8 -3\n"
      "dialog Anuluj\n"
      "resize 800 600\n");
  struct Expected {
    EventKind kind;
    int64_t at;
  };
  const Expected expected[] = {
      {EventKind::KeyDown, 0},     {EventKind::KeyUp, 0},         {EventKind::Text, 250},
      {EventKind::MouseDown, 250}, {EventKind::MouseUp, 250},     {EventKind::MouseDown, 1250},
      {EventKind::MouseUp, 1250},  {EventKind::MouseWheel, 1250}, {EventKind::Resize, 1250},
      {EventKind::Quit, 1250},
  };
  std::vector<InputEvent> events;
  for (const Expected& e : expected) {
    // The dialog answer is no input event: it goes to the answerer, and that wait returns
    // empty-handed at the answer's time.
    if (e.kind == EventKind::Resize) {
      EXPECT_FALSE(b.WaitEvent(std::nullopt).has_value());
      EXPECT_EQ(b.Millis(), 1250);
    }
    const auto got = b.WaitEvent(std::nullopt);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->kind, e.kind);
    EXPECT_EQ(b.Millis(), e.at);
    events.push_back(*got);
  }
  EXPECT_EQ(events[0].key, 119);
  EXPECT_EQ(events[0].modifiers, platform::kModCtrl);
  EXPECT_EQ(events[2].text, "za\xBF\xF3\xB3\xE6");  // Windows-1250
  EXPECT_EQ(events[3].x, 10);
  EXPECT_EQ(events[3].y, 20);
  EXPECT_TRUE(events[5].fromTouch);
  EXPECT_EQ(events[7].x, 7);
  EXPECT_EQ(events[7].y, 8);
  EXPECT_EQ(events[7].wheel, -3);  // towards the user: down
  EXPECT_EQ(answerer.answers, (std::vector<std::pair<std::string, int64_t>>{{"Anuluj", 1250}}));
  EXPECT_EQ(answerer.waits, 11);
  EXPECT_EQ(b.ScreenWidth(), 800);
  EXPECT_EQ(b.ScreenHeight(), 600);
  EXPECT_TRUE(b.ScriptDone());
}

TEST(ScriptedBackend, WaitingMovesTheClockAndNeverPassesAnEvent) {
  ScriptedBackend b(kStart, 100, 100);
  // The key's press and release are due at 1000. The trailing wait adds no event but moves the
  // script's end, and with it the Quit, to 1500.
  b.LoadScript("wait 1000\nkey A\nwait 500\n");
  // A deadline before the event: the clock stops at the deadline.
  EXPECT_FALSE(b.WaitEvent(300).has_value());
  EXPECT_EQ(b.Millis(), 300);
  EXPECT_DOUBLE_EQ(b.Now(), kStart + 300.0 / 86400000.0);
  // A deadline after the event: the event comes at its own time.
  auto e = b.WaitEvent(5000);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, EventKind::KeyDown);
  EXPECT_EQ(b.Millis(), 1000);
  ASSERT_TRUE(b.WaitEvent(1000).has_value());  // the key-up, due now
  // A deadline at the script's end comes before the Quit, which follows at the next wait.
  EXPECT_FALSE(b.WaitEvent(1500).has_value());
  EXPECT_EQ(b.Millis(), 1500);
  e = b.WaitEvent(9000);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, EventKind::Quit);
  EXPECT_EQ(b.Millis(), 1500);
  // Then only deadlines: one Quit per script.
  EXPECT_FALSE(b.WaitEvent(9000).has_value());
  EXPECT_EQ(b.Millis(), 9000);
  // With no deadline and nothing queued there is no moment to move to, so the wait returns empty
  // and the clock stays at 9000. The time checked at the end depends on that.
  EXPECT_FALSE(b.WaitEvent(std::nullopt).has_value());
  // Input appended later starts from the present and gets its own Quit.
  b.Wait(100);
  b.Key(vk::Escape);
  e = b.WaitEvent(std::nullopt);
  ASSERT_TRUE(e.has_value());
  // 9000, where the clock stood, plus the appended 100. Counted from the old script's end it would
  // have been 1600.
  EXPECT_EQ(b.Millis(), 9100);
}

// Builds a wave image of silence: a 44-byte header followed by zero samples. The vector starts
// zeroed, so only the header fields need writing.
std::vector<uint8_t> Wave(int ms) {
  // 8000 samples of 2 bytes a second make 16 bytes a millisecond; 750 ms give 12000 bytes.
  const uint32_t data = static_cast<uint32_t>(ms) * 16;  // 16-bit mono at 8000 Hz
  std::vector<uint8_t> w(44 + data, 0);
  // Writes the low `bytes` bytes of v, lowest first, as the wave format stores its numbers.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(w.data(), "RIFF", 4);
  // The RIFF size leaves out the 8 bytes of its own tag and size field, hence 36 and not 44.
  put(4, 36 + data, 4);
  std::memcpy(w.data() + 8, "WAVEfmt ", 8);
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, 1, 2);
  put(24, 8000, 4);
  // Bytes per second, 8000 * 2. It must agree with the rate and sample size, since data size over
  // byte rate is the length: 12000 / 16000 = 0.75 s.
  put(28, 16000, 4);
  put(32, 2, 2);
  put(34, 16, 2);
  std::memcpy(w.data() + 36, "data", 4);
  put(40, data, 4);
  return w;
}

TEST(ScriptedBackend, SoundsAreRecordedAndSyncOnesTakeTheirTime) {
  ScriptedBackend b(kStart, 100, 100);
  const std::vector<uint8_t> wave = Wave(750);
  EXPECT_TRUE(b.PlaySoundMemory(wave.data(), wave.size(), platform::SoundMode::Async));
  EXPECT_EQ(b.Millis(), 0);
  EXPECT_TRUE(b.PlaySoundMemory(wave.data(), wave.size(), platform::SoundMode::Sync));
  EXPECT_EQ(b.Millis(), 750);
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(b.PlaySoundMemory(junk, sizeof junk, platform::SoundMode::Sync));
  // A sound that cannot be played takes no virtual time, even in Sync mode.
  EXPECT_EQ(b.Millis(), 750);
  b.StopSound();

  const std::string path = ::testing::TempDir() + "/scripted_sound.wav";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wave.data(), 1, wave.size(), f);
    std::fclose(f);
  }
  EXPECT_TRUE(b.PlaySoundFile(path, platform::SoundMode::Sync));
  EXPECT_FALSE(b.PlaySoundFile(path + ".missing", platform::SoundMode::Async));

  const auto& s = b.Sounds();
  // Failed plays are recorded as well, so five requests give five entries, two of them with
  // `played` false. The check is fatal because the indexes below would run past a shorter list.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].bytes, wave);
  EXPECT_FALSE(s[0].sync);
  // The Async sound before it left the clock at 0, so the Sync one starts there; the file's sound
  // then starts at 750 and ends at 1500.
  EXPECT_EQ(s[1].startedAtMs, 0);
  EXPECT_EQ(s[1].durationMs, 750);
  EXPECT_TRUE(s[1].sync);
  EXPECT_FALSE(s[2].played);
  EXPECT_EQ(s[2].durationMs, 0);
  EXPECT_EQ(s[3].fileName, path);
  EXPECT_EQ(s[3].startedAtMs, 750);
  EXPECT_EQ(b.Millis(), 1500);
  EXPECT_FALSE(s[4].played);
  EXPECT_EQ(b.StopCount(), 1);
  std::remove(path.c_str());
}

// One sound plays at a time: an asynchronous sound still playing is cut short by StopSound or
// by the next sound, and the moment is recorded; a sound that had ended is not touched.
TEST(ScriptedBackend, ASoundCutShortRecordsWhen) {
  ScriptedBackend b(kStart, 100, 100);
  const std::vector<uint8_t> wave = Wave(750);
  const auto async = platform::SoundMode::Async;
  EXPECT_TRUE(b.PlaySpeechMemory(wave.data(), wave.size(), async, "pierwszy"));
  b.Advance(300);
  EXPECT_TRUE(b.PlaySoundMemory(wave.data(), wave.size(), async));  // cuts the first at 300
  b.Advance(750);
  b.StopSound();  // the second had ended at 1050
  EXPECT_TRUE(b.PlaySpeechMemory(wave.data(), wave.size(), async, "trzeci"));
  b.Advance(100);
  b.StopSound();  // cuts the third at 1150
  EXPECT_TRUE(b.PlaySoundMemory(wave.data(), wave.size(), platform::SoundMode::Sync));
  b.StopSound();  // a sound played to its end is over
  const auto& s = b.Sounds();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].speech, "pierwszy");
  EXPECT_EQ(s[0].stoppedAtMs, 300);
  EXPECT_EQ(s[1].speech, "");
  EXPECT_EQ(s[1].stoppedAtMs, -1);
  EXPECT_EQ(s[2].speech, "trzeci");
  EXPECT_EQ(s[2].stoppedAtMs, 1150);
  EXPECT_EQ(s[2].bytes, wave) << "a spoken wave is recorded as any wave is";
  EXPECT_EQ(s[3].stoppedAtMs, -1);
}

TEST(ScriptedBackend, ScreenshotsSaveTheLastFrame) {
  ScriptedBackend b(kStart, 4, 3);
  const std::string good = ::testing::TempDir() + "/scripted_shot.png";
  const std::string bad = ::testing::TempDir() + "/no/such/folder/shot.png";
  // A picture left by an earlier run would make the existence check pass without anything being
  // saved.
  std::filesystem::remove(good);
  platform::Frame frame;
  frame.Resize(4, 3);
  frame.At(1, 1) = 0xFFFF0000u;
  b.Present(frame);
  b.LoadScript("screenshot " + good + "\nscreenshot " + bad + "\n");
  // One wait runs through both screenshot commands and returns the Quit: they are no input events,
  // and the one that fails is only noted in FailedScreenshots, without an exception.
  EXPECT_EQ(b.WaitEvent(std::nullopt)->kind, EventKind::Quit);
  EXPECT_TRUE(std::filesystem::exists(good));
  // A PNG signature alone is 8 bytes, so the file must hold something beyond it.
  EXPECT_GT(std::filesystem::file_size(good), 8u);
  EXPECT_EQ(b.FailedScreenshots(), std::vector<std::string>{bad});
  EXPECT_EQ(b.PresentCount(), 1);
  EXPECT_EQ(b.LastFrame().At(1, 1), 0xFFFF0000u);
  std::filesystem::remove(good);
}

}  // namespace
