#include "HostForm.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "choices/ReadingAidsPanel.h"
#include "choices/TouchLayout.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/SysUtils.h"
#include "ui/Timer.h"
#include "views/HistoryView.h"
#include "views/PatientListView.h"
#include "views/RecordView.h"

namespace {

constexpr int kMargin = 12;
// From this width on the history stands beside the settings column at full height; below it,
// it goes under the settings beside the record view.
constexpr int kWideLayout = 1500;
// The settings area holds the module's 608 x 312 panel inside a 2-pixel lowered bevel.
constexpr int kSettingsWidth = 608 + 4;
constexpr int kSettingsHeight = 312 + 4;
constexpr TColor kHostColour = RgbHex(0xE8E8E8);
// The column of the numbers in the wide layout; the recent patients take the rest of the
// settings' width beside it.
constexpr int kNumbersWidth = 340;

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
  titleLabel_->SetAutoSize(false);
  titleLabel_->SetLayout(TTextLayout::tlCenter);
  titleLabel_->SetParent(this);

  settingsArea_ = new TPanel(this);
  settingsArea_->SetName("PUstawienia");
  settingsArea_->SetBevelOuter(TBevelCut::bvLowered);
  settingsArea_->SetParent(this);

  patientLabel_ = new TLabel(this);
  patientLabel_->SetName("LPacjent");
  patientLabel_->SetCaption("Pacjent"_w);
  patientLabel_->SetAutoSize(false);
  patientLabel_->SetLayout(TTextLayout::tlCenter);
  patientLabel_->SetParent(this);
  patientEdit_ = new TEdit(this);
  patientEdit_->SetName("EPacjent");
  patientEdit_->OnExit = [this](TObject*) { EnterPatient(); };
  patientEdit_->SetParent(this);

  visitLabel_ = new TLabel(this);
  visitLabel_->SetName("LWizyta");
  visitLabel_->SetCaption("Wizyta"_w);
  visitLabel_->SetAutoSize(false);
  visitLabel_->SetLayout(TTextLayout::tlCenter);
  visitLabel_->SetParent(this);
  visitEdit_ = new TEdit(this);
  visitEdit_->SetName("EWizyta");
  visitEdit_->SetParent(this);
  repeatsBox_ = new TCheckBox(this);
  repeatsBox_->SetName("CkPowtorki");
  repeatsBox_->SetCaption("Powtórki"_w);
  repeatsBox_->SetParent(this);
  readingAidsPanel_ = new TReadingAidsPanel(this);
  readingAidsPanel_->SetName("PCzytanie");
  readingAidsPanel_->SetColor(kHostColour);
  readingAidsPanel_->SetParent(this);

  textSizeLabel_ = new TLabel(this);
  textSizeLabel_->SetName("LRozmiarTekstu");
  textSizeLabel_->SetCaption("Rozmiar tekstu:"_w);
  textSizeLabel_->SetAutoSize(false);
  textSizeLabel_->SetLayout(TTextLayout::tlCenter);
  textSizeLabel_->SetParent(this);
  // The two sizes are one group of their own.
  textSizePanel_ = new TPanel(this);
  textSizePanel_->SetName("PRozmiarTekstu");
  textSizePanel_->SetBevelOuter(TBevelCut::bvNone);
  textSizePanel_->SetColor(kHostColour);
  textSizePanel_->SetParent(this);
  normalTextButton_ = new TRadioButton(this);
  normalTextButton_->SetName("RBTekstNormalny");
  normalTextButton_->SetCaption("normalny"_w);
  normalTextButton_->SetChecked(true);
  normalTextButton_->OnClick = [this](TObject*) { TextSizeClicked(HostTextSize::Normal); };
  normalTextButton_->SetParent(textSizePanel_);
  largeTextButton_ = new TRadioButton(this);
  largeTextButton_->SetName("RBTekstDuzy");
  largeTextButton_->SetCaption("duży"_w);
  largeTextButton_->OnClick = [this](TObject*) { TextSizeClicked(HostTextSize::Large); };
  largeTextButton_->SetParent(textSizePanel_);

  startButton_ = new TButton(this);
  startButton_->SetName("BStart");
  startButton_->SetCaption("Rozpocznij trening"_w);
  startButton_->OnClick = [this](TObject*) { StartClick(); };
  startButton_->SetParent(this);

