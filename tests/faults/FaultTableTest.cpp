// The fault table: what the patient and the therapist see when the archive, the log folder, the
// settings or the host misbehave, and that every training still ends with exactly one results
// callback and, where the log can be written at all, exactly one closing log line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FaultFixture.h"
#include "base/Cp1250.h"
#include "module/ScriptInit.h"
#include "platform/sdl/SdlAudio.h"
#include "training/QuendilorovexForm.h"
#include "ui/Timer.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The shipped entries with the material placed last (so that cutting the file cuts it).
std::vector<ArchiveEntry> MaterialLast() {
  std::vector<ArchiveEntry> entries = ShippedEntries();
  std::stable_partition(entries.begin(), entries.end(),
                        [](const ArchiveEntry& e) { return e.name != kMaterialName; });
  return entries;
}

std::vector<ArchiveEntry> Without(const std::string& extension) {
  std::vector<ArchiveEntry> entries = ShippedEntries();
  std::erase_if(entries, [&](const ArchiveEntry& e) { return EndsWith(e.name, extension); });
  return entries;
}

// A PCM header with the given fields, followed by `dataBytes` of silence.
std::string WaveBytes(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t byteRate,
                      uint16_t blockAlign, uint32_t dataBytes) {
  std::string w;
  auto u32 = [&w](uint32_t v) {
    for (int k = 0; k < 4; ++k) w += static_cast<char>(v >> (8 * k));
  };
  auto u16 = [&w](uint16_t v) {
    w += static_cast<char>(v);
    w += static_cast<char>(v >> 8);
  };
  w += "RIFF";
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(byteRate);
  u16(blockAlign);
  u16(bits);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, bits == 8 ? '\x80' : '\0');
  return w;
}

// The shipped archive with every sound replaced by `wave`.
std::vector<ArchiveEntry> WithEverySound(const std::string& wave) {
  std::vector<ArchiveEntry> entries = ShippedEntries();
  for (ArchiveEntry& e : entries) {
    if (EndsWith(e.name, ".wav")) e.bytes = wave;
  }
  return entries;
}

// A rate of 2^31 with block align 2 makes rate * block align wrap to 0 in 32 bits, the byte
// rate it is compared with; the duration then divides by it.
const std::string kWrappingWave = WaveBytes(0x80000000u, 1, 16, 0, 2, 64);
// A valid header at 1 Hz: 30 kB of data last 8.3 hours, and SDL's converter to the device's
// 44.1 kHz would ask for 21 GB.
const std::string kOneHertzWave = WaveBytes(1, 1, 8, 1, 1, 30000);

void SoundsOn(FaultFixture& f) { f.SetControl("CkInformacjaSluchowa", "1"); }

// Where a training ends up.
enum class Seen {
  ClosesAtOnce,  // the window closes as soon as it is shown: no task, total 0
  Runs,          // the training runs until the patient leaves it
  Tasks,         // it runs, and its tasks are shown and time out (one-minute answer limit)
};

struct FaultCase {
  const char* what;
  std::function<void(FaultFixture&)> arrange;  // before the initialisation
  int initResult;                              // InitializeScriptForms: what the host learns
  std::function<void(FaultFixture&)> beforeTraining;
  Seen seen;
  int showResult;          // ShowExerForm's result
  bool logged;             // whether the closing line reaches the log
  const char* dialogText;  // a text (UTF-8) a dialog shows during the training, or null for none
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

class FaultTable : public FaultFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, EveryTrainingEndsWithOneCallbackAndOneClosingLine) {
  const FaultCase& c = GetParam();
  c.arrange(*this);
  EXPECT_EQ(module.InitializeScriptForms(Application, Screen), c.initResult);
  const std::vector<SeenDialog> initDialogs = TakeDialogs();
  EXPECT_TRUE(initDialogs.empty()) << initDialogs.front().text;
  // A one-minute answer limit makes every shown task end by itself.
  SetControl("CkCzasReakcji", "1");
  SetControl("ECzasReakcji", "1");
  if (c.beforeTraining) c.beforeTraining(*this);

