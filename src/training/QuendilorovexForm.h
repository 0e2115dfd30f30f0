#pragma once
// TQuendilorovexMainForm: the exercise window. The host shows it modally for every training.
// It owns the engine (material, settings record, exercise state, the answer, block and
// training records), builds the board of the task screen in code, paces the training with a
// one-second state machine, takes the answers from the keyboard, the mouse, the touch screen
// and the control bar, judges them and gives the feedback. When a state begins and ends is the
// state machine's (model/TrainingMachine); what the board holds and how an input changes it is
// the board model's (model/BoardModel). The window drives both and shows what they say.
//
// The work is split by concern over several sources:
//   QuendilorovexForm.cpp   construction of the designed controls, the engine's view of the window
//   TrainingShowing.cpp     showing, the next task, the answer records and the closing
//   TrainingStates.cpp      the window's side of the state machine, pause, Esc and the readouts
//   Board.cpp               the board's widgets showing the board model, the task labels
//   BoardLayout.cpp         the geometry of both task categories at every window size
//   AnswerInput.cpp         keyboard, mouse, touch and control-bar input, the board operations
//   Judgement.cpp           judging, marking, the correction set-up and the solution
//   Feedback.cpp            sounds, messages and their font sizes

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "material/Quendilorovex.h"
#include "material/TrainingWindowLink.h"
#include "platform/Platform.h"
#include "record/TrnResults.h"
#include "training/model/BoardModel.h"
#include "training/model/BoardView.h"
#include "training/model/FeedbackKind.h"
#include "training/model/TrainingMachine.h"
#include "training/model/TrainingScreen.h"
#include "codes/TrainingState.h"
#include "ui/Form.h"

