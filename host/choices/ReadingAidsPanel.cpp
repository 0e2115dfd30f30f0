#include "choices/ReadingAidsPanel.h"

#include <algorithm>
#include <array>

#include "base/Cp1250.h"
#include "choices/TouchLayout.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Label.h"
#include "ui/SysUtils.h"

namespace {

// The rates the two buttons step through.
constexpr std::array kRates = {80, 100, 120, 135, 150, 165, 180, 200, 225, 250, 300, 350, 400, 450};

}  // namespace

int SteppedSpeechRate(int rate, int direction) {
  if (direction > 0) {
    for (const int r : kRates)
      if (r > rate) return r;
    return kChoiceSpeechRateMax;
  }
  for (auto it = kRates.rbegin(); it != kRates.rend(); ++it)
    if (*it < rate) return *it;
  return kChoiceSpeechRateMin;
}

std::string SpeechReasonText(const std::string& reason) {
  const struct {
    const char* begins;
    const char* says;
  } kReasons[] = {
      {"no speech library", "Brak biblioteki mowy espeak-ng."},
      {"no speech data", "Brak danych mowy espeak-ng."},
      {"no Polish voice", "Brak polskiego głosu espeak-ng."},
  };
  for (const auto& r : kReasons)
    if (reason.rfind(r.begins, 0) == 0) return Utf8ToCp1250(r.says);
  return "Syntezator mowy nie działa."_w;
}

TReadingAidsPanel::TReadingAidsPanel(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  readAloudBox_ = new TCheckBox(this);
  readAloudBox_->SetName("CkCzytanieNaGlos");
  readAloudBox_->SetCaption("Czytanie na głos"_w);
  readAloudBox_->SetParent(this);
  listenButton_ = new TButton(this);
  listenButton_->SetName("BPosluchaj");
  listenButton_->SetCaption("Posłuchaj"_w);
  listenButton_->OnClick = [this](TObject*) {
    if (OnListen) OnListen(rate_);
  };
  listenButton_->SetParent(this);
  slowerButton_ = new TButton(this);
  slowerButton_->SetName("BWolniej");
  slowerButton_->SetCaption("Wolniej"_w);
  slowerButton_->OnClick = [this](TObject*) { Step(-1); };
  slowerButton_->SetParent(this);
  rateLabel_ = new TLabel(this);
  rateLabel_->SetName("LTempo");
  rateLabel_->SetAutoSize(false);
  rateLabel_->SetAlignment(TAlignment::taCenter);
  rateLabel_->SetLayout(TTextLayout::tlCenter);
  rateLabel_->SetParent(this);
  fasterButton_ = new TButton(this);
  fasterButton_->SetName("BSzybciej");
  fasterButton_->SetCaption("Szybciej"_w);
  fasterButton_->OnClick = [this](TObject*) { Step(1); };
  fasterButton_->SetParent(this);
  reasonLabel_ = new TLabel(this);
  reasonLabel_->SetName("LMowaNiedostepna");
  reasonLabel_->SetAutoSize(false);
  reasonLabel_->SetWordWrap(true);
  reasonLabel_->SetLayout(TTextLayout::tlCenter);
  reasonLabel_->SetVisible(false);
  reasonLabel_->SetParent(this);
  largeTextBox_ = new TCheckBox(this);
  largeTextBox_->SetName("CkDuzyTekst");
  largeTextBox_->SetCaption("Duży tekst"_w);
  largeTextBox_->SetParent(this);
  highContrastBox_ = new TCheckBox(this);
  highContrastBox_->SetName("CkWysokiKontrast");
  highContrastBox_->SetCaption("Wysoki kontrast"_w);
  highContrastBox_->SetParent(this);
  ShowRate();
  LayOut();
}

ReadingAids TReadingAidsPanel::Aids() const {
  ReadingAids aids;
  aids.readAloud = readAloudBox_->Checked();
  aids.speechRate = rate_;
  aids.largeText = largeTextBox_->Checked();
  aids.highContrast = highContrastBox_->Checked();
  return aids;
}

void TReadingAidsPanel::SetAids(const ReadingAids& aids) {
  readAloudBox_->SetChecked(aids.readAloud);
  rate_ = std::clamp(aids.speechRate, kChoiceSpeechRateMin, kChoiceSpeechRateMax);
  largeTextBox_->SetChecked(aids.largeText);
  highContrastBox_->SetChecked(aids.highContrast);
  ShowRate();
  UpdateEnabled();
}

void TReadingAidsPanel::SetSpeechUnavailable(const std::string& reason) {
  if (speechReason_ == reason) return;
  speechReason_ = reason;
  reasonLabel_->SetCaption(reason);
  UpdateEnabled();
  LayOut();
}

void TReadingAidsPanel::SetAidsUnavailable(const std::string& reason) {
  aidsAvailable_ = false;
  speechReason_ = reason;
  reasonLabel_->SetCaption(reason);
  UpdateEnabled();
  LayOut();
}

void TReadingAidsPanel::Step(int direction) {
  const int rate = SteppedSpeechRate(rate_, direction);
  if (rate == rate_) return;
  rate_ = rate;
  ShowRate();
  UpdateEnabled();
}