  // Two trainings in a row: the second shows that the first left nothing behind.
  for (int32_t n = 1; n <= 2; ++n) {
    SCOPED_TRACE("training " + std::to_string(n));
    const TrainingOutcome t = Train(100 + n, 200 + n, 150000);
    EXPECT_EQ(t.result, c.showResult);
    EXPECT_EQ(t.callbacks, 1);
    EXPECT_EQ(t.hostParam1, 100 + n);
    EXPECT_EQ(t.hostParam2, 200 + n);
    EXPECT_EQ(t.closingLines, c.logged ? 1 : 0);
    EXPECT_FALSE(t.windowVisibleAfter);
    if (c.seen == Seen::ClosesAtOnce) {
      EXPECT_EQ(t.total, 0);
      EXPECT_LT(t.durationMs, 1000);
    } else {
      EXPECT_GE(t.durationMs, 150000) << "the training ran until the patient left it";
      EXPECT_LT(t.durationMs, 300000) << "no sound held the training up";
    }
    if (c.seen == Seen::Tasks) {
      EXPECT_GE(t.total, 1) << "two and a half minutes hold at least one timed-out task";
    }
    if (c.dialogText == nullptr) {
      for (const SeenDialog& d : t.dialogs) ADD_FAILURE() << "dialog: " << Cp1250ToUtf8(d.text);
    } else {
      ASSERT_FALSE(t.dialogs.empty());
      EXPECT_NE(t.dialogs[0].text.find(Utf8ToCp1250(c.dialogText)), std::string::npos)
          << Cp1250ToUtf8(t.dialogs[0].text);
    }
  }
}

