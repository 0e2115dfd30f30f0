// The optional extension as a host sees it: the built module loaded with dlopen from a fresh
// folder holding an archive of the test's own, its entry points looked up by their C names. The
// same training with and without the extension gives the same results records, settings texts,
// day log, sounds and screens, byte for byte; with it, one answer entry comes for every task
// recorded, and read-aloud adds spoken texts to the sounds and changes nothing else.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module/Exports.h"
#include "module/Extension.h"
#include "platform/Files.h"
#include "platform/Speech.h"
#include "platform/scripted/ScriptedBackend.h"
#include "support/JournalMaterial.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/Types.h"

namespace {

namespace fs = std::filesystem;
namespace m = module_exports;
namespace x = module_extension;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A results record as a host keeps it: every field's bytes before the string handles, the
// strings' texts, and the fields after them.
struct KeptRecord {
  std::string head;  // bytes 0..83: the times, the host values, the counts, the reactions
  int32_t total = 0;
  std::string script;
  std::string props;
  double percent = 0.0;
  uint8_t userBreak = 0;
  bool operator==(const KeptRecord&) const = default;
};
std::vector<KeptRecord> records;
void KeepRecord(TRN_RESULTS& r) {
  KeptRecord kept;
  // Up to the end of `reactionAvg`: on x86-64 four bytes nobody writes follow it.
  kept.head.assign(reinterpret_cast<const char*>(&r),
                   offsetof(TRN_RESULTS, reactionAvg) + sizeof r.reactionAvg);
  kept.total = r.total;
  kept.script = r.scriptText.str();
  kept.props = r.propsText.str();
  kept.percent = r.percent;
  kept.userBreak = r.userBreak;
  records.push_back(kept);
}

// An answer entry as a host keeps it, copied during the call.
struct KeptEntry {
  size_t recordsBefore = 0;  // results records delivered before it
  ANSWER_ENTRY entry{};
  std::vector<std::string> ids;
  std::vector<bool> repeated;
  std::vector<std::string> expressions;
  std::vector<std::vector<std::string>> placed;  // per attempt, the text of each place
};
std::vector<KeptEntry> entries;
void KeepEntry(const ANSWER_ENTRY* e) {
  KeptEntry kept;
  kept.recordsBefore = records.size();
  kept.entry = *e;
  for (uint32_t k = 0; k < e->taskCount; ++k) {
    const ANSWER_TASK& task = e->tasks[k];
    kept.ids.emplace_back(task.id.text, strnlen(task.id.text, sizeof task.id.text));
    kept.repeated.push_back(task.repeated != 0);
    EXPECT_EQ(task.expression[task.expressionLength], '\0');
    kept.expressions.emplace_back(task.expression, task.expressionLength);
  }
  for (uint32_t a = 0; a < e->attemptCount; ++a) {
    const ANSWER_ATTEMPT& attempt = e->attempts[a];
    std::vector<std::string> texts;
    for (uint32_t p = 0; p < attempt.placementCount; ++p)
      texts.emplace_back(attempt.placements[p].text, attempt.placements[p].textLength);
    kept.placed.push_back(texts);
  }
  entries.push_back(kept);
}

void SetEdit(TWinControl* parent, const std::string& name, const std::string& text) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    if (auto* edit = dynamic_cast<TEdit*>(child); edit != nullptr && edit->Name() == name)
      edit->SetText(text);
    if (auto* box = dynamic_cast<TCheckBox*>(child); box != nullptr && box->Name() == name)
      box->SetChecked(text == "1");
    if (auto* container = dynamic_cast<TWinControl*>(child)) SetEdit(container, name, text);
  }
}

struct Extension {
  TGetExtensionVersion GetExtensionVersion = nullptr;
  TSetAnswerCallback SetAnswerCallback = nullptr;
  TSetRepeatTasks SetRepeatTasks = nullptr;
  TSetReadAloud SetReadAloud = nullptr;
  TGetSpeechStatus GetSpeechStatus = nullptr;
  TSetScreenOptions SetScreenOptions = nullptr;
};

