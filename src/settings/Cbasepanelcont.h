#pragma once
// CBasePanelCont: the general settings form. It builds, in code, the settings groups every
// exercise shares (basic settings, level thresholds, input devices, feedback, error
// information) and the two dialog buttons, checks what the therapist types, and keeps the
// small rules that tie some settings together. An exercise derives its own form from it, adds
// its own group and decides which optional rows exist.
//
// The controls are the settings store: they are owned by the owner passed to the builders (the
// host's application object), live on the panel passed to them, and every pointer here is a
// non-owning reference to one of them (null until built).

#include <cstdint>
#include <string>

#include "ui/Form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
class TShape;
class TUpDown;

class CBasePanelCont : public TForm {
 public:
  CBasePanelCont(TComponent* owner, bool showAudioRow, bool showMinTasksRow, bool switchLevel,
                 bool switchTrainingTime, bool switchReactionTime, bool switchCorrections,
                 bool switchAudioRepeats);
  std::string ClassName() const override { return "CBasePanelCont"; }

  // Builders. `panel` receives the group, `owner` owns the controls, `groupColour` colours the
  // group backgrounds, check boxes, radio buttons and row labels. A negative height or row
  // pitch of the basic group is computed from the number of rows.
  void BuildBasicGroup(TPanel* panel, TComponent* owner, TColor groupColour, int height,
                       int rowPitch);
  void BuildThresholdGroup(TPanel* panel, TComponent* owner, TColor groupColour);
  void BuildDevicesGroup(TPanel* panel, TComponent* owner, TColor groupColour);
  void BuildFeedbackGroup(TPanel* panel, TComponent* owner, TColor groupColour);
  void BuildErrorGroup(TPanel* panel, TComponent* owner, TColor groupColour);
  // Makes `form` a dialog with "&Zastosuj" and "&Anuluj" below `panel`; nothing when either
  // is null.
  void BuildButtons(TPanel* panel, TForm* form);
  // Gives every control inside `container` (at any depth below panels and group boxes) the
  // prefix; nameless controls are numbered first.
  void PrefixControlNames(TWinControl* container, const std::string& prefix);

  // The level row's edit and up-down are usable exactly when CkPoziom is checked.
  void ToggleLevelRow();
  // Threshold rules: the upper threshold stays at least 15 points above the lower one.
  void KeepGapBelowUpper();
  void KeepGapAboveLower();
  // The two modal error messages of a typed value.
  void ShowInvalidValue(const std::string& text);
  void ShowOutOfRange(const std::string& text, int min, int max);

  // The message texts the two dialogs show.
  static std::string InvalidValueText(const std::string& text);
  static std::string OutOfRangeText(const std::string& text, int min, int max);

  // What the typed-value check makes of an edit's text on leaving it.
  enum class TTypedValue { Invalid, OutOfRange, Valid };
  // The typed-value check itself, showing nothing: Valid with `value` the number of `text`
  // (already trimmed) for `edit` (against its bound up-down's range), or the refusal with
  // `message` the text its error dialog shows.
  static TTypedValue JudgeTypedValue(const TEdit& edit, const std::string& text, int& value,
                                     std::string& message);

  // The smallest distance between the two level thresholds, in percentage points: the upper
  // one is at least this far above the lower one.
  static constexpr int kThresholdGap = 15;

  // --- the controls (non-owning) ---------------------------------------------------------
  TPanel* PUstawieniaPodstawowe = nullptr;
  TShape* SUstawieniaPodstawowe[4] = {};
  TCheckBox* CkPoziom = nullptr;
  TLabel* LPoziom = nullptr;
  TEdit* EPoziom = nullptr;
  TUpDown* UDPoziom = nullptr;
  TCheckBox* CkCzasTreningu = nullptr;
  TLabel* LCzasTreningu = nullptr;
  TEdit* ECzasTreningu = nullptr;
  TUpDown* UDCzasTreningu = nullptr;
  TCheckBox* CkCzasReakcji = nullptr;
  TLabel* LCzasReakcji = nullptr;
  TEdit* ECzasReakcji = nullptr;
  TUpDown* UDCzasReakcji = nullptr;
  TCheckBox* CkLiczbaPoprawek = nullptr;
  TLabel* LLiczbaPoprawek = nullptr;
  TEdit* ELiczbaPoprawek = nullptr;
  TUpDown* UDLiczbaPoprawek = nullptr;
  TCheckBox* CkLiczbaPowtPrez = nullptr;
  TLabel* LLiczbaPowtPrez = nullptr;
  TEdit* ELiczbaPowtPrez = nullptr;
  TUpDown* UDLiczbaPowtPrez = nullptr;
  TLabel* LMinLiczbaZadan = nullptr;
  TEdit* EMinLiczbaZadan = nullptr;
  TUpDown* UDMinLiczbaZadan = nullptr;
  TLabel* LInformacja = nullptr;
  TComboBox* CBInfoPanel = nullptr;
  TLabel* LSzybkosc = nullptr;
  TComboBox* CBSzybkosc = nullptr;

