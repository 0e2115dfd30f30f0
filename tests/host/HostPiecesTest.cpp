// The host's own pieces: its command line and the two forms it gives a results record.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "HostOptions.h"
#include "ModuleLoader.h"
#include "ResultsText.h"
#include "SoundsLog.h"
#include "base/Cp1250.h"
#include "ui/DateTime.h"

namespace {

// A missing file and a library that is not the module (the toolkit's, beside the tests) are
// refused with the reason, leaving nothing loaded and every entry point null.
TEST(LoadedModule, RefusesWhatIsNotTheModule) {
  // One object takes both refusals, so the second Load also shows that a failed one does not block
  // a later attempt.
  LoadedModule module;
  std::string error;
  const std::string missing = std::string(TEST_OUT_DIR) + "/no_such_module.so";
  EXPECT_FALSE(module.Load(missing, error));
  EXPECT_EQ(error, "the module " + missing + " was not found");

  // This file exists and opens as a library, so the refusal has to come from the entry point
  // lookup, a later step than the missing file above reaches.
  const std::string toolkit = std::string(TEST_OUT_DIR) + "/libui.so";
  EXPECT_FALSE(module.Load(toolkit, error));
  EXPECT_EQ(error, "the module " + toolkit + " has no entry point " +
                       module_exports::kInitializeScriptForms);
  EXPECT_FALSE(module.Loaded());
  EXPECT_EQ(module.InitializeScriptForms, nullptr);
  EXPECT_EQ(module.FinalizeScriptForms, nullptr);
}

// Repeated --train and --set options add to their lists in command-line order, so index 1 is the
// second --train. Its value "-7,8" starts with a dash and still has to be read as a value, not as
// another option.
TEST(HostOptions, HeadlessRunWithEveryOption) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions(
      {"--headless",    "--script",     "s.txt",          "--start-time", "2024-03-01 09:30:00",
       "--screen",      "1024x768",     "--train",        "5,6",          "--train",
       "-7,8",          "--set",        "EPoziom=3",      "--set",        "CkMysz=1",
       "--screenshots", "shots",        "--results-json", "r.json",       "--module",
       "/x/m.so",       "--sounds-log", "sounds.log"},
      o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.screenWidth, 1024);
  EXPECT_EQ(o.screenHeight, 768);
  // The size is asserted, not just expected, because the next lines index the list and would read
  // past its end if an entry were lost.
  ASSERT_EQ(o.trainings.size(), 2u);
  EXPECT_EQ(o.trainings[1].patient, -7);
  EXPECT_EQ(o.trainings[1].visit, 8);
  ASSERT_EQ(o.settings.size(), 2u);
  EXPECT_EQ(o.settings[0].first, "EPoziom");
  EXPECT_EQ(o.settings[0].second, "3");
  EXPECT_EQ(o.screenshotsDir, "shots");
  EXPECT_EQ(o.resultsJson, "r.json");
  EXPECT_EQ(o.modulePath, "/x/m.so");
  EXPECT_EQ(o.soundsLog, "sounds.log");
  // The parser leaves the start time as text in the options; ParseStartTime turns it into a
  // number, the date part plus the time of day.
  double start = 0.0;
  ASSERT_TRUE(ParseStartTime(o.startTime, start));
  EXPECT_DOUBLE_EQ(start, EncodeDate(2024, 3, 1) + EncodeTime(9, 30, 0, 0));
}