  noticeLabel_ = new TLabel(this);
  noticeLabel_->SetName("LZrodloUstawien");
  noticeLabel_->SetAutoSize(false);
  noticeLabel_->SetLayout(TTextLayout::tlCenter);
  noticeLabel_->SetParent(this);
  defaultsButton_ = new TButton(this);
  defaultsButton_->SetName("BDomyslne");
  defaultsButton_->SetCaption("Przywróć domyślne"_w);
  defaultsButton_->OnClick = [this](TObject*) { RestoreDefaultsClick(); };
  defaultsButton_->SetParent(this);

  resultsLabel_ = new TLabel(this);
  resultsLabel_->SetName("LWyniki");
  resultsLabel_->SetWordWrap(true);
  resultsLabel_->SetAutoSize(false);
  resultsLabel_->SetParent(this);

  waitingLabel_ = new TLabel(this);
  waitingLabel_->SetName("LDoWyslania");
  waitingLabel_->SetAutoSize(false);
  waitingLabel_->Font()->SetColor(RgbHex(0x9F3F00));
  waitingLabel_->SetVisible(false);
  waitingLabel_->SetParent(this);
  sendTimer_ = new TTimer(this);
  sendTimer_->SetInterval(60000);
  sendTimer_->OnTimer = [this](TObject*) {
    if (OnSendTimer) OnSendTimer();
  };

  historyView_ = new THistoryView(this);
  historyView_->SetName("PHistoria");
  historyView_->SetColor(kHostColour);
  historyView_->SetParent(this);
  recordView_ = new TRecordView(this);
  recordView_->SetName("PTrening");
  recordView_->SetColor(kHostColour);
  recordView_->SetParent(this);
  historyView_->OnSelect = [this](const StoredTraining* t) { recordView_->ShowTraining(t); };

  patientList_ = new TPatientListView(this);
  patientList_->SetName("PPacjenci");
  patientList_->SetColor(kHostColour);
  patientList_->SetParent(this);
  patientList_->OnRead = [this]() { PatientsRead(); };
  patientList_->OnPick = [this](int32_t patient) {
    patientEdit_->SetText(IntToStr(patient));
    EnterPatient();
  };
  eraseButton_ = new TButton(this);
  eraseButton_->SetName("BUsunPacjenta");
  eraseButton_->SetCaption("Usuń dane pacjenta"_w);
  eraseButton_->SetEnabled(false);
  eraseButton_->OnClick = [this](TObject*) { EraseClick(); };
  eraseButton_->SetParent(this);
  homePlanButton_ = new TButton(this);
  homePlanButton_->SetName("BPlanWDomu");
  homePlanButton_->SetCaption("Plan ćwiczeń w domu"_w);
  homePlanButton_->OnClick = [this](TObject*) { HomePlanClick(); };
  homePlanButton_->SetParent(this);
  patientEdit_->OnChange = [this](TObject*) { PatientChanged(); };
  // The rows a therapist chooses with a finger are as high as a button.
  patientList_->List()->SetMinRowHeight(touch::kTargetHeight);
  historyView_->Table()->SetMinRowHeight(touch::kTargetHeight);

  clockLabel_ = new TLabel(this);
  clockLabel_->SetName("LZegar");
  clockLabel_->Font()->SetSize(14);
  clockLabel_->SetAlignment(TAlignment::taRightJustify);
  clockLabel_->SetLayout(TTextLayout::tlCenter);
  clockLabel_->SetAutoSize(false);
  clockLabel_->SetParent(this);
  clockTimer_ = new TTimer(this);
  clockTimer_->SetInterval(1000);
  clockTimer_->OnTimer = [this](TObject*) { ClockTick(); };
  ClockTick();

  ForgetPatient();
  LayOut();
}

// In FormatDateTime "nn" stands for minutes, since "mm" is the month.
void THostForm::ClockTick() { clockLabel_->SetCaption(FormatDateTime("hh:nn", Now())); }

void THostForm::SetExerciseTitle(const std::string& title) { titleLabel_->SetCaption(title); }

void THostForm::EmbedSettingsPanel(TPanel* panel) {
  if (panel == nullptr) return;
  panel->SetParent(settingsArea_);
  // Inside the bevel: the area is 608 + 4 wide, so a 608-pixel panel at 2 leaves 2 pixels at its
  // right as well.
  panel->SetLeft(2);
  panel->SetTop(2);
  panel->Show();
}

