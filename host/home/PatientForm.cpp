#include "home/PatientForm.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "home/HomePractice.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

constexpr TColor kGround = RgbHex(0xF4F1EA);
constexpr TColor kText = RgbHex(0x1A1A1A);
constexpr TColor kGreen = RgbHex(0x2E7D32);
constexpr TColor kMarkEmpty = RgbHex(0xFFFFFF);
constexpr TColor kMarkRing = RgbHex(0x6B6B6B);
constexpr TColor kToday = RgbHex(0x0D3B8C);

constexpr const char* kDayNames[] = {"pon", "wt", "śr", "czw", "pt", "sob", "niedz"};

// A font size in points for a text `pixels` high (the toolkit draws at 96 pixels an inch).
int Points(int pixels) { return std::max(8, pixels * 3 / 4); }

}  // namespace

TPatientForm::TPatientForm(TComponent* owner) : TForm(owner) {
  SetName("PatientForm");
  SetCaption("Analogie, czytanie"_w);
  SetColor(kGround);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetWindowState(TWindowState::wsMaximized);
  SetKeyPreview(true);
  Font()->SetName("Arial");
  Font()->SetColor(kText);

  today_ = new TLabel(this);
  today_->SetName("LDzisiaj");
  today_->SetAutoSize(false);
  today_->SetAlignment(TAlignment::taCenter);
  today_->Font()->SetStyle(TFontStyles{fsBold});
  today_->SetParent(this);
  done_ = new TLabel(this);
  done_->SetName("LZrobione");
  done_->SetAutoSize(false);
  done_->SetAlignment(TAlignment::taCenter);
  done_->SetParent(this);

  for (size_t d = 0; d < marks_.size(); ++d) {
    marks_[d] = new TShape(this);
    marks_[d]->SetName("SDzien" + std::to_string(d + 1));
    marks_[d]->SetShape(TShapeType::stCircle);
    marks_[d]->SetParent(this);
    dayNames_[d] = new TLabel(this);
    dayNames_[d]->SetName("LDzien" + std::to_string(d + 1));
    dayNames_[d]->SetAutoSize(false);
    dayNames_[d]->SetAlignment(TAlignment::taCenter);
    dayNames_[d]->SetCaption(Utf8ToCp1250(kDayNames[d]));
    dayNames_[d]->SetParent(this);
  }

  practise_ = new TPanel(this);
  practise_->SetName("BCwicz");
  practise_->SetCaption("Ćwicz"_w);
  practise_->SetColor(kGreen);
  practise_->SetBevelOuter(TBevelCut::bvRaised);
  practise_->SetBevelWidth(3);
  practise_->Font()->SetColor(RgbHex(0xFFFFFF));
  practise_->Font()->SetStyle(TFontStyles{fsBold});
  practise_->OnClick = [this](TObject*) {
    if (OnPractise) OnPractise();
  };
  practise_->SetParent(this);

  message_ = new TLabel(this);
  message_->SetName("LKomunikat");
  message_->SetAutoSize(false);
  message_->SetWordWrap(true);
  message_->SetAlignment(TAlignment::taCenter);
  message_->SetVisible(false);
  message_->SetParent(this);

  save_ = new TButton(this);
  save_->SetName("BZapiszWyniki");
  save_->SetCaption("Zapisz wyniki dla terapeuty"_w);
  save_->OnClick = [this](TObject*) {
    if (OnSaveResults) OnSaveResults();
  };
  save_->SetParent(this);

  OnKeyDown = [this](TObject*, int& key, TShiftState shift) { KeyPressed(key, shift); };
  LayOut();
}

void TPatientForm::KeyPressed(int& key, TShiftState shift) {
  // The therapist's combination; the patient's screen names it nowhere.
  if (key == 'T' && shift.Contains(ssCtrl) && shift.Contains(ssShift)) {
    key = 0;
    if (OnTherapistMode) OnTherapistMode();
  }
}

