#include "HostForm.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "ui/Button.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"

namespace {

constexpr int kMargin = 12;
constexpr int kColumnWidth = 380;  // the right column: numbers, start button, results
// The settings area holds the module's 608 x 312 panel inside a 2-pixel lowered bevel.
constexpr int kSettingsWidth = 608 + 4;
constexpr int kSettingsHeight = 312 + 4;
constexpr TColor kHostColour = RgbHex(0xE8E8E8);

}  // namespace

THostForm::THostForm(TComponent* owner) : TForm(owner) {
  SetName("HostForm");
  SetCaption("Analogie, czytanie"_w);
  SetColor(kHostColour);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetWindowState(TWindowState::wsMaximized);
  // The host's own controls read comfortably; the embedded settings panel keeps its own font.
  Font()->SetName("Arial");
  Font()->SetSize(10);

  titleLabel_ = new TLabel(this);
  titleLabel_->SetName("LTytul");
  titleLabel_->Font()->SetSize(18);
  titleLabel_->SetParent(this);

  settingsArea_ = new TPanel(this);
  settingsArea_->SetName("PUstawienia");
  settingsArea_->SetBevelOuter(TBevelCut::bvLowered);
  settingsArea_->SetParent(this);

  patientLabel_ = new TLabel(this);
  patientLabel_->SetName("LPacjent");
  patientLabel_->SetCaption("Pacjent"_w);
  patientLabel_->SetParent(this);
  patientEdit_ = new TEdit(this);
  patientEdit_->SetName("EPacjent");
  patientEdit_->SetText("1");
  patientEdit_->SetParent(this);

  visitLabel_ = new TLabel(this);
  visitLabel_->SetName("LWizyta");
  visitLabel_->SetCaption("Wizyta"_w);
  visitLabel_->SetParent(this);
  visitEdit_ = new TEdit(this);
  visitEdit_->SetName("EWizyta");
  visitEdit_->SetText("1");
  visitEdit_->SetParent(this);

  startButton_ = new TButton(this);
  startButton_->SetName("BStart");
  startButton_->SetCaption("Rozpocznij trening"_w);
  startButton_->OnClick = [this](TObject*) { StartClick(); };
  startButton_->SetParent(this);

  resultsLabel_ = new TLabel(this);
  resultsLabel_->SetName("LWyniki");
  resultsLabel_->SetWordWrap(true);
  resultsLabel_->SetAutoSize(false);
  resultsLabel_->SetCaption("Wyniki treningu pojawią się tutaj."_w);
  resultsLabel_->SetParent(this);

  clockLabel_ = new TLabel(this);
  clockLabel_->SetName("LZegar");
  clockLabel_->Font()->SetSize(14);
  clockLabel_->SetAlignment(TAlignment::taRightJustify);
  clockLabel_->SetAutoSize(false);
  clockLabel_->SetParent(this);
  clockTimer_ = new TTimer(this);
  clockTimer_->SetInterval(1000);
  clockTimer_->OnTimer = [this](TObject*) { ClockTick(); };
  ClockTick();

  LayOut();
}

void THostForm::ClockTick() { clockLabel_->SetCaption(FormatDateTime("hh:nn", Now())); }

void THostForm::SetExerciseTitle(const std::string& title) { titleLabel_->SetCaption(title); }

void THostForm::EmbedSettingsPanel(TPanel* panel) {
  if (panel == nullptr) return;
  panel->SetParent(settingsArea_);
  panel->SetLeft(2);
  panel->SetTop(2);
  panel->Show();
}

void THostForm::SetResultsText(const std::string& text) { resultsLabel_->SetCaption(text); }

void THostForm::SetStartEnabled(bool enabled) { startButton_->SetEnabled(enabled); }

void THostForm::Resize() {
  TForm::Resize();
  LayOut();
}

void THostForm::LayOut() {
  if (clockLabel_ == nullptr) return;  // still being built
  const int w = ClientWidth();
  const int h = ClientHeight();
  titleLabel_->SetBounds(kMargin, kMargin, w - 2 * kMargin - 120, 32);
  clockLabel_->SetBounds(w - kMargin - 100, kMargin, 100, 28);
  const int top = kMargin + 40;
  const int columnLeft = kSettingsWidth + 3 * kMargin;
  settingsArea_->SetBounds(kMargin, top, kSettingsWidth, kSettingsHeight);
  patientLabel_->SetBounds(columnLeft, top, 120, 20);
  patientEdit_->SetBounds(columnLeft + 130, top - 2, 120, 24);
  visitLabel_->SetBounds(columnLeft, top + 34, 120, 20);
  visitEdit_->SetBounds(columnLeft + 130, top + 32, 120, 24);
  startButton_->SetBounds(columnLeft, top + 70, 250, 32);
  resultsLabel_->SetBounds(columnLeft, top + 116, std::max(kColumnWidth, w - columnLeft - kMargin),
                           h - top - 116 - kMargin);
}

void THostForm::StartClick() {
  int patient = 0;
  int visit = 0;
  if (!TryStrToInt(Trim(patientEdit_->Text()), patient) ||
      !TryStrToInt(Trim(visitEdit_->Text()), visit)) {
    ShowMessage("Numer pacjenta i numer wizyty muszą być liczbami całkowitymi."_w);
    return;
  }
  if (OnStartTraining) OnStartTraining(patient, visit);
}