void WriteShipped(FaultFixture& f) { f.WriteArchive(PackArchive(ShippedEntries())); }

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTable,
    ::testing::Values(
        FaultCase{"sound_archive", WriteShipped, 0, nullptr, Seen::Tasks, 0, true, nullptr},
        FaultCase{"archive_missing", [](FaultFixture&) {}, -1, nullptr, Seen::ClosesAtOnce, 0, true,
                  nullptr},
        FaultCase{"directory_truncated",
                  [](FaultFixture& f) {
                    const std::string bytes = PackArchive(MaterialLast());
                    f.WriteArchive(bytes.substr(0, 60));
                  },
                  -1, nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"material_entry_truncated",
                  [](FaultFixture& f) {
                    const std::vector<ArchiveEntry> entries = MaterialLast();
                    const std::string bytes = PackArchive(entries);
                    // Half of the material text is missing: the levels before the cut load.
                    f.WriteArchive(bytes.substr(0, bytes.size() - entries.back().bytes.size() / 2));
                  },
                  0, nullptr, Seen::Tasks, 0, true, nullptr},
        FaultCase{"material_offset_past_the_end",
                  [](FaultFixture& f) {
                    const std::vector<ArchiveEntry> entries = MaterialLast();
                    std::vector<size_t> fields;
                    std::string bytes = PackArchive(entries, &fields);
                    const size_t at = fields.back();
                    const int32_t beyond = static_cast<int32_t>(bytes.size()) + 4096;
                    for (int i = 0; i < 4; ++i)
                      bytes[at + i] = static_cast<char>(beyond >> (8 * i));
                    f.WriteArchive(bytes);
                  },
                  -1, nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"sound_offsets_into_the_directory",
                  [](FaultFixture& f) {
                    const std::vector<ArchiveEntry> entries = ShippedEntries();
                    std::vector<size_t> fields;
                    std::string bytes = PackArchive(entries, &fields);
                    for (size_t i = 0; i < entries.size(); ++i) {
                      if (!EndsWith(entries[i].name, ".wav") && !EndsWith(entries[i].name, ".bmp"))
                        continue;
                      // Negative offsets and offsets into the directory: garbage or nothing.
                      const int32_t wrong = i % 2 == 0 ? 4 : -100;
                      for (int k = 0; k < 4; ++k)
                        bytes[fields[i] + k] = static_cast<char>(wrong >> (8 * k));
                    }
                    f.WriteArchive(bytes);
                  },
                  0, nullptr, Seen::Tasks, 0, true, nullptr},
        FaultCase{"sounds_missing",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(Without(".wav"))); }, 0, nullptr,
                  Seen::Tasks, 0, true, nullptr},
        FaultCase{"pictures_missing",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(Without(".bmp"))); }, 0, nullptr,
                  Seen::Tasks, 0, true, nullptr},
        FaultCase{"material_missing",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(Without(".txt"))); }, -1,
                  nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"material_empty",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(WithMaterial(""))); }, -1,
                  nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"material_without_levels",
                  [](FaultFixture& f) {
                    f.WriteArchive(PackArchive(WithMaterial(
                        "1. dać słowo - <ca>obiecać; zamknąć okno; udzielić rady; kupić chleb;\r\n"
                        "2. rzucić okiem - <ca>szybko spojrzeć; rzucić piłką; zamknąć oczy; "
                        "spać;\r\n")));
                  },
                  -1, nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"log_folder_is_a_file",
                  [](FaultFixture& f) {
                    WriteShipped(f);
                    std::ofstream(f.Folder() + "/Log") << "not a folder";
                  },
                  0, nullptr, Seen::Tasks, 0, false, nullptr},
        FaultCase{"disk_refuses_the_append",
                  [](FaultFixture& f) {
                    WriteShipped(f);
                    fs::create_directories(f.LogFolder());
                    // Every write to today's file fails as on a full disk.
                    fs::create_symlink("/dev/full", f.TodaysLogFile());
                  },
                  0, nullptr, Seen::Tasks, 0, false, nullptr},
        FaultCase{"archive_is_a_fifo",
                  [](FaultFixture& f) {
                    // Opening a FIFO for reading waits for a writer for ever.
                    ASSERT_EQ(mkfifo((f.Folder() + "/yvk_Quendilorovex.dat").c_str(), 0600), 0);
                  },
                  -1, nullptr, Seen::ClosesAtOnce, 0, true, nullptr},
        FaultCase{"log_day_file_is_a_fifo",
                  [](FaultFixture& f) {
                    WriteShipped(f);
                    fs::create_directories(f.LogFolder());
                    ASSERT_EQ(mkfifo(f.TodaysLogFile().c_str(), 0600), 0);
                  },
                  0, nullptr, Seen::Tasks, 0, false, nullptr},
        FaultCase{"sound_rate_wraps_the_byte_rate_to_0",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(WithEverySound(kWrappingWave))); },
                  0, SoundsOn, Seen::Tasks, 0, true, nullptr},
        FaultCase{"sound_of_1_hz",
                  [](FaultFixture& f) { f.WriteArchive(PackArchive(WithEverySound(kOneHertzWave))); },
                  0, SoundsOn, Seen::Tasks, 0, true, nullptr},
        FaultCase{"level_not_a_number", WriteShipped, 0,
                  [](FaultFixture& f) {
                    f.SetControl("CkPoziom", "1");
                    f.SetControl("EPoziom", "abc");
                  },
                  // The answer limit comes after the level and keeps its old value (none).
                  Seen::Runs, 0, true, "Quendilorovex - Błąd w funkcji SetPropertiesFromForm()."},
        FaultCase{"material_level_not_a_number", WriteShipped, 0,
                  [](FaultFixture& f) {
                    f.SetControl("CkPoziomMaterial", "1");
                    f.SetControl("EPoziomMaterial", "x1");
                  },
                  Seen::ClosesAtOnce, -1, true, "'x1' is not a valid integer value"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.what); });

// A host whose module failed to load keeps running its own window: nothing of the module may
// tick meanwhile, and a training asked for still closes at once with its callback.
TEST_F(FaultFixture, AFailedLoadLeavesTheHostIdleAndItsTrainingsClosing) {
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), -1);
  Backend().Wait(5000);
  while (!Backend().ScriptDone() || Backend().Millis() < Backend().ScriptEnd())
    Application->HandleMessageUntil(Backend().ScriptEnd());
  EXPECT_GE(Backend().Millis(), 5000);
  const TrainingOutcome t = Train(1, 2, 1000);
  EXPECT_EQ(t.callbacks, 1);
  EXPECT_EQ(t.total, 0);
  EXPECT_FALSE(t.windowVisibleAfter);
}