void THostForm::SetResultsText(const std::string& text) { resultsLabel_->SetCaption(text); }

void THostForm::SetResultsStore(ResultsStore* store) {
  recordView_->SetStore(store);
  historyView_->SetStore(store);
  patientList_->SetStore(store);
  PatientChanged();
}

void THostForm::RefreshPatients() { patientList_->Refresh(); }

void THostForm::PatientsRead() {
  patientList_->Mark(enteredPatient_);
  const PatientSummary* known = enteredPatient_ ? patientList_->Find(*enteredPatient_) : nullptr;
  eraseButton_->SetEnabled(known != nullptr);
  // A list that comes after the patient was entered (from a server) may know more visits: the
  // number the window filled in follows it, one the therapist typed stays.
  if (enteredPatient_ && visitEdit_->Text() == filledVisit_) {
    filledVisit_ = IntToStr(known != nullptr ? known->highestVisit + 1 : 1);
    visitEdit_->SetText(filledVisit_);
  }
}

void THostForm::ShowPatientHistory(int32_t patient) { historyView_->ShowPatient(patient); }

void THostForm::PatientChanged() {
  int patient = 0;
  if (!TryStrToInt(Trim(patientEdit_->Text()), patient)) {
    // Whatever belonged to the number before is not this text's.
    ForgetPatient();
    return;
  }
  if (historyView_->Store() == nullptr) return;
  if (!historyView_->HasPatient() || patient != historyView_->Patient() ||
      historyView_->Trainings().empty()) {
    ShowPatientHistory(patient);
  }
}

void THostForm::ForgetPatient() {
  const std::string text = Trim(patientEdit_->Text());
  historyView_->ShowNoPatient(text.empty() ? "Historia treningów: wpisz numer pacjenta"_w
                                           : ToolkitText("Historia treningów: „") + text +
                                                 ToolkitText("” nie jest numerem pacjenta"));
  noticeLabel_->SetCaption("");
  if (enteredPatient_) visitEdit_->SetText("");
  enteredPatient_.reset();
  patientList_->Mark(std::nullopt);
  eraseButton_->SetEnabled(false);
}

void THostForm::SetStartEnabled(bool enabled) { startButton_->SetEnabled(enabled); }

void THostForm::SetSettingsNotice(const std::string& text) { noticeLabel_->SetCaption(text); }

void THostForm::SetWaitingText(const std::string& text) {
  waitingLabel_->SetCaption(text);
  waitingLabel_->SetVisible(!text.empty());
}

void THostForm::Resize() {
  TForm::Resize();
  LayOut();
}

void THostForm::SetTextSize(HostTextSize size) {
  textSize_.Apply(*this, {settingsArea_, historyView_, recordView_, patientList_}, size);
  // Checking a radio button from code fires its click, which finds the size in force already.
  (size == HostTextSize::Large ? largeTextButton_ : normalTextButton_)->SetChecked(true);
  LayOut();
}

void THostForm::TextSizeClicked(HostTextSize size) {
  if (size == textSize_.Size()) return;
  SetTextSize(size);
  if (OnTextSizeChosen) OnTextSizeChosen(size);
}

void THostForm::LayOutTitleRow(int w) {
  using touch::kGap;
  using touch::kTargetHeight;
  const int top = kMargin / 2;
  const int clockWidth = touch::TextWidth(*clockLabel_, "00:00") + 8;
  clockLabel_->SetBounds(w - kMargin - clockWidth, top, clockWidth, kTargetHeight);
  // The text size choice left of the clock, the title in what remains.
  const int normal = touch::ToggleWidth(*normalTextButton_);
  const int large = touch::ToggleWidth(*largeTextButton_);
  const int choiceWidth = normal + kGap + large;
  const int choiceLeft = w - kMargin - clockWidth - 3 * kMargin - choiceWidth;
  textSizePanel_->SetBounds(choiceLeft, top, choiceWidth, kTargetHeight);
  normalTextButton_->SetBounds(0, 0, normal, kTargetHeight);
  largeTextButton_->SetBounds(normal + kGap, 0, large, kTargetHeight);
  const int labelWidth = touch::TextWidth(*textSizeLabel_, textSizeLabel_->Caption()) + 4;
  textSizeLabel_->SetBounds(choiceLeft - kGap - labelWidth, top, labelWidth, kTargetHeight);
  // The home plan's button before the text size: it is for the patient entered, and moves
  // nothing of the patient's column.
  const int plan = touch::ButtonWidth(*homePlanButton_);
  homePlanButton_->SetBounds(textSizeLabel_->Left() - 3 * kMargin - plan, top, plan, kTargetHeight);
  titleLabel_->SetBounds(kMargin, top, std::max(0, homePlanButton_->Left() - 2 * kMargin),
                         kTargetHeight);
}

