#pragma once
// TQuendilorovexMainForm: the exercise window. The host shows it modally for every training.
// It owns the engine (material, settings record, exercise state, the answer, block and
// training records), builds the board of the task screen in code, and maps the keyboard, the
// mouse, the touch screen and the control bar onto the training. The training's rules are the
// state machine's (model/TrainingMachine): when a state begins and ends, the time limits, the
// corrections, what a task counts; what the board holds and how an input changes it is the
// board model's (model/BoardModel). The window drives both and shows what they say: its
// layout, its widgets and the mapping of input.
//
// The work is split by concern over several sources:
//   QuendilorovexForm.cpp   construction of the designed controls, the engine's view of the window
//   TrainingShowing.cpp     showing, the next task, the diagnostics and the closing
//   TrainingStates.cpp      what the states show: the clock, the readouts, verdicts, messages
//   Board.cpp               the board's widgets showing the board model, the task labels
//   BoardLayout.cpp         the geometry of both task categories at every window size
//   LargeText.cpp           the same with large task texts, the cells grown to hold them
//   Palette.cpp             the board's and the control bar's colours, the high-contrast ones
//   AnswerInput.cpp         keyboard, mouse, touch and control-bar input and their gates
//   Feedback.cpp            the feedback words, every sound, the messages and their font sizes
//   EngineRecords.cpp       the journal and the answer records the rules write down
//   Speaking.cpp            read-aloud: which texts are spoken when, and when speech stops

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "material/Quendilorovex.h"
#include "material/TrainingWindowLink.h"
#include "platform/Platform.h"
#include "record/TrnResults.h"
#include "training/BoardLook.h"
#include "training/EngineRecords.h"
#include "training/ReadAloud.h"
#include "training/model/BoardModel.h"
#include "training/model/BoardView.h"
#include "training/model/FeedbackKind.h"
#include "training/model/TrainingMachine.h"
#include "training/model/TrainingScreen.h"
#include "ui/Form.h"

class ControlPanel;
class InfoPanel;
class TBoardFrame;
class TCleverLabel;
class TLabel;
class TPanel;
class TShape;
class TTimer;
class TQuendilorovexPanelForm;

// Board colours.
constexpr TColor kBoardColour = RgbHex(0x7DD2A4);  // the window, the centre panel, the cells
constexpr TColor kCellColour = RgbHex(0xFEFDF1);   // the ivory face of a shown cell
constexpr TColor kFrameYellow = RgbHex(0xFCE903);  // the big frame while answering
constexpr TColor kRightGreen = RgbHex(0x59B32F);   // a right answer
constexpr TColor kCursorYellow = RgbHex(0xFFFF00);

// The 200 ms delay that debounces the keys and the diagnostic signal's period.
constexpr unsigned kDelayIntervalMs = 200;