// A sound as the session heard it: when, how, how long, which bytes, and what it said.
std::string SoundLine(const platform::RecordedSound& s) {
  return std::to_string(s.startedAtMs) + (s.sync ? " sync " : " async ") +
         std::to_string(s.durationMs) + " " +
         std::to_string(std::hash<std::string>{}(std::string(s.bytes.begin(), s.bytes.end()))) +
         " " + s.speech;
}

// What a whole session left: the records, the entries, the day log, the sounds and the
// screens taken along the way.
struct Session {
  std::vector<KeptRecord> records;
  std::vector<KeptEntry> entries;
  std::string log;
  std::vector<platform::RecordedSound> sounds;
  std::vector<std::string> screens;
};

// How the host uses the extension in a session.
enum class Use {
  Never,
  CallbackAndUnknownTasks,
  RepeatTask,
  EverythingOff,  // read-aloud and the clearer screen asked off, after refused attempts
  ReadAloud,
  ReadAloudWithoutSpeech,  // read-aloud asked on where the synthesiser is missing
  ClearerFirstOnly,        // the first training on the clearer screen, the second not
};

class ModuleExtension : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetExecutableFolder("");
    std::error_code ignored;
    for (const std::string& folder : folders_) fs::remove_all(folder, ignored);
  }

  // One host session in a fresh folder: two trainings, answered blindly by the same keys at the
  // same virtual times, each ended with Esc twice.
  Session Run(Use use, const std::string& repeatId = "") {
    const std::string folder =
        (fs::temp_directory_path() /
         ("extension-" + std::to_string(getpid()) + "-" + std::to_string(folders_.size())))
            .string();
    folders_.push_back(folder);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder + "/yvk_Quendilorovex.dat", std::ios::binary)
        << journalmaterial::ArchiveBytes(true);
    platform::SetExecutableFolder(folder);
    auto owned = std::make_unique<platform::ScriptedBackend>(
        EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0), 1024, 768);
    platform::ScriptedBackend* backend = owned.get();
    platform::InstallBackend(std::move(owned));
    InitializeToolkit();
    records.clear();
    entries.clear();

    const std::string path = std::string(TEST_OUT_DIR) + "/" + m::kModuleFileName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    m::EntryPoints module;
    EXPECT_EQ(module.Resolve([&](const char* name) { return dlsym(handle, name); }), nullptr);
    Extension extension;
    extension.GetExtensionVersion =
        reinterpret_cast<TGetExtensionVersion>(dlsym(handle, x::kGetExtensionVersion));
    extension.SetAnswerCallback =
        reinterpret_cast<TSetAnswerCallback>(dlsym(handle, x::kSetAnswerCallback));
    extension.SetRepeatTasks = reinterpret_cast<TSetRepeatTasks>(dlsym(handle, x::kSetRepeatTasks));
    extension.SetReadAloud = reinterpret_cast<TSetReadAloud>(dlsym(handle, x::kSetReadAloud));
    extension.GetSpeechStatus =
        reinterpret_cast<TGetSpeechStatus>(dlsym(handle, x::kGetSpeechStatus));
    extension.SetScreenOptions =
        reinterpret_cast<TSetScreenOptions>(dlsym(handle, x::kSetScreenOptions));
    EXPECT_TRUE(extension.GetExtensionVersion && extension.SetAnswerCallback &&
                extension.SetRepeatTasks && extension.SetReadAloud && extension.GetSpeechStatus &&
                extension.SetScreenOptions);

    if (use != Use::Never) {
      EXPECT_EQ(extension.GetExtensionVersion(), 2u);
      // Without an exercise window there is nothing to register with.
      EXPECT_EQ(extension.SetAnswerCallback(&KeepEntry), -1);
      EXPECT_EQ(extension.SetRepeatTasks(nullptr, 0), -1);
      EXPECT_EQ(extension.SetReadAloud(0, 0), -1);
      EXPECT_EQ(extension.SetScreenOptions(0), -1);
    }
    EXPECT_EQ(module.InitializeScriptForms(Application, Screen), 0);
    module.SetCallbackFunction(&KeepRecord);
    if (use != Use::Never) {
      EXPECT_EQ(extension.SetAnswerCallback(&KeepEntry), 0);
      const TASK_ID unknown[] = {{"000000000000"}, {"not an id"}, {}};
      EXPECT_EQ(extension.SetRepeatTasks(unknown, 3), 0);
      EXPECT_EQ(extension.SetRepeatTasks(nullptr, 2), -1) << "a count without a list";
    }
    if (use == Use::RepeatTask) {
      TASK_ID id{};
      std::memcpy(id.text, repeatId.data(), repeatId.size());
      EXPECT_EQ(extension.SetRepeatTasks(&id, 1), 1);
    }
    if (use == Use::EverythingOff) {
      // Refused calls change nothing: read-aloud asked on at a rate it does not take stays off.
      EXPECT_EQ(extension.SetReadAloud(kReadAloudOn, kReadAloudRateMin - 1), -1);
      EXPECT_EQ(extension.SetReadAloud(kReadAloudOn, kReadAloudRateMax + 1), -1);
      EXPECT_EQ(extension.SetReadAloud(kReadAloudOn | 4u, 0), -1);
      EXPECT_EQ(extension.SetScreenOptions(kScreenLargeText | 4u), -1);
      EXPECT_EQ(extension.SetReadAloud(kReadAloudKeepLoaded, 0), 0);
      EXPECT_EQ(extension.SetScreenOptions(0), 0);
    }
    if (use == Use::ReadAloud) {
      EXPECT_EQ(extension.SetReadAloud(kReadAloudOn, 0), 0);
    }
    if (use == Use::ReadAloudWithoutSpeech) {
      platform::ConfigureSpeech({"libno-such-speech.so.1", "", platform::SpeechReload::EachText});
      EXPECT_EQ(extension.SetReadAloud(kReadAloudOn, 0), 1) << "on, but nothing can be spoken";
    }
    int shots = 0;
    const auto screenshot = [&] {
      backend->Screenshot(folder + "/screen-" + std::to_string(shots++) + ".png");
    };
    for (int training = 0; training < 2; ++training) {
      if (use == Use::ClearerFirstOnly) {
        EXPECT_EQ(
            extension.SetScreenOptions(training == 0 ? kScreenLargeText | kScreenHighContrast : 0u),
            0);
      }
      // Four options first, then four pairs.
      SetEdit(module.GetPanelAddress(), "QuendilorovexEPoziom", training == 0 ? "1" : "2");
      // The training's own sounds, which speech must leave as they are.
      SetEdit(module.GetPanelAddress(), "QuendilorovexCkInformacjaSluchowa", "1");
      backend->Wait(6500);
      for (int k = 0; k < 40; ++k) {
        backend->Key(k % 3 == 0 ? vk::Down : vk::Insert);
        backend->Wait(300);
        if (k % 8 == 0) screenshot();
        if (k % 2 == 1) backend->Key(vk::Return);
        backend->Wait(2500);
      }
      backend->Key(vk::Escape);
      backend->Wait(200);
      backend->Key(vk::Escape);
      backend->Wait(200);
      EXPECT_EQ(module.ShowExerForm(7, training), 0);
    }
    module.FinalizeScriptForms();
    dlclose(handle);
    platform::ConfigureSpeech({});
    Session session{records,
                    entries,
                    ReadAll(folder + "/Log/yvk_Quendilorovex/2024-03-01.log"),
                    backend->Sounds(),
                    {}};
    EXPECT_TRUE(backend->FailedScreenshots().empty());
    for (int i = 0; i < shots; ++i)
      session.screens.push_back(ReadAll(folder + "/screen-" + std::to_string(i) + ".png"));
    FinalizeToolkit();
    platform::ReleaseBackend();
    return session;
  }

 private:
  std::vector<std::string> folders_;
};

