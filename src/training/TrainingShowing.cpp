// The showing of the exercise window for a training, the start of every task, the diagnostics
// and the closing of a training.

#include <algorithm>
#include <exception>

#include "base/Cp1250.h"
#include "log/Log.h"
#include "material/Mytime.h"
#include "panels/Infopanel.h"
#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "platform/Files.h"
#include "settings/Panelcont.h"
#include "training/QuendilorovexForm.h"
#include "training/model/Durations.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Dialogs.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"

TDateTime TQuendilorovexMainForm::TrainingTimeCap() const {
  const int32_t minutes = engine.props.trainingMinutes;
  return minutes < 60 ? Seconds(minutes * 60LL) : Seconds(3600);
}

// ---------------------------------------------------------------------------------------------
// Showing

void TQuendilorovexMainForm::FormShow(TObject*) {
  closing_ = false;
  if (loadFailed) {
    Close();
    return;
  }
  CreateControlBar();
  try {
    CreateTaskLabels();
  } catch (const std::exception&) {
    ShowMessage(ModuleErrorText("Błąd funkcji TworzenieTablicDynamicznych()."_w));
    Close();
    return;
  }
  windowShownAt = Now();
  screen_ = screenChosen_;
  palette_ = &PaletteFor(screen_.contrast);
  ApplyPalette();

  engine.SetPropertiesFromForm();
  engine.BeginTraining();

  // Maximising lays the board out only when it changes the window's size. A screen of the
  // window's designed size (800 x 600) changes nothing, and the patient would see no board for
  // the whole training; so the board is laid out here whenever maximising did not do it.
  // A window maximised already is the same case.
  const int shownWidth = Width();
  const int shownHeight = Height();
  SetWindowState(TWindowState::wsMaximized);
  if (Width() == shownWidth && Height() == shownHeight) FormResize(this);

  SetUpControlBar();
  RecolourControlBar();
  ReadStartLevel();
  readAloud_.Begin(readAloudChosen_);
  tempo = std::clamp(engine.props.tempo, 1, 3);
  ResetBoard();
  ShowInstruction();
  machine_.Start();
  TimerSec->SetEnabled(true);
}

void TQuendilorovexMainForm::CreateControlBar() {
  // A new control bar for every showing; the one of the last showing goes first.
  FreeAndNil(controlBar);
  // The bar reads its pictures from the exercise's archive, which is open already.
  controlBar = new ControlPanel(Owner(), engine.archive);
  controlBar->SetParent(this);
}

void TQuendilorovexMainForm::SetUpControlBar() {
  const int C = ClientHeight();
  controlBar->SetBounds(0, C - C / 8, ClientWidth(), C / 8);
  CenterPanel->Hide();
  controlBar->Hide();

  const CProperties& props = engine.props;
  controlBar->SetInfoMode(props.infoMode);
  const bool withClock = settingsForm != nullptr && settingsForm->CkCzasReakcji != nullptr &&
                         settingsForm->CkCzasReakcji->Checked();
  controlBar->BuildLayout(10, false, withClock, withClock ? 40 : 30, true, true);
  controlBar->SetCursorAll(Cursor());
  controlBar->SetInfoText(1, "Analogie, czytanie");

  if (props.touchScreen != 0 && Screen != nullptr) {
    if (!screenCursorHidden_) savedScreenCursor_ = Screen->Cursor();
    screenCursorHidden_ = true;
    Screen->SetCursor(crNone);
  }

  pairsCached = engine.IsPairsTask();
  controlBar->SetCaptionColors(clRed);
  controlBar->SetButtonsColor(clWhite);
  controlBar->SetBorderWidth(3);
  controlBar->SetClickHandler(5, [this](TObject* sender) { PTakClick(sender); });
  controlBar->SetClickHandler(6, [this](TObject* sender) { PNieClick(sender); });
  controlBar->SetClickHandler(7, [this](TObject* sender) { sbKoniecClick(sender); });
  ShowFeedback(FeedbackKind::None);
  controlBar->Show();
  endShown = false;
}

void TQuendilorovexMainForm::ReadStartLevel() {
  startLevel = 0;
  if (settingsForm != nullptr) {
    TUpDown* level = engine.props.exerciseMaterial != 0 ? settingsForm->UDPoziomMaterial
                                                        : settingsForm->UDPoziom;
    if (level != nullptr) startLevel = level->Position();
  }
  engine.startLevel = startLevel;
}

void TQuendilorovexMainForm::ShowInstruction() {
  const int W = ClientWidth();
  const int C = ClientHeight();
  const int fontSize = MessageFontSize();
  LInfo->Font()->SetSize(fontSize);
  LSecInfo->Font()->SetSize(fontSize);
  if (engine.IsPairsTask()) {
    SetMessage("Proszę ułożyć obok siebie"_w, "wyrażenia o podobnym znaczeniu."_w);
  } else {
    SetMessage("Proszę wybrać właściwe wyrażenie."_w, "");
  }
  PlayInstructionSound();
  LInfo->SetBounds(0, Height() / 3 - C / 24, W, C / 12);
  LSecInfo->SetBounds(0, C / 24 + Height() / 3, W, C / 12);
}