class TQuendilorovexMainForm : public TForm,
                               private CTrainingWindowLink,
                               private TrainingScreen,
                               private BoardView {
 public:
  // Creates the engine and the board, seeds the generator and loads the material. The
  // settings form must exist already (it is found among the screen's forms): the engine reads
  // the training's settings from its panel and tells it how many levels the material has.
  // The designed controls carry their names ("LInfo", "CenterPanel", "Panel11", "SKursor",
  // "TimerSec", "InfoPanel", ...), by which FindComponent gives them.
  explicit TQuendilorovexMainForm(TComponent* owner);
  ~TQuendilorovexMainForm() override;
  std::string ClassName() const override { return "TQuendilorovexMainForm"; }

  // Board coordinates: cell k = column * 4 + row.
  static constexpr int kColumns = 3;
  static constexpr int kRows = 4;
  static constexpr int kCells = kColumns * kRows;
  static constexpr int Cell(int column, int row) { return column * kRows + row; }

  // The engine: the material, the settings of the training, the task on the board and the
  // records.
  CQuendilorovex& Engine() { return engine; }
  const CQuendilorovex& Engine() const { return engine; }
  // The material could not be loaded: a training closes at once.
  bool LoadFailed() const { return loadFailed; }
  void SetResultsCallback(TResultsCallback callback) { resultsCallback = callback; }
  // Called once for every answer entry of the training as it closes, in order, before the
  // results callback.
  std::function<void(const CAnswerEntry& entry)> OnAnswerEntry;
  // Invoked after every tick of the one-second timer; StateBeforeTick() is the state the tick
  // ran in. Tests watch the training through it.
  TNotifyEvent OnAfterTick;
  int32_t StateBeforeTick() const { return stateBeforeTick; }

  // What the window shows beyond its designed controls: the control bar of this showing, and
  // the task label of a cell (none before the first showing and after a closing).
  ControlPanel* ControlBar() const { return controlBar; }
  TCleverLabel* TaskLabel(int column, int row) const {
    return taskLabels[static_cast<size_t>(Cell(column, row))];
  }
  // The end of the training is on the screen: only Esc acts.
  bool EndShown() const { return endShown; }
  int32_t Tempo() const { return tempo; }
  // The 1-based level the training started at.
  int32_t StartLevel() const { return startLevel; }

  // Read-aloud as a host chose it (the optional extension): kept until changed, in force from
  // the next showing on; a training that is shown keeps what it started with.
  const ReadAloudChoice& ReadAloudChosen() const { return readAloudChosen_; }
  void SetReadAloudChoice(const ReadAloudChoice& choice) { readAloudChosen_ = choice; }
  // The clearer screen (large task texts, high contrast), chosen and kept the same way; and
  // the look of the training shown.
  const ScreenChoice& ScreenChosen() const { return screenChosen_; }
  void SetScreenChoice(const ScreenChoice& choice) { screenChosen_ = choice; }
  const ScreenChoice& ScreenInForce() const { return screen_; }
  // The size of the task texts of the task on the board, in points.
  int TaskTextSize() const;

 private:
  // --- published handlers ----------------------------------------------------------------
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormResize(TObject* sender);
  void FormKeyDown(TObject* sender, int& key, TShiftState shift);
  void FormKeyUp(TObject* sender, int& key, TShiftState shift);
  // A cell panel, or a click catcher standing for the panel under it.
  void PanelClick(TObject* sender);
  void LabelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ShapeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PTakClick(TObject* sender);
  void PNieClick(TObject* sender);
  void sbKoniecClick(TObject* sender);
  void TimerSecTimer(TObject* sender);
  void TimerOpoznienieTimer(TObject* sender);
  void TimerSignalTimer(TObject* sender);
  void TimerTicsTimer(TObject* sender);

  // --- CTrainingWindowLink: what the engine asks of the window -----------------------------
  void ShowTrainingEnd(const std::string& message) override;
  void ShowErrorMessage(const std::string& message) override;

  // --- TrainingScreen: what the states show ------------------------------------------------
  bool AnswerOnBoard() const override;
  bool JudgeAnswer() override;
  void ShowAnswering() override;
  void ShowFeedback(FeedbackKind kind) override;
  void PlayCue(Cue cue) override;
  void MarkAnswers() override;
  void ShowVerdict(bool right) override;
  void ShowRetry(training_state::TrainingState judgedIn) override;
  void ShowCorrection() override;
  void ShowTaskDone() override;
  void ShowLevelChange(uint8_t code) override;
  void ShowTimeLimitEnding() override;
  void ShowEnding() override;
  void StartClockSweep() override;
  void StopClockSweep() override;
  void ShowSolution() override;
  void ShowPauseSummary() override;
  void HidePauseSummary() override;
  void ShowBoard() override;
  void HideBoard() override;
  void RestoreBarControls(BarControls which) override;
  void StartNextTask() override;
  void CloseTraining() override;

  // --- BoardView: the board's widgets show the board model ---------------------------------
  void CellChanged(int column, int row) override;
  void CursorChanged() override;
  void AnswerFramesChanged() override;
  void BigFrameChanged() override;
  // True when the cursor, the click catchers and the equal signs are already the top graphic
  // controls of the board, in this order.
  bool CursorLayersOnTop() const;

  // --- the board -------------------------------------------------------------------------
  void ShowCursor(int column, int row, Visibility visibility, TColor colour);
  void ResetBoard();
  void ShowTask();
  // "TworzenieTablicDynamicznych": the twelve task labels of one showing.
  void CreateTaskLabels();
  void DestroyTaskLabels();
  // The controls as they were designed: the form, its messages and the centre panel, the shapes
  // of the board, the twelve cells and the timers.
  void BuildDesignedControls();
  void BuildBoardShapes();
  void BuildCells();
  void BuildTimers();
  TShape* MakeShape(TWinControl* parent, const std::string& name, TColor brush, TColor pen,
                    int penWidth);
  TBoardFrame* MakeFrame(const std::string& name, TColor brush);
  void ConnectSettingsForm();
  void LayoutPairs(int W, int H);
  void LayoutOptions(int W, int H);
  // Large task texts: the largest size at which the task's texts fit cells that fill the
  // board, and the cells of each category at that size.
  void FitLargeText(int W, int H);
  void LayoutLargePairs(int W, int H);
  void LayoutLargeOptions(int W, int H);
  // The height a cell needs for `text` at `points` in a label `width` wide, or -1 when a word
  // of it is wider than the label.
  int CellHeightFor(const std::string& text, int width, int points, bool bold);
  void LayoutBigFrame();
  void PlaceEqualSigns(int W);
  // The cursor highlight and the answer frames around the cells the board model gives them.
  void PlaceCursorFrame();
  void PlaceAnswerFrames();

  // --- showing a training ------------------------------------------------------------------
  // FormShow's steps: a new control bar, its layout, the level the training starts at and the
  // instruction screen.
  void CreateControlBar();
  void SetUpControlBar();
  void ReadStartLevel();
  void ShowInstruction();
  void UpdateReadouts();
  TDateTime TrainingTimeCap() const;
  void ShowDiagnosticSummary();
  std::string ModuleErrorText(const std::string& what) const;

  // --- input -------------------------------------------------------------------------------
  // Whether the keyboard's answer keys, or the mouse, may act now.
  bool InputAllowed() const;
  bool MouseAllowed() const;
  // Debounced actions start the 200 ms delay and act only when it is not running.
  bool Debounce();
  // The keys of FormKeyDown past its gates: those that build the answer (whether the key is one
  // of them), and the therapist's keys (tempo, skip, the diagnostics, the mirrored layout).
  bool AnswerKey(int key);
  void TherapistKey(int key, TShiftState shift);
  void EscapeKey();
  void Submit();
  // After an input: the text the cursor reached is spoken, when it is another than before.
  void AfterInput();
  int CellOf(const TObject* sender) const;
  BoardOrder Order() const { return mirrored ? BoardOrder::Mirrored : BoardOrder::Plain; }

  // --- read-aloud --------------------------------------------------------------------------
  // The task's expressions, spoken when it appears (four pairs: the four, top first).
  void SayTask();
  // The key that says again what the cursor is on; a placed answer is said after the
  // expression of its row, as the pair it makes.
  void SayAgain();
  // What the cell under the cursor says: its text, or nothing for an empty slot or place.
  std::string CursorSpeech() const;
  std::string CellSpeech(int column, int row) const;
  void StopSpeech() { readAloud_.Stop(); }

  // --- the look --------------------------------------------------------------------------
  // The palette of the look in force on the board's controls, and in high contrast on the
  // control bar of the showing.
  void ApplyPalette();
  void RecolourControlBar();

  // --- feedback --------------------------------------------------------------------------
  // The recorded instruction of the instruction screen, played without waiting for its end.
  void PlayInstructionSound();
  // Plays an archive sound when sound feedback is on; Sync waits for its end.
  void PlayFeedbackSound(const std::string& entry, platform::SoundMode mode);
  // The messages' font size: the smaller of client height / 24 and client width / 32.
  int MessageFontSize() const;
  void SetMessage(const std::string& first, const std::string& second);
  void ShowAnswerButtons(bool visible);
  // The board's settings, as the board model takes them.
  RowMarks Marks() const;
  VerdictFrame Framing() const;

  // The exercise state, as the window and the board see it.
  CCwiczenie& Task() { return engine.exercise; }
  const CCwiczenie& Task() const { return engine.exercise; }

  CQuendilorovex engine;
  bool loadFailed = false;
  TResultsCallback resultsCallback = nullptr;
  int32_t stateBeforeTick = 0;

  // The window's own state.
  bool endShown = false;
  bool userBreak = false;
  int32_t tempo = 1;
  int32_t startLevel = 0;
  TDateTime windowShownAt = 0.0;
  bool pairsCached = false;
  bool mirrored = true;
  int32_t signalMode = 0;
  float clockFraction = 1.0f;

  // The designed controls (owned by the window; none is freed before it).
  TLabel* LInfo = nullptr;
  TLabel* LSecInfo = nullptr;
  TPanel* CenterPanel = nullptr;
  std::array<TPanel*, kCells> cellPanels = {};    // Panel1..4, Panel11..14, Panel21..24
  std::array<TShape*, kCells> cellShapes = {};    // Shape1..4, Shape11..14, Shape21..24
  std::array<TLabel*, kCells> designLabels = {};  // Label1..4, Label11..14, Label21..24
  std::array<TBoardFrame*, 4> answerFrames = {};  // SRamkaOdpowiedzi1..4
  std::array<TShape*, 8> clickCatchers = {};      // Shape101..104, Shape111..114
  std::array<TLabel*, 4> equalSigns = {};         // LabelEqual1..4
  TBoardFrame* SKursor = nullptr;
  TBoardFrame* SDuzaRamka = nullptr;
  TTimer* TimerSec = nullptr;
  TTimer* TimerOpoznienie = nullptr;
  TTimer* TimerSignal = nullptr;
  TTimer* TimerTics = nullptr;
  // Created at every showing; the twelve task labels are freed again when the window closes.
  std::array<TCleverLabel*, kCells> taskLabels = {};
  ControlPanel* controlBar = nullptr;
  InfoPanel* infoPanel = nullptr;
  TQuendilorovexPanelForm* settingsForm = nullptr;

  // Read-aloud: as chosen for the next training, and the speech of the one shown. The text under
  // the cursor when it was last spoken or the task appeared.
  ReadAloudChoice readAloudChosen_;
  // The clearer screen chosen for the next training, the one in force and its palette; the
  // fitted size of large task texts and the heights of the cells at it.
  ScreenChoice screenChosen_;
  ScreenChoice screen_;
  const BoardPalette* palette_ = &PaletteFor(Contrast::Standard);
  struct LargeFit {
    int points = kLargeTaskTextMinPoints;
    int expressionShare = 40;  // percent of the columns' width the expressions take
    int firstRowHeight = 0;    // four options: the expression and the slot; four pairs: every row
    int rowHeight = 0;         // four options: each option
  };
  LargeFit largeFit_;
  std::unique_ptr<TCleverLabel> measureLabel_;
  ReadAloud readAloud_{this};
  std::string cursorSpoken_;

  // The screen cursor in force before the touch-screen setting hid the mouse pointer.
  TCursor savedScreenCursor_ = crDefault;
  bool screenCursorHidden_ = false;
  bool closing_ = false;
  // The board; it works on the exercise state's cells and cursor and shows through this window.
  BoardModel board_{
      {engine.exercise.cellState, engine.exercise.cursorColumn, engine.exercise.cursorRow,
       engine.exercise.clickColumn, engine.exercise.clickRow, engine.exercise.fieldCount,
       engine.exercise.optionCount, engine.exercise.expression, engine.exercise.pairExpressions,
       engine.exercise.answers, engine.exercise.correctText, engine.exercise.pairAnswers},
      *this};
  EngineRecords records_{engine, board_};
  // The training's states and rules; they work on the counters of the exercise state, the
  // engine and this window, read the settings record, and show through this window.
  TrainingMachine machine_{
      {engine.exercise.state, engine.exercise.countdown, engine.exercise.savedState,
       engine.exercise.savedCountdown, engine.exercise.soundPending, engine.exercise.correct,
       engine.exercise.wrongAttempts, engine.exercise.timeExceeded, engine.exercise.pauses,
       engine.exercise.pauseTime, engine.exercise.shownAt, engine.trainingStart, engine.pauseTotal,
       engine.levelChangeCode, endShown, tempo},
      {engine.props.trainingMinutes, engine.props.reactionMinutes, engine.props.corrections,
       engine.props.errorDetection, engine.props.errorAnalysis, engine.props.levelChangeInfo},
      *this,
      records_};
};
