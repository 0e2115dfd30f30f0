// The exercise window's construction: the controls as they were designed, built in code, the
// board tables over them, the engine and its material, and the engine's view of the window.

#include "training/QuendilorovexForm.h"

#include "base/Cp1250.h"
#include "panels/Infopanel.h"
#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "platform/Files.h"
#include "settings/Controlvalues.h"
#include "settings/Panelcont.h"
#include "training/BoardFrame.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"

namespace {

// The numbers of the designed cell components by cell index: Panel1..4, Panel11..14, Panel21..24.
constexpr int CellNumber(int k) { return (k / 4) * 10 + k % 4 + 1; }

}  // namespace

TQuendilorovexMainForm::TQuendilorovexMainForm(TComponent* owner) : TForm(owner) {
  SetName("QuendilorovexMainForm");
  BuildDesignedControls();

  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };
  OnKeyUp = [this](TObject* sender, int& key, TShiftState shift) { FormKeyUp(sender, key, shift); };

  engine.SetTrainingWindow(this);
  ConnectSettingsForm();
  tempo = 1;
  signalMode = 0;
  mirrored = true;
  engine.random.RandomizeFromClock();

  loadFailed = false;
  // The one-second timer runs only while a training is shown (FormShow starts it). It is off
  // after a failed load as well: ticking with no control bar, it would bring the host down
  // while the therapist is still looking at the settings.
  TimerSec->SetEnabled(false);
  if (engine.LoadMaterial()) {
    infoPanel = new InfoPanel(this);
    infoPanel->SetName("InfoPanel");
    infoPanel->SetParent(this);
    infoPanel->Hide();
  } else {
    loadFailed = true;
  }
}

TQuendilorovexMainForm::~TQuendilorovexMainForm() {
  // The engine must not call back into a window that is going away.
  engine.SetTrainingWindow(nullptr);
  if (screenCursorHidden_ && Screen != nullptr) Screen->SetCursor(savedScreenCursor_);
}

void TQuendilorovexMainForm::ConnectSettingsForm() {
  // The settings form is created before the window; it is the engine's view of the panel.
  settingsForm = nullptr;
  if (Screen != nullptr) {
    for (int i = 0; i < Screen->FormCount() && settingsForm == nullptr; ++i)
      settingsForm = dynamic_cast<TQuendilorovexPanelForm*>(Screen->Forms(i));
  }
  if (settingsForm == nullptr) return;
  engine.SetSettingsPanel(settingsForm);
  TQuendilorovexPanelForm* form = settingsForm;
  engine.captureSettings = [form]() { return CaptureSettingsText(form->Panel_Quendilorovex); };
}

TShape* TQuendilorovexMainForm::MakeShape(TWinControl* parent, const std::string& name,
                                          TColor brush, TColor pen, int penWidth) {
  auto* shape = new TShape(this);
  shape->SetName(name);
  shape->SetParent(parent);
  shape->Brush()->SetColor(brush);
  shape->Pen()->SetColor(pen);
  shape->Pen()->SetWidth(penWidth);
  return shape;
}

TBoardFrame* TQuendilorovexMainForm::MakeFrame(const std::string& name, TColor brush) {
  auto* frame = new TBoardFrame(this);
  frame->SetName(name);
  frame->SetParent(CenterPanel);
  frame->Brush()->SetColor(brush);
  frame->Pen()->SetColor(kFrameYellow);
  frame->Pen()->SetWidth(8);
  return frame;
}

void TQuendilorovexMainForm::BuildDesignedControls() {
  // The form as designed: no border, the board colour, Arial 8, opened centred. FormShow
  // maximises it and FormResize computes every position below from the client size.
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetColor(kBoardColour);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  SetPosition(TPosition::poScreenCenter);
  SetBounds(0, 0, 800, 600);

  auto makeMessageLabel = [this](const std::string& name) {
    auto* label = new TLabel(this);
    label->SetName(name);
    label->SetParent(this);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetShowAccelChar(false);
    label->SetCaption("");
    return label;
  };
  LInfo = makeMessageLabel("LInfo");
  LSecInfo = makeMessageLabel("LSecInfo");

  CenterPanel = new TPanel(this);
  CenterPanel->SetName("CenterPanel");
  CenterPanel->SetParent(this);
  CenterPanel->SetBevelOuter(TBevelCut::bvNone);
  CenterPanel->SetBevelInner(TBevelCut::bvNone);
  CenterPanel->SetColor(kBoardColour);
  CenterPanel->SetCaption("");

  BuildBoardShapes();
  BuildCells();
  BuildTimers();
}