TEST_F(ModuleExtension, AHostThatUsesItGetsTheSameTrainingByteForByte) {
  const Session without = Run(Use::Never);
  const Session with = Run(Use::CallbackAndUnknownTasks);
  ASSERT_EQ(without.records.size(), 2u);
  EXPECT_TRUE(without.entries.empty());
  EXPECT_NE(without.records[0].props.find("QuendilorovexEPoziom="), std::string::npos);
  EXPECT_NE(without.log.find("Zamknięcie: "_w), std::string::npos);
  EXPECT_TRUE(with.records == without.records);
  EXPECT_EQ(with.log, without.log);
  const Session off = Run(Use::EverythingOff);
  EXPECT_TRUE(off.records == without.records);
  EXPECT_EQ(off.log, without.log);
  ASSERT_EQ(off.sounds.size(), without.sounds.size());
  for (size_t i = 0; i < off.sounds.size(); ++i)
    EXPECT_EQ(SoundLine(off.sounds[i]), SoundLine(without.sounds[i])) << "sound " << i;
  ASSERT_FALSE(without.screens.empty());
  EXPECT_TRUE(off.screens == without.screens);

  // The clearer screen is a look: the same records and log, other screens in its training, and
  // the next training back to the standard look to the pixel.
  const Session clearer = Run(Use::ClearerFirstOnly);
  EXPECT_TRUE(clearer.records == without.records);
  EXPECT_EQ(clearer.log, without.log);
  ASSERT_EQ(clearer.screens.size(), without.screens.size());
  const size_t perTraining = without.screens.size() / 2;
  for (size_t i = 0; i < without.screens.size(); ++i) {
    if (i < perTraining) {
      EXPECT_NE(clearer.screens[i], without.screens[i]) << "screen " << i;
    } else {
      EXPECT_EQ(clearer.screens[i], without.screens[i]) << "screen " << i;
    }
  }

  // One entry for each task of each record, before the record, numbered within its training.
  int32_t total = 0;
  for (const KeptRecord& r : without.records) total += r.total;
  ASSERT_GT(total, 4) << "the blind answers finish tasks in both trainings";
  ASSERT_EQ(static_cast<int32_t>(with.entries.size()), total);
  int32_t inTraining[2] = {0, 0};
  for (const KeptEntry& kept : with.entries) {
    const ANSWER_ENTRY& e = kept.entry;
    ASSERT_LT(kept.recordsBefore, 2u);
    const int32_t training = static_cast<int32_t>(kept.recordsBefore);
    EXPECT_EQ(e.size, sizeof(ANSWER_ENTRY));
    EXPECT_EQ(e.hostParam1, 7);
    EXPECT_EQ(e.hostParam2, training);
    EXPECT_EQ(e.sequence, inTraining[training]++);
    EXPECT_EQ(e.attemptCount, kept.placed.size());
    ASSERT_EQ(e.taskCount, e.category == 0 ? 1u : 4u);
    for (size_t k = 0; k < kept.ids.size(); ++k) {
      EXPECT_EQ(kept.ids[k], TaskIdentity(kept.expressions[k]));
      EXPECT_FALSE(kept.repeated[k]);
    }
  }
  EXPECT_EQ(inTraining[0], without.records[0].total);
  EXPECT_EQ(inTraining[1], without.records[1].total);
}

