#pragma once
// TQuendilorovexMainForm: the exercise window. The host shows it modally for every training.
// It owns the engine (material, settings record, exercise state, the answer, block and
// training records), builds the board of the task screen in code, paces the training with a
// one-second state machine, takes the answers from the keyboard, the mouse, the touch screen
// and the control bar, judges them and gives the feedback.
//
// The work is split by concern over several sources:
//   QuendilorovexForm.cpp   construction of the designed controls, the engine's view of the window
//   TrainingController.cpp  showing, the state machine, pause, Esc, the readouts and the closing
//   Board.cpp               the geometry of both task categories, the cursor, frames, the task
//   AnswerInput.cpp         keyboard, mouse, touch and control-bar input, the board operations
//   Judgement.cpp           judging, marking, the correction set-up and the solution
//   Feedback.cpp            sounds, messages and their font sizes

#include <array>
#include <cstdint>
#include <string>

#include "material/Quendilorovex.h"
#include "material/TrainingWindowLink.h"
#include "record/TrnResults.h"
#include "ui/Form.h"

class ControlPanel;
class InfoPanel;
class TCleverLabel;
class TLabel;
class TPanel;
class TShape;
class TTimer;
class TQuendilorovexPanelForm;

// The window's state codes (the exercise state's `state`).
namespace training_state {
constexpr int32_t kAnswering = 0;
constexpr int32_t kPaused = 1;
constexpr int32_t kJudgedFramed = 2;
constexpr int32_t kJudgedPlain = 3;
constexpr int32_t kTaskDone = 4;
constexpr int32_t kSubmitted = 5;
constexpr int32_t kShowingSolution = 6;
constexpr int32_t kAnswerTimeOver = 7;
constexpr int32_t kEnding = 8;
constexpr int32_t kRetry = 9;
constexpr int32_t kFailed = 10;
constexpr int32_t kInstruction = 11;
constexpr int32_t kTimeLimitReached = 12;
constexpr int32_t kLevelMessage = 15;
}  // namespace training_state

// Board colours.
constexpr TColor kBoardColour = RgbHex(0x7DD2A4);  // the window, the centre panel, the cells
constexpr TColor kCellColour = RgbHex(0xFEFDF1);   // the ivory face of a shown cell
constexpr TColor kFrameYellow = RgbHex(0xFCE903);  // the big frame while answering
constexpr TColor kRightGreen = RgbHex(0x59B32F);   // a right answer
constexpr TColor kCursorYellow = RgbHex(0xFFFF00);

// The text of an empty answer slot (four options) and of an empty answer place.
inline constexpr const char* kEmptySlot = ".......................";
inline constexpr const char* kUnknownAnswer = "???";

class TQuendilorovexMainForm : public TForm, public CTrainingWindowLink {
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

  // The window's own state.
  bool endShown = false;
  bool userBreak = false;
  int32_t tempo = 1;
  int32_t startLevel = 0;
  TDateTime windowShownAt = 0.0;
  bool pairsCached = false;
  bool mirrored = true;
  int32_t signalMode = 0;
  std::array<bool, 4> rowOk = {};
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
  void StartNextTask();
  void RecordAndContinue();
  void EnterTaskDone(const std::string& text, int ticks);
  void ShowSolution(int ticks);
  void BeginAnswerTimeOver();
  bool IsPairsTask() const { return engine.IsPairsTask(); }
  TDateTime TrainingTimeCap() const;
  void PauseKey();
  void EscapeKey();

  // --- the board -------------------------------------------------------------------------
  void ShowCursor(int column, int row, bool visible, TColor colour);
  void SetAnswerFrame(int column, int row, bool lit, int kind);
  void ResetBoard();
  void ShowTask();
  // "TworzenieTablicDynamicznych": the twelve task labels of one showing.
  void CreateTaskLabels();
  void DestroyTaskLabels();

  // --- the board operations --------------------------------------------------------------
  enum class TDirection { Left, Right };
  void PlaceAnswer();
  void TakeBack();
  void StepDown();
  void StepUp();
  void StepSideways(TDirection direction);
  void NextInColumn();
  void SwitchColumn();
  void Submit();
  bool CheckAnswer(bool withFrame);
  void MarkAnswers();
  void MarkSolution();
  void ClearWrongAnswers();
  void SetUpCorrection();

  // --- feedback --------------------------------------------------------------------------
  // Plays an archive sound when sound feedback is on; `sync` waits for its end.
  void PlayFeedbackSound(const std::string& entry, bool sync);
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
  void BuildDesignedControls();
  TShape* MakeShape(TWinControl* parent, const std::string& name, TColor brush, TColor pen,
                    int penWidth);
  void ConnectSettingsForm();
  // The state machine's per-state work; the countdown was already decremented.
  void TickState();
  void AnsweringTick();
  void JudgeAnswer();
  void JudgedExit(bool framed);
  void RetryExit();
  void TaskDoneExit();
  void AppendAnswerRecord();
  void UpdateReadouts();
  // Whether the training time (with the paused time added) is over.
  bool TrainingTimeOver() const;
  // Whether the patient has put an answer on the board of the task being answered.
  bool AnswerOnBoard() const;
  // "MINĄŁ CZAS TRENINGU": the ending of a training whose time is over.
  void BeginTimeLimitEnding();
  // The 1-based level of the mode in force (difficulty level or material level).
  int32_t CurrentLevel() const;
  // Whether an input other than Esc and Pause may act now.
  bool InputAllowed() const;
  bool MouseAllowed() const;
  // Debounced actions start the 200 ms delay and act only when it is not running.
  bool Debounce();
  int CellOf(const TObject* sender) const;
  int CursorCell() const;
  // Text moves (see AnswerInput.cpp).
  void PairsMoveTo(int column, int row);
  void SlotMoveTo(int column, int row);
  void CursorJump(int column, int row);
  void RevealAndJump(int column, int row);
  void CursorStep(int column, int row);
  int FirstInColumn(int column, int wantedState) const;
  int& CellState(int column, int row) { return Task().cellState[column][row]; }
  int CellState(int column, int row) const { return Task().cellState[column][row]; }
  void LayoutPairs(int W, int H);
  void LayoutOptions(int W, int H);
  void LayoutBigFrame();
  void ShowDiagnosticSummary();
  std::string ModuleErrorText(const std::string& what) const;

  // The screen cursor in force before the touch-screen setting hid the mouse pointer.
  TCursor savedScreenCursor_ = crDefault;
  bool screenCursorHidden_ = false;
  bool closing_ = false;
};