TEST(HostOptions, RejectsMalformedArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--headless"},                           // no script
      {"--screen", "1280"},                     // no height
      {"--screen", "10x10"},                    // too small to lay out
      {"--train", "5"},                         // one value
      {"--train", "5,x"},                       // not a number
      {"--set", "=3"},                          // no name
      {"--set", "EPoziom"},                     // no value
      {"--start-time", "2024-02-30 10:00:00"},  // no such day
      {"--start-time", "2024-03-01"},           // no time
      {"--results"},                            // value missing
      {"--sounds-log", "s.log"},                // only a headless run records sounds
      {"--bogus"},
      {"--train", "1,1", "extra"},                               // one value per --train
      {"--report", "r.pdf"},                                     // whose report?
      {"--export-csv", "a.csv", "--patient", "x"},               // not a number
      {"--patient", "5"},                                        // nothing to export
      {"--db", ""},                                              // no file
      {"--headless", "--script", "s", "--export-csv", "a.csv"},  // exports run alone
  };
  // Options and error text are new for each row, so a value or message left by one row cannot make
  // the next one pass.
  for (const auto& args : bad) {
    HostOptions o;
    std::string error;
    // The row is named by its first two arguments; rows such as "--headless" alone have no second
    // one, hence the size check before args[1].
    EXPECT_FALSE(ParseHostOptions(args, o, error))
        << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

TEST(HostOptions, ReadAloudItsRateAndTheClearerScreen) {
  const std::vector<std::string> run = {"--headless", "--script", "s.txt", "--train", "1,1"};
  const struct {
    std::vector<std::string> args;
    bool readAloud;
    int rate;
  } good[] = {
      {{}, false, 150},
      {{"--read-aloud"}, true, 150},
      {{"--read-aloud=180"}, true, 180},
      {{"--read-aloud", "200"}, true, 200},
      {{"--read-aloud", "--speech-rate", "80"}, true, 80},
      {{"--read-aloud=450", "--speech-rate", "450"}, true, 450},
  };
  for (const auto& c : good) {
    std::vector<std::string> args = run;
    args.insert(args.end(), c.args.begin(), c.args.end());
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseHostOptions(args, o, error)) << error;
    EXPECT_EQ(o.readAloud, c.readAloud) << args.back();
    EXPECT_EQ(o.speechRate, c.rate) << args.back();
    EXPECT_FALSE(o.largeText);
  }
  HostOptions both;
  std::string error;
  std::vector<std::string> args = run;
  args.insert(args.end(), {"--large-text", "--high-contrast"});
  ASSERT_TRUE(ParseHostOptions(args, both, error)) << error;
  EXPECT_TRUE(both.largeText && both.highContrast && !both.readAloud);

  const struct {
    std::vector<std::string> args;
    const char* said;
  } bad[] = {
      {{"--speech-rate", "120"}, "give --read-aloud too"},
      {{"--read-aloud=79"}, "80 to 450 words a minute, not \"79\""},
      {{"--read-aloud", "--speech-rate", "451"}, "not \"451\""},
      {{"--read-aloud=fast"}, "not \"fast\""},
      {{"--read-aloud=100", "--speech-rate", "120"}, "give one rate"},
  };
  for (const auto& c : bad) {
    args = run;
    args.insert(args.end(), c.args.begin(), c.args.end());
    HostOptions o;
    EXPECT_FALSE(ParseHostOptions(args, o, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  for (const char* option : {"--read-aloud", "--large-text", "--high-contrast"}) {
    HostOptions o;
    EXPECT_FALSE(ParseHostOptions({option}, o, error)) << option;
    EXPECT_NE(error.find("need --headless"), std::string::npos) << error;
    // A driven window hands over the window's own choices for the patient.
    EXPECT_FALSE(
        ParseHostOptions({"--headless", "--drive-window", "--script", "s.txt", option}, o, error))
        << option;
    EXPECT_NE(error.find("go with --train"), std::string::npos) << error;
  }
}

TEST(HostOptions, ExportAndReportWithTheirPatient) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseHostOptions(
      {"--db", "x.db", "--export-csv", "a.csv", "--report", "r.pdf", "--patient", "-3"}, o, error))
      << error;
  EXPECT_EQ(o.databaseFile, "x.db");
  EXPECT_EQ(o.exportCsv, "a.csv");
  EXPECT_EQ(o.reportFile, "r.pdf");
  // Asserted because the next line dereferences the optional, which is undefined when it is empty.
  ASSERT_TRUE(o.patient.has_value());
  EXPECT_EQ(*o.patient, -3);
  EXPECT_TRUE(o.Exporting());
  EXPECT_FALSE(o.headless);
}

// Each row gives a part of the message, not all of it, so the wording around it may change. 2026
// is not a leap year, so February 29 is refused with the month's real length, 28 days.
TEST(HostOptions, StartTimesAndFileNamesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--start-time", "2026-02-29 10:00:00"}, "there is no day 2026-02-29 (2026-02 has 28 days)"},
      {{"--start-time", "2024-13-01 10:00:00"}, "there is no day 2024-13-01"},
      {{"--start-time", "1899-12-31 23:00:00"}, "1899-12-31 is before 1900-01-01"},
      {{"--start-time", "2024-03-01 24:00:00"}, "there is no time of day 24:00:00"},
      {{"--start-time", "tomorrow"}, "wants \"YYYY-MM-DD hh:mm:ss\""},
      {{"--results-json", ""}, "--results-json wants a file name"},
      {{"--results", ""}, "--results wants a file name"},
      {{"--headless", "--script", ""}, "--script wants a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    HostOptions o;
    std::string error;
    EXPECT_FALSE(ParseHostOptions(c.args, o, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  // The accepted side of the same limits: 2024 is a leap year, so its February 29 exists, and
  // 1900-01-01 is the first day allowed, one day after the refused 1899-12-31.
  double start = 0.0;
  EXPECT_TRUE(ParseStartTime("2024-02-29 10:00:00", start));
  EXPECT_TRUE(ParseStartTime("1900-01-01 00:00:00", start));
}

TEST(HostOptions, WithoutHomeTheResultsGoToThePasswordDatabasesHome) {
  const char* savedHome = std::getenv("HOME");
  // The text is copied before the environment changes, since the pointer from getenv may not stay
  // valid after setenv or unsetenv. Later the pointer is only compared with null.
  const std::string home = savedHome != nullptr ? savedHome : "";
  // This variable takes precedence over HOME, so it has to go first or the fallback would not be
  // reached.
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  // Never a folder relative to wherever the program was started.
  EXPECT_EQ(DefaultResultsFile(),
            std::string(user->pw_dir) + "/.local/share/analogie-host/results.jsonl");
  // A relative HOME counts as no HOME at all: the path expected is the same as with the variable
  // unset.
  setenv("HOME", "relative/folder", 1);
  EXPECT_EQ(DefaultResultsFile(),
            std::string(user->pw_dir) + "/.local/share/analogie-host/results.jsonl");
  if (savedHome != nullptr) setenv("HOME", home.c_str(), 1);
}

// XDG_DATA_HOME already names the data folder, so only the program's own folder is added to it; an
// absolute HOME gets .local/share in between.
TEST(HostOptions, DefaultResultsFileFollowsXdgDataHome) {
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultResultsFile(), "/data/home/analogie-host/results.jsonl");
  EXPECT_EQ(DefaultDatabaseFile(), "/data/home/analogie-host/results.sqlite3");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/terapeuta", 1);
  EXPECT_EQ(DefaultResultsFile(), "/home/terapeuta/.local/share/analogie-host/results.jsonl");
}

// The record both text forms are tested with. Fields not set here, such as the pauses and sound
// repeats, keep what Reset gave them, and the JSON test expects them as 0.
TRN_RESULTS SampleRecord() {
  TRN_RESULTS r;
  r.Reset(EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0));
  // One minute and four seconds, which the JSON form gives as 64 seconds.
  r.workTime = EncodeTime(0, 1, 4, 0);
  r.hostParam1 = 12;
  r.hostParam2 = -3;
  r.levelStart = 2;
  r.levelStop = 3;
  r.correct = 3;
  r.incorrect = 1;
  r.total = 4;
  r.timeExceeded = 1;
  r.retries = 1;
  r.score = 40.0f;
  r.reactionMin = 2.0f;
  r.reactionMax = 5.0f;
  // A value without a finite decimal form shows the rounding: 2.6666667 in the JSON, 2,7 in the
  // readable text.
  r.reactionAvg = 8.0f / 3.0f;
  // The text holds a non-ASCII letter, quotes and a backslash, so it exercises both the conversion
  // to UTF-8 and the JSON escaping.
  r.propsText = AnsiString("Poziom trudności=3;Opis=\"a\\b\";"_w);
  r.percent = 99.0;
  r.userBreak = 1;
  return r;
}

TEST(ResultsText, JsonCarriesEveryFieldWithUtf8Strings) {
  const std::string json = ResultsToJson(SampleRecord());
  // Parts that span several fields also fix their order. The propsText literal is split after \x9B
  // because a hex escape takes every hex digit that follows, and the "c" of "ci" would be read as
  // one.
  const std::string expectedParts[] = {
      "\"startStampText\":\"2024-03-01 10:00:00\"",
      "\"workTimeSeconds\":64",
      "\"pauseTime\":0",
      "\"hostParam1\":12,\"hostParam2\":-3",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one part, on two lines.
      "\"levelStart\":2,\"levelStop\":3,\"correct\":3,\"incorrect\":1,\"total\":4,"
      "\"timeExceeded\":1,\"pauses\":0,\"soundRepeats\":0,\"retries\":1",
      "\"score\":40,\"reactionMin\":2,\"reactionMax\":5,\"reactionAvg\":2.6666667",
      "\"scriptText\":\"\"",
      // UTF-8, with the quote and the backslash escaped.
      "\"propsText\":\"Poziom trudno\xC5\x9B"
      "ci=3;Opis=\\\"a\\\\b\\\";\"",
      "\"percent\":99,\"userBreak\":1}",
  };
  for (const std::string& part : expectedParts)
    EXPECT_NE(json.find(part), std::string::npos) << "missing " << part << " in " << json;
  // The record has to stay on one line, as a results file holds one record per line.
  EXPECT_EQ(json.find('\n'), std::string::npos);
}

TEST(ResultsText, JsonEscapesControlCharacters) {
  EXPECT_EQ(JsonQuote("a\tb\nc\x01"), "\"a\\tb\\nc\\u0001\"");
}

TEST(ResultsText, ReadableTextNamesEveryFieldInPolish) {
  // The readable text comes in code page 1250 and is converted so that it can be compared with the
  // UTF-8 literals below. Those ending in a line feed fix the whole value, so "40,0" cannot match
  // a longer number; the settings line has none because more of propsText follows.
  const std::string text = Cp1250ToUtf8(ResultsToText(SampleRecord()));
  const std::string expectedLines[] = {
      "Początek treningu: 2024-03-01 10:00:00\n",
      "Pacjent: 12\n",
      "Wizyta: -3\n",
      "Poziom początkowy: 2\n",
      "Odpowiedzi błędne: 1\n",
      "Liczba zadań: 4\n",
      "Wynik: 40,0\n",
      "Średni czas reakcji: 2,7 s\n",
      "Procent: 99\n",
      "Przerwany przez użytkownika: tak\n",
      "Ustawienia: Poziom trudności=3;",
  };
  for (const std::string& line : expectedLines)
    EXPECT_NE(text.find(line), std::string::npos) << "missing " << line << " in\n" << text;
}

}  // namespace

namespace {

// An archive in the module's format: the count, the directory entries (reserved word, name,
// offset, size, type), then the data.
std::string PackTestArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Writes the low byte first: 255 becomes FF 00 00 00.
  auto int32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The directory's size must be known before the first entry is written, because offsets count
  // from the start of the archive. Each entry takes 4 bytes, its name with a closing zero, and
  // three 4-byte numbers: "_ping_zle.wav" has 13 characters and takes 30 bytes, so alone in an
  // archive its data would start at 34.
  size_t directory = 4;
  for (const auto& e : entries) directory += 4 + e.first.size() + 1 + 12;
  std::string out;
  int32(out, static_cast<uint32_t>(entries.size()));
  size_t offset = directory;
  for (const auto& e : entries) {
    int32(out, 0);
    out += e.first;
    out.push_back('\0');
    int32(out, static_cast<uint32_t>(offset));
    int32(out, static_cast<uint32_t>(e.second.size()));
    int32(out, 255);
    offset += e.second.size();
  }
  // The data must follow in the order of the directory, without gaps, or the offsets written above
  // would point at the wrong bytes.
  for (const auto& e : entries) out += e.second;
  return out;
}

// A sound that was played from memory: it has bytes but no file name, so the log can name it only
// by finding the same bytes in the archive.
platform::RecordedSound Sound(const std::string& bytes, int64_t at, bool sync, int64_t ms) {
  platform::RecordedSound s;
  s.bytes.assign(bytes.begin(), bytes.end());
  s.startedAtMs = at;
  s.sync = sync;
  s.durationMs = ms;
  s.played = true;
  return s;
}

}  // namespace