TEST_F(ModuleExtension, ReadAloudAddsSpokenTextsAndChangesNothingElse) {
  if (!platform::SpeechAvailable())
    GTEST_SKIP() << "skipped: speech unavailable (" << platform::SpeechUnavailableReason() << ")";
  const Session silent = Run(Use::Never);
  const Session spoken = Run(Use::ReadAloud);
  EXPECT_TRUE(spoken.records == silent.records);
  EXPECT_EQ(spoken.log, silent.log);
  EXPECT_TRUE(spoken.screens == silent.screens);
  std::vector<std::string> heard;
  std::vector<std::string> others;
  for (const platform::RecordedSound& s : spoken.sounds) {
    if (s.speech.empty()) {
      others.push_back(SoundLine(s));
    } else {
      heard.push_back(s.speech);
    }
  }
  std::vector<std::string> before;
  for (const platform::RecordedSound& s : silent.sounds) before.push_back(SoundLine(s));
  EXPECT_EQ(others, before);
  EXPECT_GT(before.size(), 4u) << "the trainings play their instructions and verdicts";
  ASSERT_FALSE(heard.empty());
  // The first text is the first task's expression.
  ASSERT_FALSE(spoken.entries.empty());
  EXPECT_EQ(heard.front(), spoken.entries.front().expressions.front());
}