void TQuendilorovexMainForm::StartNextTask() {
  const CProperties& props = engine.props;
  TimerSec->SetEnabled(true);
  ResetBoard();
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->SetInterval(kDelayIntervalMs);

  try {
    const bool material =
        props.exerciseMaterial != 0 && (props.category == 0 || props.category == 1);
    engine.NextTask(material ? props.materialLevel : props.level);
    if (engine.IsPairsTask() != pairsCached) FormResize(this);
    pairsCached = engine.IsPairsTask();
    ShowTask();
  } catch (const std::exception&) {
    board_.SetPairs(engine.IsPairsTask());
    ShowMessage(ModuleErrorText("Błąd ustawienia wartości dla ćwiczenia."_w));
  }

  board_.LightBigFrame(BigFrameInk::Answering);
  if (props.reactionMinutes == kNoTimeLimitMinutes) {
    controlBar->HideClock();
  } else {
    controlBar->ShowClock();
  }
  controlBar->SetClock(1.0f);
  ShowAnswerButtons(true);
  controlBar->RestoreControls(ControlPanel::Restore::All);

  board_.BeginAnswer();
  // The labels stop filling their panels: a margin at either side stays clickable panel.
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* label = taskLabels[static_cast<size_t>(k)];
    if (label == nullptr) continue;
    const int pw = cellPanels[static_cast<size_t>(k)]->Width();
    label->SetAutoSize(false);
    label->SetBounds(pw / 20, label->Top(), 9 * pw / 10, label->Height());
  }
  userBreak = false;
  SayTask();
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void TQuendilorovexMainForm::TimerSignalTimer(TObject*) {
  if (signalMode == 0) {
    TimerSignal->SetEnabled(false);
    return;
  }
  const int count = board_.CursorCells();
  if (count != 1) {
    controlBar->SetInfoText(4, "Error <" + IntToStr(count) + ">");
    controlBar->SetInfoText(7, "E. <" + IntToStr(count) + ">");
  }
}

void TQuendilorovexMainForm::TimerTicsTimer(TObject*) {
  // The automatic answering that once hung here has no way to be started; the timer stays off.
  TimerTics->SetEnabled(false);
}

void TQuendilorovexMainForm::ShowDiagnosticSummary() {
  CDiagnosticLabels labels;
  if (taskLabels[0] != nullptr) labels.fontSize = taskLabels[0]->Font()->Size();
  for (int i = 0; i < 4; ++i) {
    const auto s = static_cast<size_t>(i);
    if (TCleverLabel* answer = taskLabels[4 + s]) labels.answerTexts[s] = answer->Caption();
    if (TCleverLabel* wide = taskLabels[8 + s]) {
      labels.lefts[s] = wide->Left();
      labels.widths[s] = wide->Width();
    }
  }
  Application->MessageBox(engine.DiagnosticSummary(labels), "Quendilorovex",
                          MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TQuendilorovexMainForm::FormClose(TObject*, TCloseAction& action) {
  action = TCloseAction::caHide;
  if (closing_) return;
  closing_ = true;
  StopSpeech();
  // A task whose result is on the screen counts, however the window closes.
  machine_.Closing();
  TRN_RESULTS& record = engine.trainingRecord;

  engine.TallyBlock();
  engine.FinishResults();
  // Pauses taken during a task that never finished (ended by Esc or by the end of the
  // training) are in no answer record; they still are pauses of this training.
  record.pauses += Task().pauses;
  Task().pauses = 0;
  const int32_t screens = record.total;
  const double percent = screens >= engine.props.minTasks ? 99.0 : 0.0;
  const std::string summary = engine.ClosingSummary(percent, userBreak);
  if (engine.writeLog) engine.writeLog("Zamknięcie: "_w + summary);
  engine.TallyBlock();
  engine.FinishResults();
  record.percent = percent;
  record.userBreak = userBreak ? 1 : 0;
  // A callback that throws must not leave the window half closed (its timers running, its
  // labels alive, the record unreset): the error goes on to ShowExerForm once closing is done.
  std::exception_ptr callbackFailure;
  // The answer entries of the training come first, one call each, then its results record.
  for (const CAnswerEntry& entry : engine.journal.TakeEntries()) {
    try {
      if (OnAnswerEntry) OnAnswerEntry(entry);
    } catch (...) {
      if (!callbackFailure) callbackFailure = std::current_exception();
    }
  }
  try {
    if (resultsCallback != nullptr) resultsCallback(record);
  } catch (...) {
    if (!callbackFailure) callbackFailure = std::current_exception();
  }
  record.Reset(Now());

  TimerSec->SetEnabled(false);
  TimerOpoznienie->SetEnabled(false);
  TimerSignal->SetEnabled(false);
  TimerTics->SetEnabled(false);
  if (infoPanel != nullptr) infoPanel->Hide();
  DestroyTaskLabels();
  // The mouse pointer hidden for the touch screen comes back for the host's own window.
  if (screenCursorHidden_ && Screen != nullptr) {
    Screen->SetCursor(savedScreenCursor_);
    screenCursorHidden_ = false;
  }
  if (callbackFailure) std::rethrow_exception(callbackFailure);
}