class ControlPanel;
class InfoPanel;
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
                               public CTrainingWindowLink,
                               public TrainingScreen,
                               public BoardView {
 public:
  // Creates the engine and the board, seeds the generator and loads the material. The
  // settings form must exist already (it is found among the screen's forms): the engine reads
  // the training's settings from its panel and tells it how many levels the material has.
  explicit TQuendilorovexMainForm(TComponent* owner);
  ~TQuendilorovexMainForm() override;
  std::string ClassName() const override { return "TQuendilorovexMainForm"; }

  // CTrainingWindowLink: what the engine asks of the window.
  void ShowTrainingEnd(const std::string& message) override;
  void ShowErrorMessage(const std::string& message) override;

  // Board coordinates: cell k = column * 4 + row.
  static constexpr int kColumns = 3;
  static constexpr int kRows = 4;
  static constexpr int kCells = kColumns * kRows;
  static constexpr int Cell(int column, int row) { return column * kRows + row; }

  CQuendilorovex engine;
  bool loadFailed = false;
  TResultsCallback resultsCallback = nullptr;
  // Called once for every answer entry of the training as it closes, in order, before the
  // results callback.
  std::function<void(const CAnswerEntry& entry)> OnAnswerEntry;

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
  std::array<TShape*, 4> answerFrames = {};       // SRamkaOdpowiedzi1..4
  std::array<TShape*, 8> clickCatchers = {};      // Shape101..104, Shape111..114
  std::array<TLabel*, 4> equalSigns = {};         // LabelEqual1..4
  TShape* SKursor = nullptr;
  TShape* SDuzaRamka = nullptr;
  TTimer* TimerSec = nullptr;
  TTimer* TimerOpoznienie = nullptr;
  TTimer* TimerSignal = nullptr;
  TTimer* TimerTics = nullptr;
  // Created at every showing; the twelve task labels are freed again when the window closes.
  std::array<TCleverLabel*, kCells> taskLabels = {};
  ControlPanel* controlBar = nullptr;
  InfoPanel* infoPanel = nullptr;
  TQuendilorovexPanelForm* settingsForm = nullptr;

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

  // --- the controller --------------------------------------------------------------------
  void StartNextTask() override;
  void RecordAndContinue();
  void BeginAnswerTimeOver() { machine_.BeginAnswerTimeOver(); }
  bool IsPairsTask() const { return engine.IsPairsTask(); }
  TDateTime TrainingTimeCap() const;
  void PauseKey();
  void EscapeKey();

  // --- TrainingScreen: what the state machine shows --------------------------------------
  bool ErrorsFramed() const override;
  bool ErrorsAnalysed() const override;
  bool AnswerRight() const override;
  bool CountWrongAttempt() override;
  bool TrainingTimeOver() const override;
  bool LevelChangePending() const override;
  void AnsweringTick() override;
  void CountPausedSecond(PausedSecond whose) override;
  void ShowFeedback(FeedbackKind kind) override;
  void PlayCue(Cue cue) override;
  void Judge() override;
  void ShowRetry(training_state::TrainingState judgedIn) override;
  void ShowCorrection() override;
  void ShowTaskDone() override;
  void RecordAnswer() override;
  void ShowLevelChange() override;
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
  void CloseTraining() override;

  // --- BoardView: the board's widgets show the board model ---------------------------------
  void CellChanged(int column, int row) override;
  void CursorChanged() override;
  // True when the cursor, the click catchers and the equal signs are already the top graphic
  // controls of the board, in this order.
  bool CursorLayersOnTop() const;
  void AnswerFramesChanged() override;
  void BigFrameChanged() override;

  // --- the board -------------------------------------------------------------------------
  void ShowCursor(int column, int row, bool visible, TColor colour);
  void SetAnswerFrame(int column, int row, bool lit, int kind);
  void ResetBoard();
  void ShowTask();
  // "TworzenieTablicDynamicznych": the twelve task labels of one showing.
  void CreateTaskLabels();
  void DestroyTaskLabels();

  // --- the board operations --------------------------------------------------------------
  using TDirection = BoardDirection;
  void PlaceAnswer();
  void TakeBack();
  void StepDown();
  void StepUp();
  void StepSideways(TDirection direction);
  void NextInColumn();
  void SwitchColumn();
  void Submit();
  bool CheckAnswer(bool withFrame);
  // The answer just judged goes into the journal as an attempt with that verdict.
  void RecordAttempt(bool verdict);
  void MarkAnswers() override;
  void MarkSolution();
  void ClearWrongAnswers();
  void SetUpCorrection();

  // --- feedback --------------------------------------------------------------------------
  // Plays an archive sound when sound feedback is on; Sync waits for its end.
  void PlayFeedbackSound(const std::string& entry, platform::SoundMode mode);
  // The messages' font size: the smaller of client height / 24 and client width / 32.
  int MessageFontSize() const;
  void SetMessage(const std::string& first, const std::string& second);
  void ShowAnswerButtons(bool visible);

  // The exercise state, as the controller and the board see it.
  CCwiczenie& Task() { return engine.exercise; }
  const CCwiczenie& Task() const { return engine.exercise; }

  // Invoked after every tick of the one-second timer, with the state the tick ran in kept in
  // stateBeforeTick; tests watch the training through it.
  TNotifyEvent OnAfterTick;
  int32_t stateBeforeTick = 0;

 private:
  // The controls as they were designed: the form, its messages and the centre panel, the shapes
  // of the board, the twelve cells and the timers.
  void BuildDesignedControls();
  void BuildBoardShapes();
  void BuildCells();
  void BuildTimers();
  TShape* MakeShape(TWinControl* parent, const std::string& name, TColor brush, TColor pen,
                    int penWidth);
  void ConnectSettingsForm();
  // FormShow's steps: a new control bar, its layout, the level the training starts at and the
  // instruction screen.
  void CreateControlBar();
  void SetUpControlBar();
  void ReadStartLevel();
  void ShowInstruction();
  void AppendAnswerRecord();
  void UpdateReadouts();
  // The 1-based level of the mode in force (difficulty level or material level).
  int32_t CurrentLevel() const;
  // Whether an input other than Esc and Pause may act now.
  bool InputAllowed() const;
  bool MouseAllowed() const;
  // Debounced actions start the 200 ms delay and act only when it is not running.
  bool Debounce();
  // The keys of FormKeyDown past its gates: those that build the answer (whether the key is one
  // of them), and the therapist's keys (tempo, skip, the diagnostics, the mirrored layout).
  bool AnswerKey(int key);
  void TherapistKey(int key, TShiftState shift);
  int CellOf(const TObject* sender) const;
  void LayoutPairs(int W, int H);
  void LayoutOptions(int W, int H);
  void LayoutBigFrame();
  // The cursor highlight and the answer frames around the cells the board model gives them.
  void PlaceCursorFrame();
  void PlaceAnswerFrames();
  void ShowDiagnosticSummary();
  std::string ModuleErrorText(const std::string& what) const;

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
  // The training's states; it works on the exercise state's counters and shows through this
  // window.
  TrainingMachine machine_{
      {engine.exercise.state, engine.exercise.countdown, engine.exercise.savedState,
       engine.exercise.savedCountdown, engine.exercise.soundPending, endShown, tempo},
      *this};
};