// The host calling out of order or with null destinations.
TEST_F(FaultFixture, HostCallsOutOfOrderAreRefusedWithoutHarm) {
  WriteArchive(PackArchive(ShippedEntries()));
  // Before the initialisation: nothing to train with, nothing to register a callback with.
  EXPECT_EQ(module.SetCallbackFunction(nullptr), 0);
  EXPECT_EQ(module.ShowExerForm(1, 1), -1);
  EXPECT_EQ(module.GetPanelAddress(), nullptr);
  module.FinalizeScriptForms();
  module.GetScriptInfo(nullptr);
  EXPECT_EQ(module.InitializeScriptForms(nullptr, nullptr), -1);
  EXPECT_EQ(module.InitializeScriptForms(Application, nullptr), -1);

  // Initialised twice: the second set of forms replaces the first, one training one callback.
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  const int forms = Screen->FormCount();
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  EXPECT_EQ(Screen->FormCount(), forms);
  TrainingOutcome t = Train(5, 6, 3000);
  EXPECT_EQ(t.result, 0);
  EXPECT_EQ(t.callbacks, 1);
  EXPECT_EQ(t.closingLines, 1);

  // Finalised twice, then a training: refused, no callback, no log line.
  module.FinalizeScriptForms();
  module.FinalizeScriptForms();
  EXPECT_EQ(module.GetExerFormAddress(), nullptr);
  t = Train(7, 8, 3000);
  EXPECT_EQ(t.result, -1);
  EXPECT_EQ(t.callbacks, 0);
  EXPECT_EQ(t.closingLines, 0);
  EXPECT_TRUE(t.dialogs.empty());
  SCRIPT_INIT info{};
  module.GetScriptInfo(&info);
  EXPECT_STREQ(info.scriptId, "Quendilorovex");
}

// A host callback that throws: the patient's training still closes completely and logs its
// end; the host is told by the message and the result -1; the next training is whole again.
TEST_F(FaultFixture, ThrowingCallbackStillClosesTheTraining) {
  WriteArchive(PackArchive(ShippedEntries()));
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  callbackThrows = true;
  TrainingOutcome t = Train(1, 2, 5000);
  EXPECT_EQ(t.result, -1);
  EXPECT_EQ(t.callbacks, 1);
  EXPECT_EQ(t.closingLines, 1);
  EXPECT_FALSE(t.windowVisibleAfter);
  // A foreign exception is shown with an empty message.
  ASSERT_EQ(t.dialogs.size(), 1u);
  EXPECT_EQ(t.dialogs[0].text, "");
  auto* window = static_cast<TQuendilorovexMainForm*>(module.GetExerFormAddress());
  for (const char* timer : {"TimerSec", "TimerOpoznienie"}) {
    auto* designed = dynamic_cast<TTimer*>(window->FindComponent(timer));
    ASSERT_NE(designed, nullptr) << timer;
    EXPECT_FALSE(designed->Enabled()) << timer;
  }
  EXPECT_FALSE(window->Modal());
  for (int k = 0; k < TQuendilorovexMainForm::kCells; ++k)
    EXPECT_EQ(window->TaskLabel(k / 4, k % 4), nullptr);
  EXPECT_EQ(window->Engine().trainingRecord.total, 0) << "the record was reset";

  // Time passes in the host's own window: the closed training's timers must not run on.
  Backend().Wait(5000);
  const int linesBefore = ClosingLines();
  while (!Backend().ScriptDone()) Application->HandleMessageUntil(Backend().ScriptEnd());
  EXPECT_EQ(ClosingLines(), linesBefore);
  EXPECT_TRUE(TakeDialogs().empty());

  callbackThrows = false;
  t = Train(3, 4, 5000);
  EXPECT_EQ(t.result, 0);
  EXPECT_EQ(t.callbacks, 1);
  EXPECT_EQ(t.hostParam1, 3);
  EXPECT_EQ(t.closingLines, 1);
  EXPECT_TRUE(t.dialogs.empty());
}