void TQuendilorovexMainForm::BuildBoardShapes() {
  // The shapes of the centre panel lie behind the cell panels (graphic controls under windowed
  // ones) and show only as borders around a cell. The big frame lies lowest, the answer frames
  // and the cursor highlight above it, and the click catchers on top of them, so that a click
  // on an empty place always reaches its catcher.
  SDuzaRamka = MakeFrame("SDuzaRamka", kBoardColour);
  for (int r = 0; r < 4; ++r) {
    answerFrames[static_cast<size_t>(r)] =
        MakeFrame("SRamkaOdpowiedzi" + std::to_string(r + 1), kBoardColour);
    answerFrames[static_cast<size_t>(r)]->Hide();
  }
  SKursor = MakeFrame("SKursor", clYellow);
  for (int i = 0; i < 8; ++i) {
    const int number = 101 + (i / 4) * 10 + i % 4;
    TShape* catcher =
        MakeShape(CenterPanel, "Shape" + std::to_string(number), clSkyBlue, clSkyBlue, 1);
    catcher->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                  int y) { ShapeMouseDown(sender, button, shift, x, y); };
    clickCatchers[static_cast<size_t>(i)] = catcher;
  }
  for (int r = 0; r < 4; ++r) {
    auto* sign = new TLabel(this);
    sign->SetName("LabelEqual" + std::to_string(r + 1));
    sign->SetParent(CenterPanel);
    sign->SetTransparent(true);
    sign->SetCaption("=");
    sign->Font()->SetSize(28);
    equalSigns[static_cast<size_t>(r)] = sign;
  }
}

void TQuendilorovexMainForm::BuildCells() {
  for (int k = 0; k < kCells; ++k) {
    const std::string number = std::to_string(CellNumber(k));
    auto* panel = new TPanel(this);
    panel->SetName("Panel" + number);
    panel->SetParent(CenterPanel);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetBevelInner(TBevelCut::bvNone);
    panel->SetCaption("");
    // Panel1, Panel2, Panel11, Panel12, Panel21 and Panel22 were given the board colour, the
    // others follow the centre panel's, which is the same.
    if (k % 4 < 2) {
      panel->SetColor(kBoardColour);
    } else {
      panel->SetParentColor(true);
    }
    panel->OnClick = [this](TObject* sender) { PanelClick(sender); };
    cellPanels[static_cast<size_t>(k)] = panel;

    TShape* face = MakeShape(panel, "Shape" + number, kCellColour, clGreen, 2);
    face->SetAlign(TAlign::alClient);
    cellShapes[static_cast<size_t>(k)] = face;

    auto* label = new TLabel(this);
    label->SetName("Label" + number);
    label->SetParent(panel);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetAlign(TAlign::alClient);
    label->SetCaption("");
    label->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                int y) { LabelMouseDown(sender, button, shift, x, y); };
    designLabels[static_cast<size_t>(k)] = label;
  }
}

void TQuendilorovexMainForm::BuildTimers() {
  auto makeTimer = [this](const std::string& name, unsigned interval) {
    auto* timer = new TTimer(this);
    timer->SetName(name);
    timer->SetInterval(interval);
    return timer;
  };
  TimerSec = makeTimer("TimerSec", 1000);
  TimerSec->OnTimer = [this](TObject* sender) { TimerSecTimer(sender); };
  TimerOpoznienie = makeTimer("TimerOpoznienie", kDelayIntervalMs);
  TimerOpoznienie->SetEnabled(false);
  TimerOpoznienie->OnTimer = [this](TObject* sender) { TimerOpoznienieTimer(sender); };
  TimerSignal = makeTimer("TimerSignal", kDelayIntervalMs);
  TimerSignal->SetEnabled(false);
  TimerSignal->OnTimer = [this](TObject* sender) { TimerSignalTimer(sender); };
  TimerTics = makeTimer("TimerTics", 10);
  TimerTics->SetEnabled(false);
  TimerTics->OnTimer = [this](TObject* sender) { TimerTicsTimer(sender); };
}

void TQuendilorovexMainForm::ShowTrainingEnd(const std::string& message) {
  StopSpeech();
  LInfo->SetCaption(message);
  LSecInfo->SetCaption("");
  CenterPanel->Hide();
  ShowFeedback(FeedbackKind::None);
  if (controlBar != nullptr) controlBar->Hide();
}

void TQuendilorovexMainForm::ShowErrorMessage(const std::string& message) {
  Application->MessageBox(message, "Quendilorovex", MB_OK | MB_ICONERROR);
}

std::string TQuendilorovexMainForm::ModuleErrorText(const std::string& what) const {
  return "Moduł: "_w + platform::ExecutableFolder() + "\\yvk_Quendilorovex.dll" + "\n" + what;
}
