#pragma once
// A whole training on the scripted backend: the real settings form and exercise window on a
// 1024 x 768 screen (or one of the test's size), the real archive beside the test program, the
// virtual clock. A test sets the settings on the panel, shows the window, and either lets a policy
// answer every task by keyboard or mouse through the real event loop, or queues its own input.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "panels/ControlButton.h"
#include "panels/Infopanel.h"
#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "settings/Panelcont.h"
#include "support/TestKit.h"
#include "training/QuendilorovexForm.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"

namespace e2e {

namespace ts = training_state;

// The settings of one training, written into the settings panel's controls.
struct Settings {
  int level = 2;            // 1-based, collective material
  int trainingMinutes = 0;  // 0: no training time limit
  int reactionMinutes = 0;  // 0: no answer time limit
  int corrections = 2;      // 0: none
  int minTasks = 1;
  bool keyboard = true;
  bool mouse = true;
  bool touch = false;
  bool errorAnalysis = false;  // else error detection
  bool visual = true;
  bool sound = true;
  bool levelInfo = true;
  int tempo = 1;
  int infoMode = 2;
};

// What the callback received, copied during the call.
inline std::vector<TRN_RESULTS>& Delivered() {
  static std::vector<TRN_RESULTS> records;
  return records;
}
inline void RecordResults(TRN_RESULTS& record) { Delivered().push_back(record); }

// One tick of the one-second timer as the window left it.
struct Tick {
  int state = 0;  // the state the tick ran in
  int countdown = 0;
  int64_t at = 0;
};

class TrainingFixture : public ::testing::Test {
 public:
  // The screen is 1024 x 768 unless a test asks for another size.
  explicit TrainingFixture(int screenWidth = 1024, int screenHeight = 768)
      : kit(screenWidth, screenHeight) {
    Delivered().clear();
    settings = Application->CreateForm<TQuendilorovexPanelForm>(Application);
    window = Application->CreateForm<TQuendilorovexMainForm>(Application);
    window->SetResultsCallback(&RecordResults);
    auto toFile = window->Engine().writeLog;
    window->Engine().writeLog = [this, toFile](const std::string& text) {
      logLines.push_back(text);
      if (toFile) toFile(text);
    };
    window->OnAfterTick = [this](TObject*) {
      ticks.push_back(
          {window->StateBeforeTick(), window->Engine().exercise.countdown, kit.Backend().Millis()});
    };
  }
  ~TrainingFixture() override {
    delete window;
    delete settings;
  }

  void Apply(const Settings& s) {
    TQuendilorovexPanelForm& f = *settings;
    f.EPoziom->SetText(IntToStr(s.level));
    f.UDPoziom->SetPosition(s.level);
    f.CkCzasTreningu->SetChecked(s.trainingMinutes > 0);
    if (s.trainingMinutes > 0) f.ECzasTreningu->SetText(IntToStr(s.trainingMinutes));
    f.CkCzasReakcji->SetChecked(s.reactionMinutes > 0);
    if (s.reactionMinutes > 0) f.ECzasReakcji->SetText(IntToStr(s.reactionMinutes));
    f.CkLiczbaPoprawek->SetChecked(s.corrections > 0);
    if (s.corrections > 0) f.ELiczbaPoprawek->SetText(IntToStr(s.corrections));
    if (f.EMinLiczbaZadan != nullptr) f.EMinLiczbaZadan->SetText(IntToStr(s.minTasks));
    f.CkKlawiatura->SetChecked(s.keyboard);
    f.CkMysz->SetChecked(s.mouse);
    f.CkEkran->SetChecked(s.touch);
    f.RBAnaliza->SetChecked(s.errorAnalysis);
    f.RBDetekcja->SetChecked(!s.errorAnalysis);
    f.CkInformacjaWzrokowa->SetChecked(s.visual);
    f.CkInformacjaSluchowa->SetChecked(s.sound);
    f.CkInformacjaZmianyPoziomu->SetChecked(s.levelInfo);
    f.CBSzybkosc->SetItemIndex(s.tempo - 1);
    f.CBInfoPanel->SetItemIndex(s.infoMode);
  }

  // Answers the task on the board by keyboard and runs until the answering is over.
  void AnswerOnce(bool right) {
    while (State() == ts::kAnswering && !Closed()) {
      KeyboardStep(right);
      Run(250);
    }
  }

  // Shows the window as a modeless form, so that the test can watch and answer between turns
  // of the event loop (the modal showing runs the same handlers).
  void Start(const Settings& s) {
    Apply(s);
    window->Show();
    Run(10);
  }