// Whoever starts the program learns on its error output which file failed and why.
TEST_F(FaultFixture, AFailedLoadNamesTheFileAndTheCause) {
  const std::string archive = Folder() + "/yvk_Quendilorovex.dat";
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string expected;
  } cases[] = {
      {"missing", [] {}, "cannot open the archive " + archive + ": No such file or directory"},
      {"a folder", [&] { fs::create_directory(archive); },
       "cannot open the archive " + archive + ": not a regular file (a folder)"},
      {"a FIFO", [&] { mkfifo(archive.c_str(), 0600); },
       "cannot open the archive " + archive + ": not a regular file (a FIFO)"},
      {"empty", [&] { WriteArchive(""); }, "the archive " + archive + " is an empty file"},
      {"no material", [&] { WriteArchive(PackArchive(Without(".txt"))); },
       "the archive " + archive + " has no entry yvk_Quendilorovex.txt"},
      {"material without a task",
       [&] { WriteArchive(PackArchive(WithMaterial("nic tu nie ma\r\n"))); },
       "the material text yvk_Quendilorovex.txt in " + archive + " holds no task"},
      {"material empty", [&] { WriteArchive(PackArchive(WithMaterial(""))); },
       "the material text yvk_Quendilorovex.txt in " + archive + " is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(archive);
    c.arrange();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(module.InitializeScriptForms(Application, Screen), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.expected), std::string::npos) << said;
  }
}

// A refused sound is not played and the training goes on; one line says which and why.
TEST_F(FaultFixture, ARefusedSoundIsNamedWithItsReason) {
  WriteArchive(PackArchive(WithEverySound(kOneHertzWave)));
  ASSERT_EQ(module.InitializeScriptForms(Application, Screen), 0);
  SoundsOn(*this);
  ::testing::internal::CaptureStderr();
  const TrainingOutcome t = Train(1, 2, 20000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.callbacks, 1);
  EXPECT_LT(t.durationMs, 60000);
  EXPECT_NE(said.find(".wav\" of " + Folder() +
                      "/yvk_Quendilorovex.dat not played: sample rate "
                      "1 Hz outside 1000 to 384000 Hz."),
            std::string::npos)
      << said;
  ASSERT_FALSE(Backend().Sounds().empty());
  EXPECT_FALSE(Backend().Sounds().front().played);
}

// The host's script file: a malformed line is refused with its number before anything runs.
TEST(HostScriptFaults, ScriptErrorsNameTheLine) {
  struct Bad {
    const char* text;
    int line;
  };
  for (const Bad& bad :
       {Bad{"wait 10\nkey Nowhere\n", 2}, Bad{"wait -1\n", 1}, Bad{"\n\nwait 86400001\n", 3},
        Bad{"click 10\n", 1}, Bad{"resize 0 5\n", 1}, Bad{"wait 9223372036854775807\n", 1},
        Bad{"quit now\n", 1}}) {
    platform::ScriptedBackend backend(45352.0, 800, 600);
    try {
      backend.LoadScript(bad.text);
      ADD_FAILURE() << "accepted: " << bad.text;
    } catch (const platform::ScriptError& e) {
      EXPECT_EQ(e.Line(), bad.line) << bad.text;
    }
    EXPECT_TRUE(backend.ScriptDone()) << "a refused script queues nothing";
  }
}

}  // namespace
}  // namespace faults

namespace faults {
namespace {

// A damaged sound entry whose data chunk claims four gigabytes: the SDL player hands its
// decoder a copy that claims only the bytes present, and still refuses what is not a wave.
TEST(SoundFaults, WaveSizesAreCutToTheBytesPresentBeforeDecoding) {
  std::string wave =
      "RIFF\xff\xff\xff\xff"
      "WAVEfmt ";
  const unsigned char format[] = {16, 0, 0,    0,    1, 0, 1, 0, 0x40, 0x1f,
                                  0,  0, 0x40, 0x1f, 0, 0, 1, 0, 8,    0};
  wave.append(reinterpret_cast<const char*>(format), sizeof format);
  wave += "data\x21\xff\xff\xff";
  wave.append(80, '\x80');
  const auto* bytes = reinterpret_cast<const uint8_t*>(wave.data());

  std::vector<uint8_t> image;
  ASSERT_TRUE(platform::PrepareWaveImage(bytes, wave.size(), image));
  ASSERT_EQ(image.size(), wave.size());
  auto le32 = [&](size_t at) {
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | uint32_t{image[at + 3]} << 24;
  };
  EXPECT_EQ(le32(4), wave.size() - 8);
  EXPECT_EQ(le32(40), 80u);
  EXPECT_EQ(platform::WaveDurationMs(image.data(), image.size()), 10);  // 80 bytes at 8000/s

  wave[20] = 3;  // not PCM
  EXPECT_FALSE(platform::PrepareWaveImage(bytes, wave.size(), image));
}

}  // namespace
}  // namespace faults