int THostForm::LayOutNumbers(int left, int top, int width) {
  using touch::kGap;
  using touch::kTargetHeight;
  constexpr int kRow = kTargetHeight + kGap;
  // The labels' column as wide as the longer of them; the edits as wide as a long number.
  const int labels = std::max(touch::TextWidth(*patientLabel_, patientLabel_->Caption()),
                              touch::TextWidth(*visitLabel_, visitLabel_->Caption())) +
                     8;
  const int edit = touch::TextWidth(*patientEdit_, "0000000") + 12;
  const int rest = std::max(0, width - labels - edit - 2 * kGap);
  const int restLeft = left + labels + edit + 2 * kGap;
  // The edits keep the height their font gives, in the middle of their row.
  const auto centred = [](TControl* control, int rowTop) {
    control->SetTop(rowTop + (kTargetHeight - control->Height()) / 2);
  };
  int y = top;
  // The button or box beside a number, or in a row of its own under it where the column is too
  // narrow for both.
  const auto beside = [&](TControl* control, int needed) {
    if (needed > rest) {
      y += kRow;
      control->SetBounds(left, y, std::min(width, needed), kTargetHeight);
    } else {
      control->SetBounds(restLeft, y, needed, kTargetHeight);
    }
    y += kRow;
  };
  patientLabel_->SetBounds(left, y, labels, kTargetHeight);
  patientEdit_->SetBounds(left + labels, y, edit, kTargetHeight);
  centred(patientEdit_, y);
  beside(eraseButton_, touch::ButtonWidth(*eraseButton_));
  visitLabel_->SetBounds(left, y, labels, kTargetHeight);
  visitEdit_->SetBounds(left + labels, y, edit, kTargetHeight);
  centred(visitEdit_, y);
  beside(repeatsBox_, touch::ToggleWidth(*repeatsBox_));
  readingAidsPanel_->SetBounds(left, y, width, readingAidsPanel_->HeightFor(width));
  readingAidsPanel_->Arrange();
  y += readingAidsPanel_->Height() + kGap;
  startButton_->SetBounds(
      left, y, std::min(width, std::max(250, touch::ButtonWidth(*startButton_))), kTargetHeight);
  y += kRow;
  // Two lines for why no training can start, one for what waits for the server.
  const int line = touch::LineHeight(*resultsLabel_);
  resultsLabel_->SetBounds(left, y, width, 2 * line + 4);
  y += 2 * line + 4;
  waitingLabel_->SetBounds(left, y, width, line + 4);
  return y + line + 4;
}