TEST_F(ModuleExtension, WithoutTheSynthesiserReadAloudChangesNothing) {
  const Session silent = Run(Use::Never);
  const Session unspoken = Run(Use::ReadAloudWithoutSpeech);
  EXPECT_TRUE(unspoken.records == silent.records);
  EXPECT_EQ(unspoken.log, silent.log);
  EXPECT_TRUE(unspoken.screens == silent.screens);
  ASSERT_EQ(unspoken.sounds.size(), silent.sounds.size());
  for (size_t i = 0; i < silent.sounds.size(); ++i)
    EXPECT_EQ(SoundLine(unspoken.sounds[i]), SoundLine(silent.sounds[i])) << "sound " << i;
}

TEST_F(ModuleExtension, TheSpeechStatusSaysWhyNotInTheRoomGiven) {
  // Needs no initialisation: the module's own entry point, without a window.
  const std::string path = std::string(TEST_OUT_DIR) + "/" + m::kModuleFileName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto status = reinterpret_cast<TGetSpeechStatus>(dlsym(handle, x::kGetSpeechStatus));
  ASSERT_NE(status, nullptr);
  // A synthesiser that is not there, then the system's.
  platform::ConfigureSpeech({"libno-such-speech.so.1", "", platform::SpeechReload::EachText});
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(status(small, sizeof small), 0);
  EXPECT_EQ(std::string(small), "no spee") << "cut to the room given, and ended";
  EXPECT_EQ(status(nullptr, 0), 0);
  platform::ConfigureSpeech({});
  char reason[256];
  const int32_t available = status(reason, sizeof reason);
  EXPECT_EQ(available, platform::SpeechAvailable() ? 1 : 0);
  EXPECT_EQ(std::string(reason), platform::SpeechUnavailableReason());
  dlclose(handle);
}

TEST_F(ModuleExtension, ATaskToBringBackIsTheFirstOfTheNextTrainingAndOnlyThat) {
  const Session drawn = Run(Use::CallbackAndUnknownTasks);
  ASSERT_FALSE(drawn.entries.empty());
  // A task other than the one drawn first is asked for.
  std::string asked = journalmaterial::Id("rzucić okiem");
  if (drawn.entries.front().ids.front() == asked) asked = journalmaterial::Id("trzymać kciuki");
  const Session brought = Run(Use::RepeatTask, asked);
  ASSERT_GT(brought.entries.size(), 1u);
  EXPECT_EQ(brought.entries.front().ids.front(), asked);
  EXPECT_TRUE(brought.entries.front().repeated.front());
  // Once: neither a later task of the training nor any of the next training is marked.
  for (size_t k = 1; k < brought.entries.size(); ++k)
    for (const bool repeated : brought.entries[k].repeated) EXPECT_FALSE(repeated) << "entry " << k;
  ASSERT_EQ(brought.records.size(), 2u);
}

}  // namespace
