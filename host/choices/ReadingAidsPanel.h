#pragma once
// The patient's read-aloud and clearer screen in the workstation's window, beside "Powtórki":
// "Czytanie na głos" with its rate and "Posłuchaj", which lets the therapist hear the voice at
// that rate before a training, then "Duży tekst" and "Wysoki kontrast". The session puts the
// entered patient's choices in and reads them when a training starts. Where the machine cannot
// speak, "Czytanie na głos", its rate and "Posłuchaj" are greyed and a short line says why; the
// other two choices stay as they are.

#include <functional>
#include <string>

#include "choices/ReadingAids.h"
#include "ui/Panel.h"

class TButton;
class TCheckBox;
class TLabel;

class TReadingAidsPanel : public TPanel {
 public:
  explicit TReadingAidsPanel(TComponent* owner);
  std::string ClassName() const override { return "TReadingAidsPanel"; }

  ReadingAids Aids() const;
  void SetAids(const ReadingAids& aids);

  // Why the machine cannot speak (Windows-1250, in Polish); empty when it can.
  void SetSpeechUnavailable(const std::string& reason);
  bool SpeechAvailable() const { return speechReason_.empty(); }
  // None of the choices can be handed to the module (one without them): all three greyed and
  // the reason shown.
  void SetAidsUnavailable(const std::string& reason);

  // The height the panel's rows take at `width`.
  int HeightFor(int width) const;
  // Lays the rows out again for the fonts the controls have now (the window's text size).
  void Arrange() { LayOut(); }

  // "Posłuchaj": called with the rate chosen.
  std::function<void(int wordsPerMinute)> OnListen;

  TCheckBox* ReadAloudBox() const { return readAloudBox_; }
  TButton* ListenButton() const { return listenButton_; }
  TButton* SlowerButton() const { return slowerButton_; }
  TButton* FasterButton() const { return fasterButton_; }
  TLabel* RateLabel() const { return rateLabel_; }
  TLabel* ReasonLabel() const { return reasonLabel_; }
  TCheckBox* LargeTextBox() const { return largeTextBox_; }
  TCheckBox* HighContrastBox() const { return highContrastBox_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  // Whether the rate fits between its two buttons at `width`.
  bool RateFits(int width) const;
  void Step(int direction);
  void ShowRate();
  void UpdateEnabled();

  int rate_ = kChoiceSpeechRatePreferred;
  std::string speechReason_;  // empty: the machine can speak
  bool aidsAvailable_ = true;
  TCheckBox* readAloudBox_ = nullptr;
  TButton* listenButton_ = nullptr;
  TButton* slowerButton_ = nullptr;
  TLabel* rateLabel_ = nullptr;
  TButton* fasterButton_ = nullptr;
  TLabel* reasonLabel_ = nullptr;
  TCheckBox* largeTextBox_ = nullptr;
  TCheckBox* highContrastBox_ = nullptr;
};

// The rate one step slower (direction -1) or faster (+1) than `rate`: finer near the 150 words
// a minute patients prefer, within 80 to 450.
int SteppedSpeechRate(int rate, int direction);

// The Polish line for why speech is unavailable, from the speech service's English reason.
std::string SpeechReasonText(const std::string& reason);