  // The shape of the loaded material, read from the engine so that the tests follow whatever
  // material is shipped: difficulty levels 1..n show four options from material levels 1..n,
  // levels n+1..2n four pairs from the same material levels (1-based, as the panel shows them).
  int MaterialLevels() const { return window->Engine().GetLevelLimit(1); }
  int FirstPairsLevel() const { return MaterialLevels() + 1; }
  int TopLevel() const { return window->Engine().GetLevelLimit(0); }
  // Tasks of one block at a 1-based difficulty level: a whole material level of four-options
  // tasks, or one four-pairs task for every four tasks of it.
  int BlockTasks(int level) const {
    const int n = MaterialLevels();
    const int material = (level - 1) % n;
    const int tasks = window->Engine().bank.TaskCount(material);
    return level <= n ? tasks : tasks / 4;
  }

  CCwiczenie& Task() { return window->Engine().exercise; }
  int State() { return window->Engine().exercise.state; }
  bool Closed() { return !window->Visible(); }
  TCleverLabel* Label(int column, int row) { return window->TaskLabel(column, row); }
  // A control of the window by the name it was designed with ("LInfo", "CenterPanel",
  // "SKursor", ...), as the form holds it; null when there is none of that name and class.
  template <class T>
  T* Designed(const std::string& name) const {
    return dynamic_cast<T*>(window->FindComponent(name));
  }
  // The cell panels are Panel1..4, Panel11..14 and Panel21..24 by column and row.
  TPanel* Panel(int column, int row) const {
    return Designed<TPanel>("Panel" + std::to_string(column * 10 + row + 1));
  }
  TPoint Centre(const TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }
  void ClickOn(const TControl* c, platform::MouseButton b = platform::MouseButton::Left) {
    const TPoint p = Centre(c);
    kit.Backend().Click(p.x, p.y, b);
  }
  void Key(int vkCode, uint32_t modifiers = 0) { kit.Backend().Key(vkCode, modifiers); }
  // Runs until the window is in `state` (checked every 50 ms), at most `limitMs`.
  bool RunUntilState(int state, int64_t limitMs = 60000) {
    for (int64_t t = 0; t < limitMs; t += 50) {
      if (State() == state && !Closed()) return true;
      Run(50);
    }
    return State() == state;
  }
  // Esc twice: the training ends at once, its results delivered.
  void EscapeTwice() {
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
  }
  void RunUntilClosed(int64_t limitMs = 600000) {
    for (int64_t t = 0; t < limitMs && !Closed(); t += 1000) Run(1000);
  }

  // The first answer place still empty (four pairs), -1 when all are filled.
  int FirstEmptyPlace() {
    for (int i = 0; i < 4; ++i)
      if (Task().cellState[1][i] == kCellEmptyPlace) return i;
    return -1;
  }

  // The text that belongs in answer place r (four pairs) or in the slot (four options).
  std::string Expected(int row) {
    return window->Engine().IsPairsTask() ? Trim(Task().pairAnswers[static_cast<size_t>(row)])
                                          : Trim(Task().correctText);
  }
  int RowOf(int column, const std::string& text) {
    for (int r = 0; r < 4; ++r)
      if (Label(column, r)->Visible() && Trim(Label(column, r)->Caption()) == text &&
          Panel(column, r)->Visible())
        return r;
    return -1;
  }

  // One keyboard key towards the right (or a wrong) answer, Enter once it is complete.
  void KeyboardStep(bool right) {
    CCwiczenie& t = Task();
    if (window->Engine().IsPairsTask()) {
      const int r = FirstEmptyPlace();
      if (r < 0 || !right) {
        Key(vk::Return);
      } else if (t.cursorColumn == 1) {
        Key(vk::Tab);
      } else if (Trim(Label(t.cursorColumn, t.cursorRow)->Caption()) == Expected(r)) {
        Key(vk::Insert);
      } else {
        Key(vk::Down);
      }
      return;
    }
    const std::string slot = Trim(Label(0, 1)->Caption());
    const bool slotRight = slot == Expected(0);
    const bool slotFilled = t.cellState[0][1] >= kCellMovableAnswer;
    if (slotFilled && slotRight == right) {
      Key(vk::Return);
    } else if (t.cursorColumn == 0) {
      Key(vk::Delete);
    } else if ((Trim(Label(2, t.cursorRow)->Caption()) == Expected(0)) == right) {
      Key(vk::Insert);
    } else {
      Key(vk::Down);
    }
  }