  TPanel* PRegulacjaPoziomuTrudnosci = nullptr;
  TShape* SRegulacjaPoziomuTrudnosci = nullptr;
  TLabel* LRegulacjaPoziomuTrudnosci = nullptr;
  TLabel* LPoziomWyzszy = nullptr;
  TLabel* LPoziomNizszy = nullptr;
  TLabel* LPoziomAktualny = nullptr;
  TUpDown* UDPoziomWyzszy = nullptr;
  TUpDown* UDPoziomNizszy = nullptr;
  TEdit* EPoziomWyzszy = nullptr;
  TEdit* EPoziomNizszy = nullptr;
  TEdit* EPoziomAktualny = nullptr;
  TLabel* LProcent[3] = {};

  TPanel* PUrzadzenia = nullptr;
  TShape* SUrzadzenia = nullptr;
  TLabel* LUstawieniaPodstawowe = nullptr;
  TLabel* LUrzadzenia = nullptr;
  TCheckBox* CkKlawiatura = nullptr;
  TCheckBox* CkPanel = nullptr;
  TCheckBox* CkMysz = nullptr;
  TCheckBox* CkEkran = nullptr;

  TPanel* PInformacjaZwrotna = nullptr;
  TShape* SInformacjaZwrotna = nullptr;
  TLabel* LInformacjaZwrotna = nullptr;
  TCheckBox* CkInformacjaWzrokowa = nullptr;
  TCheckBox* CkInformacjaSluchowa = nullptr;
  TCheckBox* CkInformacjaZmianyPoziomu = nullptr;

  TPanel* PInformacjaOBledzie = nullptr;
  TShape* SInformacjaOBledzie = nullptr;
  TLabel* LInformacjaOBledzie = nullptr;
  TRadioButton* RBDetekcja = nullptr;
  TRadioButton* RBAnaliza = nullptr;

  TButton* BZastosuj = nullptr;
  TButton* BAnuluj = nullptr;

  // The trimmed text an edit held when it received the focus (one for all checked edits).
  std::string savedText;

  uint8_t ShowAudioRow = 0;
  uint8_t ShowMinTasksRow = 0;
  uint8_t ShowInfoRow = 0;
  uint8_t SwitchLevel = 0;
  uint8_t SwitchTrainingTime = 0;
  uint8_t SwitchReactionTime = 0;
  uint8_t SwitchCorrections = 0;
  uint8_t SwitchAudioRepeats = 0;

  // The next number for a nameless control.
  int32_t nameCounter = 0;

 protected:
  // Trims the edit's text and writes it back, then checks it against the bound up-down's
  // range; reports an error and restores `restoreText` unless it is valid. `value` receives
  // the number of a valid text.
  TTypedValue CheckTypedValue(TEdit* edit, const std::string& restoreText, int& value);
  // Attaches the focus-in and focus-out handlers of a checked numeric edit; `afterValid` runs
  // with the number when the typed text passed (may be empty).
  void AttachValueCheck(TEdit* edit, const std::function<void(int value)>& afterValid);

  // The shared look of a group: a panel without bevel coloured like `panel`, a `groupColour`
  // background with a thin black frame and an underlined title centred at the top.
  TPanel* MakeGroup(TPanel* panel, TComponent* owner, TColor groupColour, int left, int top,
                    int width, int height, const std::string& title, TShape** background,
                    TLabel** titleLabel);
  TLabel* MakeLabel(TWinControl* parent, TComponent* owner, const std::string& caption, int left,
                    int top);
  TCheckBox* MakeCheckBox(TWinControl* parent, TComponent* owner, const std::string& name,
                          const std::string& caption, int left, int top, int width, TColor colour,
                          bool checked);
  TRadioButton* MakeRadioButton(TWinControl* parent, TComponent* owner, const std::string& name,
                                const std::string& caption, int left, int top, int width,
                                TColor colour, bool checked);
  // A flat clInfoBk edit, 25 pixels wide unless stated.
  TEdit* MakeNumberEdit(TWinControl* parent, TComponent* owner, const std::string& name,
                        const std::string& text, int left, int width = 25);
  // A 17 x 24 up-down with increment 1, bound to `edit`.
  TUpDown* MakeUpDown(TWinControl* parent, TComponent* owner, const std::string& name, int left,
                      int top, int min, int max, int position, TEdit* edit);
  TComboBox* MakeChoice(TWinControl* parent, TComponent* owner, const std::string& name, int left,
                        int top, const char* const* items, int itemIndex);

  // The number an edit shows; the up-down's position when the text is not a 32-bit number.
  static int NumberOf(const TEdit* edit, const TUpDown* upDown);

 private:
  struct TRowSpec;
  void BuildRow(TPanel* group, TComponent* owner, TColor groupColour, const TRowSpec& row, int top);
  void KeepOneDevice(TObject* sender);
  void ShowThresholds(int lower, int upper);
};