void TReadingAidsPanel::ShowRate() { rateLabel_->SetCaption(IntToStr(rate_) + " słów/min"_w); }

void TReadingAidsPanel::UpdateEnabled() {
  // The choice stays what the therapist made it where the machine cannot speak: greyed, it
  // still goes with the patient to a workstation that can.
  const bool speech = aidsAvailable_ && speechReason_.empty();
  readAloudBox_->SetEnabled(speech);
  listenButton_->SetEnabled(speech);
  slowerButton_->SetEnabled(speech && rate_ > kChoiceSpeechRateMin);
  fasterButton_->SetEnabled(speech && rate_ < kChoiceSpeechRateMax);
  rateLabel_->SetEnabled(speech);
  largeTextBox_->SetEnabled(aidsAvailable_);
  highContrastBox_->SetEnabled(aidsAvailable_);
  reasonLabel_->SetVisible(!speechReason_.empty());
}

bool TReadingAidsPanel::RateFits(int width) const {
  // The widest rate the label may show.
  const int label = touch::TextWidth(*rateLabel_, "450 słów/min"_w) + 8;
  return touch::ButtonWidth(*slowerButton_) + touch::ButtonWidth(*fasterButton_) + label +
             2 * touch::kGap <=
         width;
}

void TReadingAidsPanel::Resize() {
  TPanel::Resize();
  LayOut();
}

// The rows: "Czytanie na głos" and "Posłuchaj"; the rate; the reason, when there is one; the
// two screen choices. Two controls that do not fit side by side at the width go one under the
// other.
int TReadingAidsPanel::HeightFor(int width) const {
  using touch::kGap;
  using touch::kTargetHeight;
  int h = 0;
  const auto row = [&](int lines) {
    const int top = h;
    h += lines * (kTargetHeight + kGap);
    return top;
  };
  const bool readAloudFits =
      touch::ToggleWidth(*readAloudBox_) + kGap + touch::ButtonWidth(*listenButton_) <= width;
  const bool screenFits =
      touch::ToggleWidth(*largeTextBox_) + kGap + touch::ToggleWidth(*highContrastBox_) <= width;
  row(readAloudFits ? 1 : 2);
  row(RateFits(width) ? 1 : 2);
  if (!speechReason_.empty()) row(1);
  row(screenFits ? 1 : 2);
  return std::max(0, h - kGap);
}

void TReadingAidsPanel::LayOut() {
  if (highContrastBox_ == nullptr) return;  // still being built
  using touch::kGap;
  using touch::kTargetHeight;
  const int w = Width();
  const int half = (w - kGap) / 2;
  int y = 0;
  const auto pair = [&](TControl* first, int firstWidth, TControl* second, int secondWidth) {
    // Side by side in two equal columns when both fit, else one under the other.
    if (firstWidth <= half && secondWidth <= half) {
      first->SetBounds(0, y, half, kTargetHeight);
      second->SetBounds(half + kGap, y, w - half - kGap, kTargetHeight);
    } else if (firstWidth + kGap + secondWidth <= w) {
      first->SetBounds(0, y, firstWidth, kTargetHeight);
      second->SetBounds(firstWidth + kGap, y, w - firstWidth - kGap, kTargetHeight);
    } else {
      first->SetBounds(0, y, w, kTargetHeight);
      y += kTargetHeight + kGap;
      second->SetBounds(0, y, w, kTargetHeight);
    }
    y += kTargetHeight + kGap;
  };
  // The listen button keeps its caption's width; the box takes the rest of the row.
  const int listen = touch::ButtonWidth(*listenButton_);
  if (touch::ToggleWidth(*readAloudBox_) + kGap + listen <= w) {
    readAloudBox_->SetBounds(0, y, w - listen - kGap, kTargetHeight);
    listenButton_->SetBounds(w - listen, y, listen, kTargetHeight);
    y += kTargetHeight + kGap;
  } else {
    pair(readAloudBox_, w, listenButton_, w);
  }
  // The rate between its two buttons.
  const int slower = touch::ButtonWidth(*slowerButton_);
  const int faster = touch::ButtonWidth(*fasterButton_);
  slowerButton_->SetBounds(0, y, slower, kTargetHeight);
  fasterButton_->SetBounds(std::max(slower + kGap, w - faster), y, faster, kTargetHeight);
  if (RateFits(w)) {
    rateLabel_->SetBounds(slower + kGap, y, w - slower - faster - 2 * kGap, kTargetHeight);
  } else {
    // Too narrow for the rate between its buttons: it goes under them.
    y += kTargetHeight + kGap;
    rateLabel_->SetBounds(0, y, w, kTargetHeight);
  }
  y += kTargetHeight + kGap;
  if (!speechReason_.empty()) {
    reasonLabel_->SetBounds(0, y, w, kTargetHeight);
    y += kTargetHeight + kGap;
  }
  pair(largeTextBox_, touch::ToggleWidth(*largeTextBox_), highContrastBox_,
       touch::ToggleWidth(*highContrastBox_));
}