  // One mouse step: pairs click the answer, then its expression; options click the option,
  // then the slot; then the control bar's "GOTOWE".
  void MouseStep(bool right) {
    CCwiczenie& t = Task();
    if (window->Engine().IsPairsTask()) {
      const int r = FirstEmptyPlace();
      if (r < 0 || !right) {
        ClickOn(window->ControlBar()->Button(ControlPanel::Slot::Gotowe));
      } else if (t.cursorColumn == 2 && Trim(Label(2, t.cursorRow)->Caption()) == Expected(r)) {
        ClickOn(Label(0, r));
      } else {
        ClickOn(Label(2, RowOf(2, Expected(r))));
      }
      return;
    }
    const bool slotFilled = t.cellState[0][1] >= kCellMovableAnswer;
    const bool slotRight = Trim(Label(0, 1)->Caption()) == Expected(0);
    if (slotFilled && slotRight == right) {
      ClickOn(window->ControlBar()->Button(ControlPanel::Slot::Gotowe));
      return;
    }
    int wanted = -1;
    for (int r = 0; r < 4 && wanted < 0; ++r)
      if (t.cellState[2][r] >= kCellMovableAnswer &&
          (Trim(Label(2, r)->Caption()) == Expected(0)) == right)
        wanted = r;
    if (t.cursorColumn == 2 && t.cursorRow == wanted) {
      ClickOn(Label(0, 1));
    } else if (wanted >= 0) {
      ClickOn(Label(2, wanted));
    }
  }

  // Plays until the window closes: every task answered right or wrong, by keyboard or mouse.
  enum class By { Keyboard, Mouse };
  void Play(By by, bool right, const std::function<bool()>& stop = nullptr,
            int64_t limitMs = int64_t{4} * 3600 * 1000) {
    for (int64_t t = 0; t < limitMs && !Closed() && !(stop && stop()); t += 250) {
      if (State() == ts::kAnswering && Designed<TPanel>("CenterPanel")->Visible()) {
        if (by == By::Keyboard) {
          KeyboardStep(right);
        } else {
          MouseStep(right);
        }
        ++steps;
      }
      Run(250);
    }
  }

  // The length in ticks of each run of one state, in order.
  std::vector<std::pair<int, int>> Runs() const {
    std::vector<std::pair<int, int>> runs;
    for (const Tick& t : ticks) {
      if (!runs.empty() && runs.back().first == t.state) {
        ++runs.back().second;
      } else {
        runs.push_back({t.state, 1});
      }
    }
    return runs;
  }

  uint32_t Pixel(int x, int y) { return kit.PixelAt(x, y); }

  // The archive sounds that were played, by entry name (compared by their bytes), each with
  // "!" appended when it was played to its end.
  std::vector<std::string> SoundNames() {
    static const char* const kEntries[] = {
        "Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu.wav",
        "Proszę wybrać właściwe wyrażenie.wav",
        "_ping_dobrze.wav",
        "_ping_zle.wav",
        "proszę poprawić.wav",
        "minął czas.wav",
        "prawidłowe wykonanie.wav"};
    RESDATFILE& archive = window->Engine().archive;
    std::vector<std::string> names;
    for (const platform::RecordedSound& sound : kit.Backend().Sounds()) {
      std::string name = "?";
      for (const char* entry : kEntries) {
        const int index = archive.FindEntry(Utf8ToCp1250(entry));
        if (index < 0) continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(archive.AvailableBytes(index)));
        bytes.resize(static_cast<size_t>(archive.ReadEntry(index, bytes.data())));
        if (bytes == sound.bytes) name = entry;
      }
      names.push_back(name + (sound.sync ? "!" : ""));
    }
    return names;
  }

  // The kit's RunFor without its closing ProcessMessages: a sound played to its end may carry
  // the virtual clock past the end of the script, and a turn of the loop that does not wait
  // would then take the script's closing Quit.
  void Run(int64_t ms) {
    platform::ScriptedBackend& backend = kit.Backend();
    backend.Wait(ms);
    const int64_t end = backend.ScriptEnd();
    while (!Application->Terminated() && (backend.Millis() < end || !backend.ScriptDone()))
      Application->HandleMessageUntil(end);
  }

  testkit::ScriptedToolkit kit;
  TQuendilorovexPanelForm* settings = nullptr;
  TQuendilorovexMainForm* window = nullptr;
  std::vector<std::string> logLines;
  std::vector<Tick> ticks;
  int steps = 0;
};

}  // namespace e2e