TEST(SoundsLog, NamesTheEntryByItsBytesOrGivesTheSize) {
  const std::string path = std::string(TEST_OUT_DIR) + "/sounds-log-test.dat";
  // Two entries of one size: the bytes, not the size, decide.
  const std::string ping = "RIFF-ping-zle";
  const std::string again = "RIFF-poprawic";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << PackTestArchive({{"_ping_zle.wav", ping},
                            {"proszę poprawić.wav"_w, again},
                            {"forged\n0 sync 1 fake.wav", "RIFF-forged"}});
  }
  platform::RecordedSound byName;
  byName.fileName = "/tmp/x.wav";
  byName.startedAtMs = 9;
  byName.played = false;
  platform::RecordedSound refused = Sound("RIFF-forged", 10, true, 0);
  refused.played = false;
  refused.refusal = "sample rate 1 Hz outside 1000 to 384000 Hz";
  const std::vector<platform::RecordedSound> sounds = {
      Sound(again, 6000, true, 1250), Sound(ping, 7250, false, 300),
      Sound("RIFF-not-there", 8000, true, 40), byName, refused};
  // A name holding a line feed stays on its line.
  const std::vector<std::string> expected = {
      "6000 sync 1250 proszę poprawić.wav", "7250 async 300 _ping_zle.wav",
      "8000 sync 40 (14 bytes)", "9 async 0 /tmp/x.wav undecoded",
      "10 sync 0 forged\\x0a0 sync 1 fake.wav refused: sample rate 1 Hz outside 1000 to 384000 Hz"};
  EXPECT_EQ(SoundsLogLines(sounds, path), expected);
  // A spoken text is quoted whole, whatever it holds, with the moment it was cut short.
  platform::RecordedSound spoken = Sound("RIFF-speech", 11000, false, 1830);
  spoken.speech = "rzucić \"okiem\" \\ i\n"_w;
  platform::RecordedSound cut = Sound("RIFF-speech", 13000, false, 1200);
  cut.speech = "szybko spojrzeć"_w;
  cut.stoppedAtMs = 13500;
  EXPECT_EQ(
      SoundsLogLines({spoken, cut}, path),
      (std::vector<std::string>{"11000 async 1830 speech: \"rzucić \\x22okiem\\x22 \\x5c i\\x0a\"",
                                "13000 async 1200 speech: \"szybko spojrzeć\" stopped at 13500"}));
  // Without an archive only the sizes can be told.
  EXPECT_EQ(SoundsLogLines({sounds[1]}, path + ".missing"),
            std::vector<std::string>{"7250 async 300 (13 bytes)"});
  std::remove(path.c_str());
}