void THostForm::LayOut() {
  if (clockLabel_ == nullptr || eraseButton_ == nullptr || homePlanButton_ == nullptr)
    return;  // still being built
  using touch::kTargetHeight;
  const int w = ClientWidth();
  const int h = ClientHeight();
  LayOutTitleRow(w);
  const int top = kMargin / 2 + kTargetHeight + kMargin / 2;
  settingsArea_->SetBounds(kMargin, top, kSettingsWidth, kSettingsHeight);
  const int settingsBottom = top + kSettingsHeight;
  // Under the settings: where they came from, and the button that puts the defaults back.
  const int noticeTop = settingsBottom + 8;
  const int defaults = touch::ButtonWidth(*defaultsButton_);
  defaultsButton_->SetBounds(kMargin + kSettingsWidth - defaults, noticeTop, defaults,
                             kTargetHeight);
  noticeLabel_->SetBounds(kMargin, noticeTop, kSettingsWidth - defaults - 8, kTargetHeight);
  const int belowNotice = noticeTop + kTargetHeight;
  // The numbers, the patient's choices and the start button: beside the settings, or under
  // them in the wide layout, where the recent patients stand beside them.
  const bool wide = w >= kWideLayout;
  const int numbersLeft = wide ? kMargin : kSettingsWidth + 2 * kMargin;
  const int numbersTop = wide ? belowNotice + kMargin : top;
  const int columnWidth = std::max(0, wide ? kNumbersWidth : w - numbersLeft - kMargin);
  const int numbersBottom = LayOutNumbers(numbersLeft, numbersTop, columnWidth);
  if (wide) {
    const int listLeft = kMargin + kNumbersWidth + kMargin;
    patientList_->SetBounds(listLeft, numbersTop, kMargin + kSettingsWidth - listLeft,
                            numbersBottom - numbersTop);
    const int recordTop = numbersBottom + kMargin;
    recordView_->SetBounds(kMargin, recordTop, kSettingsWidth,
                           std::max(0, h - recordTop - kMargin));
    const int historyLeft = kSettingsWidth + 2 * kMargin;
    historyView_->SetBounds(historyLeft, top, std::max(0, w - historyLeft - kMargin),
                            std::max(0, h - top - kMargin));
    return;
  }
  // Narrow: the history under the settings; at its right the recent patients over the record
  // view.
  const int historyTop = std::max(belowNotice, numbersBottom) + kMargin;
  const int historyHeight = std::max(0, h - historyTop - kMargin);
  // The record view reads its first lines whole from some 284 pixels on; the history takes the
  // rest of a 1024-pixel window, which its chart and the patient's answers beside it need.
  const int recordWidth = std::clamp((w - 3 * kMargin) * 3 / 11, 284, 420);
  const int historyWidth = std::max(0, w - 3 * kMargin - recordWidth);
  const int sideLeft = 2 * kMargin + historyWidth;
  historyView_->SetBounds(kMargin, historyTop, historyWidth, historyHeight);
  const int listHeight = historyHeight / 2;
  patientList_->SetBounds(sideLeft, historyTop, recordWidth, listHeight);
  recordView_->SetBounds(sideLeft, historyTop + listHeight + kMargin / 2, recordWidth,
                         std::max(0, historyHeight - listHeight - kMargin / 2));
}

bool THostForm::EnterPatient() {
  int patient = 0;
  if (!TryStrToInt(Trim(patientEdit_->Text()), patient)) {
    ForgetPatient();
    return false;
  }
  if (enteredPatient_ != patient) {
    enteredPatient_ = patient;
    // The next visit follows the highest one stored; a patient without trainings starts at 1.
    const PatientSummary* known = patientList_->Find(patient);
    filledVisit_ = IntToStr(known != nullptr ? known->highestVisit + 1 : 1);
    visitEdit_->SetText(filledVisit_);
    patientList_->Mark(patient);
    eraseButton_->SetEnabled(known != nullptr);
    if (OnPatientEntered) OnPatientEntered(patient);
  }
  return true;
}

void THostForm::StartClick() {
  if (Trim(patientEdit_->Text()).empty()) {
    ShowMessage("Wpisz numer pacjenta albo wybierz go z listy ostatnich pacjentów."_w);
    if (patientEdit_->CanFocus()) patientEdit_->SetFocus();
    return;
  }
  int patient = 0;
  if (!TryStrToInt(Trim(patientEdit_->Text()), patient)) {
    ShowMessage("Numer pacjenta musi być liczbą całkowitą."_w);
    if (patientEdit_->CanFocus()) patientEdit_->SetFocus();
    return;
  }
  // A number typed and started at once has not been announced yet: its settings come first,
  // and its next visit number.
  EnterPatient();
  int visit = 0;
  if (!TryStrToInt(Trim(visitEdit_->Text()), visit)) {
    ShowMessage("Numer wizyty musi być liczbą całkowitą."_w);
    return;
  }
  if (OnStartTraining) OnStartTraining(patient, visit);
}

void THostForm::RestoreDefaultsClick() {
  if (MessageDlg("Przywrócić domyślne ustawienia ćwiczenia? Ustawienia w panelu zostaną "
                 "zastąpione."_w,
                 TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  if (OnRestoreDefaults) OnRestoreDefaults();
}

void THostForm::EraseClick() {
  if (enteredPatient_ && OnErasePatient) OnErasePatient(*enteredPatient_);
}

void THostForm::HomePlanClick() {
  // A plan is for one patient: the number entered, or asked for.
  int patient = 0;
  if (!TryStrToInt(Trim(patientEdit_->Text()), patient)) {
    ShowMessage("Wpisz numer pacjenta, dla którego jest plan ćwiczeń w domu."_w);
    if (patientEdit_->CanFocus()) patientEdit_->SetFocus();
    return;
  }
  EnterPatient();
  if (OnHomePlan) OnHomePlan(patient);
}
