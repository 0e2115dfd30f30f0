#pragma once
// Stand-ins the engine tests share: a clock-only platform backend, a settings panel and an
// exercise window that record what the engine did to them, and an engine fixture that logs
// into a list and points the host folder at a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "material/Quendilorovex.h"
#include "material/SettingsPanelLink.h"
#include "material/TrainingWindowLink.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"

namespace enginetest {

// 1 January 2026, 10:00 in the platform's day count.
constexpr double kTestDay = 46023.0;

// The engine reads only the clock, which starts at 10:00 on the test day.
class ClockBackend : public testsupport::FakeClock {
 public:
  ClockBackend() : FakeClock(kTestDay + 10.0 / 24.0) {}
};

// Installs a ClockBackend for the life of the object and puts the previous backend back.
class ScopedClock {
 public:
  ScopedClock() : previous_(platform::ReleaseBackend()) {
    auto backend = std::make_unique<ClockBackend>();
    clock_ = backend.get();
    platform::InstallBackend(std::move(backend));
  }
  ~ScopedClock() {
    platform::ReleaseBackend();
    if (previous_) platform::InstallBackend(std::move(previous_));
  }
  ClockBackend& operator*() { return *clock_; }
  ClockBackend* operator->() { return clock_; }

 private:
  std::unique_ptr<platform::Backend> previous_;
  ClockBackend* clock_ = nullptr;
};

// A settings panel held as name -> value maps, with the controls of this module's panel and
// their default state.
class FakePanel : public CSettingsPanelLink {
 public:
  FakePanel() {
    edits = {{"EPoziom", "2"},         {"ECzasTreningu", "30"}, {"ECzasReakcji", "5"},
             {"ELiczbaPoprawek", "2"}, {"EPoziomWyzszy", "80"}, {"EPoziomNizszy", "60"},
             {"EPoziomMaterial", "1"}};
    checks = {{"CkCzasTreningu", true},
              {"CkCzasReakcji", true},
              {"CkLiczbaPoprawek", true},
              {"CkPoziomMaterial", false},
              {"RBOdpowiednik", true},
              {"RBZestawy", false},
              {"RBAnaliza", false},
              {"RBDetekcja", true},
              {"CkKlawiatura", true},
              {"CkPanel", false},
              {"CkMysz", true},
              {"CkEkran", false},
              {"CkInformacjaWzrokowa", true},
              {"CkInformacjaSluchowa", false},
              {"CkInformacjaZmianyPoziomu", false}};
    items = {{"CBSzybkosc", 0}, {"CBInfoPanel", 1}};
  }

  bool HasControl(std::string_view name) const override {
    const std::string key(name);
    return edits.count(key) != 0 || checks.count(key) != 0 || items.count(key) != 0 ||
           upDowns.count(key) != 0;
  }
  std::string EditText(std::string_view name) const override {
    auto it = edits.find(std::string(name));
    return it == edits.end() ? std::string() : it->second;
  }
  bool Checked(std::string_view name) const override {
    auto it = checks.find(std::string(name));
    return it != checks.end() && it->second;
  }
  int ItemIndex(std::string_view name) const override {
    auto it = items.find(std::string(name));
    return it == items.end() ? -1 : it->second;
  }
  void SetEditText(std::string_view name, const std::string& text) override {
    edits[std::string(name)] = text;
  }
  void SetUpDownPosition(std::string_view name, int position) override {
    upDowns[std::string(name)] = position;
  }
  void SetItemIndex(std::string_view name, int index) override { items[std::string(name)] = index; }
  void SetLevelLimit(int index, int value) override { limitCalls.emplace_back(index, value); }
  void ApplyLevelLimits() override { ++limitsApplied; }

  std::map<std::string, std::string> edits;
  std::map<std::string, bool> checks;
  std::map<std::string, int> items;
  std::map<std::string, int> upDowns;
  std::vector<std::pair<int, int>> limitCalls;
  int limitsApplied = 0;
};

class FakeWindow : public CTrainingWindowLink {
 public:
  void ShowTrainingEnd(const std::string& message) override { endMessages.push_back(message); }
  void ShowErrorMessage(const std::string& message) override { errors.push_back(message); }

  std::vector<std::string> endMessages;
  std::vector<std::string> errors;
};

// One "POZIOM" section with `tasks` task lines whose texts name their level and number
// (expression "w<level>_<k>", correct option "c<level>_<k>").
inline std::string SyntheticLevel(int level, int tasks) {
  std::string text = "POZIOM " + std::to_string(level + 1) + "\n";
  for (int k = 0; k < tasks; ++k) {
    const std::string id = std::to_string(level) + "_" + std::to_string(k);
    text += std::to_string(k + 1) + ". w" + id + " - a" + id + "; <ca>c" + id + "; b" + id + "; d" +
            id + ";\n";
  }
  return text;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() /
               ("engine_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_);
    platform::SetExecutableFolder(scratch_.string());
    engine = std::make_unique<CQuendilorovex>((scratch_ / "none.dat").string());
    engine->writeLog = [this](const std::string& text) { log.push_back(text); };
    engine->SetSettingsPanel(&panel);
    engine->SetTrainingWindow(&window);
  }
  void TearDown() override {
    engine.reset();
    platform::SetExecutableFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  // Parses a UTF-8 material text, as the archive would hold it in Windows-1250.
  void Load(const std::string& utf8) {
    std::istringstream text(Utf8ToCp1250(utf8));
    engine->ParseMaterial(text);
  }

  // An answer record of the current block: `correct`, in time, `seconds` of reaction.
  void Answer(bool correct, int seconds = 3, int timeExceeded = 0, int wrongAttempts = 0,
              int taskLevel = 1) {
    CWyniki answer;
    answer.correct = correct ? 1 : 0;
    answer.reactionTime = seconds / 86400.0;
    answer.timeExceeded = timeExceeded;
    answer.wrongAttempts = wrongAttempts;
    answer.taskLevel = taskLevel;
    engine->answerList.push_back(answer);
  }

  ScopedClock clock;
  FakePanel panel;
  FakeWindow window;
  std::vector<std::string> log;
  std::unique_ptr<CQuendilorovex> engine;

 private:
  std::filesystem::path scratch_;
};

}  // namespace enginetest