void TPatientForm::ShowDay(int targetMinutes, int minutesToday,
                           const std::array<bool, 7>& practised, int today) {
  today_->SetCaption(Utf8ToCp1250("Dzisiaj: " + MinutesText(targetMinutes)));
  done_->SetCaption(minutesToday > 0 ? Utf8ToCp1250("Zrobione: " + MinutesText(minutesToday))
                                     : std::string());
  practised_ = practised;
  todayIndex_ = today;
  for (size_t d = 0; d < marks_.size(); ++d) {
    TShape* mark = marks_[d];
    mark->Brush()->SetColor(practised_[d] ? kGreen : kMarkEmpty);
    const bool isToday = static_cast<int>(d) == todayIndex_;
    mark->Pen()->SetColor(isToday ? kToday : (practised_[d] ? kGreen : kMarkRing));
    mark->Pen()->SetWidth(isToday ? std::max(4, Height() / 120) : 3);
    dayNames_[d]->Font()->SetStyle(isToday ? TFontStyles{fsBold} : TFontStyles{});
  }
}

void TPatientForm::SetMessage(const std::string& text) {
  message_->SetCaption(text);
  message_->SetVisible(!text.empty());
}

void TPatientForm::SetPractiseAvailable(bool available) {
  if (practise_->Visible() == available) return;
  // Without a plan to practise today there is no target and no week to show: only the line
  // that says why, and the results to save.
  practise_->SetVisible(available);
  today_->SetVisible(available);
  done_->SetVisible(available);
  for (size_t d = 0; d < marks_.size(); ++d) {
    marks_[d]->SetVisible(available);
    dayNames_[d]->SetVisible(available);
  }
  LayOut();
}

void TPatientForm::SetSaveAvailable(bool available) { save_->SetVisible(available); }

void TPatientForm::Resize() {
  TForm::Resize();
  LayOut();
}

void TPatientForm::LayOut() {
  if (save_ == nullptr) return;  // still being built
  const int w = ClientWidth();
  const int h = ClientHeight();
  const int unit = std::max(1, h / 24);  // 32 pixels at 768, 45 at 1080
  int y = unit;
  today_->Font()->SetSize(Points(unit * 2));
  today_->SetBounds(0, y, w, unit * 3);
  y += unit * 3;
  done_->Font()->SetSize(Points(unit));
  done_->SetBounds(0, y, w, unit * 3 / 2);
  y += unit * 2;
  // The week: seven marks with the day's name under each.
  const int mark = unit * 5 / 2;
  const int step = mark * 3 / 2;
  const int left = (w - (step * 6 + mark)) / 2;
  for (size_t d = 0; d < marks_.size(); ++d) {
    const int x = left + static_cast<int>(d) * step;
    marks_[d]->SetBounds(x, y, mark, mark);
    dayNames_[d]->Font()->SetSize(Points(unit * 4 / 5));
    dayNames_[d]->SetBounds(x - step / 4, y + mark + unit / 4, mark + step / 2, unit * 3 / 2);
    if (static_cast<int>(d) == todayIndex_) marks_[d]->Pen()->SetWidth(std::max(4, h / 120));
  }
  y += mark + unit * 2 + unit / 2;
  const int buttonWidth = std::min(w - 2 * unit, unit * 14);
  const int buttonHeight = unit * 5;
  practise_->Font()->SetSize(Points(unit * 3));
  practise_->SetBounds((w - buttonWidth) / 2, y, buttonWidth, buttonHeight);
  // A calm line under the button, or in its place when no training can start now.
  message_->Font()->SetSize(Points(unit));
  if (practise_->Visible()) {
    message_->SetBounds(unit, y + buttonHeight + unit / 2, w - 2 * unit, unit * 5 / 2);
    y += buttonHeight + unit * 3;
  } else {
    message_->Font()->SetSize(Points(unit * 3 / 2));
    message_->SetBounds(unit, h / 3, w - 2 * unit, buttonHeight);
  }
  const int saveWidth = std::min(w - 2 * unit, unit * 16);
  save_->Font()->SetSize(Points(unit * 4 / 5));
  save_->SetBounds((w - saveWidth) / 2, std::max(y, h - unit * 3), saveWidth, unit * 2);
}
