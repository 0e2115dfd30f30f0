// Read-aloud: the synthesiser's waves as the sound path plays them, their lengths, Polish
// letters, texts with nothing to say, and a machine where speech is missing in one way or
// another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Cp1250.h"
#include "platform/Platform.h"
#include "platform/Speech.h"
#include "platform/scripted/ScriptedBackend.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "speech_test_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The system's data folder of the synthesiser, where Debian puts it.
fs::path SystemDataFolder() {
  std::error_code ec;
  for (const fs::directory_entry& lib : fs::directory_iterator("/usr/lib", ec)) {
    fs::path data = lib.path() / "espeak-ng-data";
    if (fs::exists(data / "phontab", ec)) return data;
  }
  return {};
}

class Speech : public testing::Test {
 protected:
  // Every test starts from a synthesiser not yet loaded, and leaves the system's in place.
  void SetUp() override { platform::ConfigureSpeech({}); }
  void TearDown() override { platform::ConfigureSpeech({}); }

  static platform::SpokenText Say(const std::string& utf8, int rate = 150) {
    return platform::SynthesiseSpeech(Utf8ToCp1250(utf8), rate);
  }
};

TEST_F(Speech, TheWaveIsOneTheSoundPathPlaysWithItsDuration) {
  ASSERT_TRUE(platform::SpeechAvailable()) << platform::SpeechUnavailableReason();
  EXPECT_EQ(platform::SpeechUnavailableReason(), "");
  const platform::SpokenText spoken = Say("Zażółć gęślą jaźń");
  ASSERT_TRUE(spoken.Ok()) << spoken.failure;

  const std::vector<uint8_t>& w = spoken.wave;
  ASSERT_GT(w.size(), 44u);
  EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
  EXPECT_EQ(ReadLe32(w.data() + 4), w.size() - 8);
  EXPECT_EQ(std::memcmp(w.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(ReadLe16(w.data() + 20), 1);  // PCM
  EXPECT_EQ(ReadLe16(w.data() + 22), 1);  // mono
  const uint32_t rate = ReadLe32(w.data() + 24);
  EXPECT_EQ(ReadLe32(w.data() + 28), rate * 2);
  EXPECT_EQ(ReadLe16(w.data() + 32), 2);
  EXPECT_EQ(ReadLe16(w.data() + 34), 16);
  EXPECT_EQ(std::memcmp(w.data() + 36, "data", 4), 0);
  EXPECT_EQ(ReadLe32(w.data() + 40), w.size() - 44);
  ASSERT_GT(rate, 0u);
  EXPECT_EQ(spoken.durationMs, static_cast<int64_t>((w.size() - 44) / 2 * 1000 / rate));

  const platform::WaveCheck check = platform::CheckWave(w.data(), w.size());
  EXPECT_EQ(check.refusal, "");
  EXPECT_EQ(check.durationMs, spoken.durationMs);

  // Played as the archive's waves are, it holds a synchronous caller for its length.
  platform::ScriptedBackend backend(46000.0, 800, 600);
  EXPECT_TRUE(backend.PlaySoundMemory(w.data(), w.size(), platform::SoundMode::Sync));
  ASSERT_EQ(backend.Sounds().size(), 1u);
  EXPECT_TRUE(backend.Sounds()[0].played) << backend.Sounds()[0].refusal;
  EXPECT_EQ(backend.Sounds()[0].durationMs, spoken.durationMs);
  EXPECT_EQ(backend.Millis(), spoken.durationMs);
}

TEST_F(Speech, TheSameTextAndRateGiveTheSameWaveWhateverWasSpokenBefore) {
  const platform::SpokenText first = Say("rzucić okiem");
  const platform::SpokenText other = Say("Kto pod kim dołki kopie, ten sam w nie wpada.");
  const platform::SpokenText again = Say("rzucić okiem");
  const platform::SpokenText faster = Say("rzucić okiem", 200);
  ASSERT_TRUE(first.Ok() && other.Ok() && again.Ok() && faster.Ok()) << first.failure;
  ASSERT_FALSE(first.wave.empty());
  EXPECT_EQ(again.wave, first.wave);
  EXPECT_NE(other.wave, first.wave);
  EXPECT_NE(faster.wave, first.wave);
}

TEST_F(Speech, AKeptSynthesiserSpeaksATextAgainAndAgainAsLongGiveOrTakeItsFlutter) {
  const platform::SpokenText fresh = Say("Nie chwal dnia przed zachodem słońca");
  platform::SpeechSource kept;
  kept.reload = platform::SpeechReload::Never;
  platform::ConfigureSpeech(kept);
  for (int i = 0; i < 5; ++i) {
    const platform::SpokenText spoken = Say("Nie chwal dnia przed zachodem słońca");
    ASSERT_TRUE(spoken.Ok()) << spoken.failure;
    EXPECT_EQ(platform::CheckWave(spoken.wave.data(), spoken.wave.size()).refusal, "");
    // The flutter moves the ends of pitch periods: a few milliseconds, far below 2 %.
    EXPECT_NEAR(static_cast<double>(spoken.durationMs), static_cast<double>(fresh.durationMs),
                static_cast<double>(fresh.durationMs) / 50)
        << "time " << i;
  }
}

TEST_F(Speech, LengthGrowsWithTheTextAndShrinksWithTheRate) {
  struct Case {
    const char* text;
    int words;
  };
  const Case cases[] = {
      {"tak", 1},
      {"rzucić okiem", 2},
      {"Kto pod kim dołki kopie, ten sam w nie wpada.", 10},
      {"Czym skorupka za młodu nasiąknie, tym na starość trąci", 9},
  };
  int64_t shortest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int64_t slow = Say(c.text, 80).durationMs;
    const int64_t preferred = Say(c.text, 150).durationMs;
    const int64_t fast = Say(c.text, 300).durationMs;
    EXPECT_GT(slow, preferred);
    EXPECT_GT(preferred, fast);
    // Near the rate's promise: the words of a text at 150 a minute take 400 ms each, give or
    // take what long Polish words and the pauses of punctuation add.
    const int64_t nominal = int64_t{c.words} * 60000 / 150;
    EXPECT_GE(preferred, nominal / 2);
    EXPECT_LE(preferred, nominal * 2 + 300);
    if (c.words > 1) {
      EXPECT_GT(preferred, shortest);
    }
    shortest = preferred;
  }
}

TEST_F(Speech, RatesOutsideTheSynthesisersRangeAreItsEnds) {
  EXPECT_EQ(Say("rzucić okiem", 10).wave, Say("rzucić okiem", platform::kSpeechRateMin).wave);
  EXPECT_EQ(Say("rzucić okiem", 5000).wave, Say("rzucić okiem", platform::kSpeechRateMax).wave);
}

TEST_F(Speech, PolishLettersAreSpokenAsTheLettersTheyAre) {
  // Windows-1250 in: a word with a Polish letter sounds exactly like its homophone written
  // without it, and unlike the word with the plain letter in its place.
  struct Case {
    const char* word;
    const char* homophone;
    const char* plain;
  };
  const Case cases[] = {
      {"może", "morze", "moze"},
      {"góra", "gura", "gora"},
      {"żeka", "rzeka", "zeka"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const platform::SpokenText word = Say(c.word);
    ASSERT_TRUE(word.Ok()) << word.failure;
    ASSERT_FALSE(word.wave.empty());
    EXPECT_EQ(word.wave, Say(c.homophone).wave);
    EXPECT_NE(word.wave, Say(c.plain).wave);
  }
  const platform::SpokenText pangram = Say("Zażółć gęślą jaźń");
  EXPECT_TRUE(pangram.Ok()) << pangram.failure;
  EXPECT_GT(pangram.durationMs, 500);
}

TEST_F(Speech, ATextWithNothingToSayGivesNoSoundAndNoError) {
  for (const char* text : {"", "   ", "\t\r\n", "..."}) {
    SCOPED_TRACE(testing::Message() << '"' << text << '"');
    const platform::SpokenText spoken = Say(text);
    EXPECT_TRUE(spoken.Ok()) << spoken.failure;
    EXPECT_TRUE(spoken.wave.empty());
    EXPECT_EQ(spoken.durationMs, 0);
  }
}

TEST_F(Speech, ATextLongerThanASoundMayLastFailsAndTheNextOneIsSpoken) {
  std::string longText;
  for (int i = 0; i < 120; ++i) longText += "słowo ";
  for (const platform::SpeechReload reload :
       {platform::SpeechReload::EachText, platform::SpeechReload::Never}) {
    SCOPED_TRACE(reload == platform::SpeechReload::Never ? "kept" : "reloaded");
    platform::SpeechSource source;
    source.reload = reload;
    platform::ConfigureSpeech(source);
    const platform::SpokenText spoken = Say(longText, platform::kSpeechRateMin);
    EXPECT_FALSE(spoken.Ok());
    EXPECT_NE(spoken.failure.find("60 s"), std::string::npos) << spoken.failure;
    EXPECT_TRUE(spoken.wave.empty());
    const platform::SpokenText next = Say("tak");
    EXPECT_TRUE(next.Ok()) << next.failure;
    EXPECT_GT(next.durationMs, 100);
  }
}

TEST_F(Speech, WithoutTheLibraryItsDataOrThePolishVoiceSpeechIsUnavailableAndSaysWhy) {
  const fs::path data = SystemDataFolder();
  ASSERT_FALSE(data.empty()) << "no espeak-ng-data under /usr/lib";
  // Data folders made of the system's files, each lacking one part.
  TempFolder empty;
  TempFolder noVoice;
  TempFolder noDictionary;
  for (const char* file : {"phontab", "phonindex", "phondata", "intonations"}) {
    fs::create_symlink(data / file, fs::path(noVoice.path()) / file);
    fs::create_symlink(data / file, fs::path(noDictionary.path()) / file);
  }
  fs::create_symlink(data / "lang", fs::path(noDictionary.path()) / "lang");

  struct Case {
    std::string library;
    std::string dataFolder;
    std::vector<std::string> reasonHolds;
  };
  const Case cases[] = {
      {"libno-such-speech-library.so.1", "", {"no speech library", "libno-such-speech-library"}},
      {"libz.so.1", "", {"libz.so.1 is not the speech library", "espeak_ng_"}},
      {"", "/nonexistent/espeak-ng-data", {"no speech data", "/nonexistent/espeak-ng-data"}},
      {"", empty.path(), {"no speech data", "phontab"}},
      {"", noVoice.path(), {"no Polish voice"}},
      {"", noDictionary.path(), {"says nothing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + " " + c.dataFolder);
    platform::SpeechSource source;
    if (!c.library.empty()) source.library = c.library;
    source.dataFolder = c.dataFolder;
    platform::ConfigureSpeech(source);
    EXPECT_FALSE(platform::SpeechAvailable());
    const std::string reason = platform::SpeechUnavailableReason();
    for (const std::string& part : c.reasonHolds)
      EXPECT_NE(reason.find(part), std::string::npos) << reason;
    const platform::SpokenText spoken = Say("tak");
    EXPECT_EQ(spoken.failure, reason);
    EXPECT_TRUE(spoken.wave.empty());
  }
  // The system's synthesiser again, after all of them.
  platform::ConfigureSpeech({});
  EXPECT_TRUE(platform::SpeechAvailable()) << platform::SpeechUnavailableReason();
  EXPECT_TRUE(Say("tak").Ok());
}

}  // namespace
