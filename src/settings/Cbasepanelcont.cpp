#include "settings/Cbasepanelcont.h"

#include "settings/PanelLayout.h"

#include <functional>

#include "base/Cp1250.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"
#include "ui/UpDown.h"

namespace {

using panel_layout::CentredTop;
using panel_layout::kUpDownHeight;
using panel_layout::kUpDownWidth;

// Stricter than a plain number parse: a sign, a decimal point or an inner space fails, so "-5",
// "1.5" and "1 2" are refused, and so is the empty string. "007" passes.
bool IsDigitString(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// One row of the basic group: what the table of rows gives for it. The member pointers say
// where the built controls are remembered.
struct CBasePanelCont::TRowSpec {
  const char* caption;
  const char* suffix;  // the row's name without its kind prefix ("Poziom" for CkPoziom, ...)
  bool checked;
  // Read once, when the row is built: nonzero shows the check box, zero the plain label. Changing
  // the flag afterwards does not alter a built row.
  uint8_t CBasePanelCont::*switchFlag;
  // Has to show the same number as `position`, for example "30" and 30 for the training time.
  const char* text;
  // Both limits are inclusive, and `position` has to lie between them.
  int min, max, position;
  // The state of the edit and up-down before the first click. It has to agree with `checked`, as
  // in the reaction time row, where both are false.
  bool enabled;
  bool checkValue;  // the edit checks typed values (else it is read-only)
  const char* hint;
  TCheckBox* CBasePanelCont::*checkBox;
  TLabel* CBasePanelCont::*label;
  TEdit* CBasePanelCont::*edit;
  TUpDown* CBasePanelCont::*upDown;
};

// Creates no controls; the control pointers stay null until a builder runs. The information row
// has no parameter and is switched on here. The bool arguments become 0 or 1, which
// BuildBasicGroup relies on when it adds the row flags up.
CBasePanelCont::CBasePanelCont(TComponent* owner, bool showAudioRow, bool showMinTasksRow,
                               bool switchLevel, bool switchTrainingTime, bool switchReactionTime,
                               bool switchCorrections, bool switchAudioRepeats)
    : TForm(owner),
      ShowAudioRow(showAudioRow),
      ShowMinTasksRow(showMinTasksRow),
      ShowInfoRow(1),
      SwitchLevel(switchLevel),
      SwitchTrainingTime(switchTrainingTime),
      SwitchReactionTime(switchReactionTime),
      SwitchCorrections(switchCorrections),
      SwitchAudioRepeats(switchAudioRepeats) {}

// ---------------------------------------------------------------------------------------------
// Small builders

TLabel* CBasePanelCont::MakeLabel(TWinControl* parent, TComponent* owner,
                                  const std::string& caption, int left, int top) {
  auto* label = new TLabel(owner);
  label->SetParent(parent);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}

// The title and background pointers are handed back through the two out parameters; a caller that
// does not need one passes null.
TPanel* CBasePanelCont::MakeGroup(TPanel* panel, TComponent* owner, TColor groupColour, int left,
                                  int top, int width, int height, const std::string& title,
                                  TShape** background, TLabel** titleLabel) {
  auto* group = new TPanel(owner);
  group->SetParent(panel);
  group->SetBevelOuter(TBevelCut::bvNone);
  group->SetBevelInner(TBevelCut::bvNone);
  group->SetColor(panel->Color());
  group->SetBounds(left, top, width, height);

  auto* shape = new TShape(owner);
  shape->SetParent(group);
  shape->SetBounds(0, 0, width, height);
  shape->Brush()->SetColor(groupColour);
  if (background != nullptr) *background = shape;

  TLabel* label = MakeLabel(group, owner, title, 0, 2);
  label->SetTransparent(true);
  TFontStyles style = label->Font()->Style();
  style.bits |= fsUnderline;
  label->Font()->SetStyle(style);
  // Centred last, because the caption and the underline have to be in place before the width is
  // read. A title 100 pixels wide in a group of 200 starts at 50.
  label->SetLeft((width - label->Width()) / 2);
  if (titleLabel != nullptr) *titleLabel = label;
  return group;
}

TCheckBox* CBasePanelCont::MakeCheckBox(TWinControl* parent, TComponent* owner,
                                        const std::string& name, const std::string& caption,
                                        int left, int top, int width, TColor colour, bool checked) {
  auto* box = new TCheckBox(owner);
  box->SetName(name);
  box->SetParent(parent);
  box->SetCaption(caption);
  box->SetLeft(left);
  box->SetTop(top);
  // A width of 0 or less keeps the width the check box was created with.
  if (width > 0) box->SetWidth(width);
  box->SetColor(colour);
  box->SetChecked(checked);
  return box;
}

TRadioButton* CBasePanelCont::MakeRadioButton(TWinControl* parent, TComponent* owner,
                                              const std::string& name, const std::string& caption,
                                              int left, int top, int width, TColor colour,
                                              bool checked) {
  auto* button = new TRadioButton(owner);
  button->SetName(name);
  button->SetParent(parent);
  button->SetCaption(caption);
  // The button keeps its own height; the caller chooses only the position and width.
  button->SetBounds(left, top, width, button->Height());
  button->SetColor(colour);
  button->SetChecked(checked);
  return button;
}

// Sets no top: callers centre the edit on its row afterwards, once its height can be read.
TEdit* CBasePanelCont::MakeNumberEdit(TWinControl* parent, TComponent* owner,
                                      const std::string& name, const std::string& text, int left,
                                      int width) {
  auto* edit = new TEdit(owner);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetCtl3D(false);
  edit->SetColor(clInfoBk);
  edit->SetText(text);
  edit->SetLeft(left);
  edit->SetWidth(width);
  return edit;
}

TUpDown* CBasePanelCont::MakeUpDown(TWinControl* parent, TComponent* owner, const std::string& name,
                                    int left, int top, int min, int max, int position,
                                    TEdit* edit) {
  auto* upDown = new TUpDown(owner);
  upDown->SetName(name);
  upDown->SetParent(parent);
  upDown->SetBounds(left, top, kUpDownWidth, kUpDownHeight);
  // The range goes in before the position, which is meant to lie inside it.
  upDown->SetMin(min);
  upDown->SetMax(max);
  upDown->SetIncrement(1);
  // Bound first, so that the position is what the edit shows.
  upDown->SetAssociate(edit);
  upDown->SetPosition(position);
  return upDown;
}

// `items` must end with a null pointer, since the loop has no other stop. `itemIndex` counts from
// 0 and is applied after the list is filled, so that the item it refers to exists. The drop-down
// list style allows no free text, so a choice needs no check of typed values.
TComboBox* CBasePanelCont::MakeChoice(TWinControl* parent, TComponent* owner,
                                      const std::string& name, int left, int top,
                                      const char* const* items, int itemIndex) {
  auto* choice = new TComboBox(owner);
  choice->SetName(name);
  choice->SetParent(parent);
  choice->SetCtl3D(true);
  choice->SetStyle(TComboBoxStyle::csDropDownList);
  choice->SetColor(clInfoBk);
  choice->Font()->SetSize(9);
  choice->SetBounds(left, top, 80, 24);
  for (const char* const* item = items; *item != nullptr; ++item)
    choice->Items()->Add(Utf8ToCp1250(*item));
  choice->SetItemIndex(itemIndex);
  return choice;
}

// ---------------------------------------------------------------------------------------------
// Checking typed values

int CBasePanelCont::NumberOf(const TEdit* edit, const TUpDown* upDown) {
  // Does no range check: a text of "150" yields 150 even if the up-down ends at 100. Either
  // pointer may be null; with no readable text and no up-down the result is 0.
  int value = 0;
  if (edit != nullptr && TryStrToInt(Trim(edit->Text()), value)) return value;
  return upDown != nullptr ? upDown->Position() : 0;
}

CBasePanelCont::TTypedValue CBasePanelCont::JudgeTypedValue(const TEdit& edit,
                                                            const std::string& text, int& value,
                                                            std::string& message) {
  if (!IsDigitString(text)) {
    message = InvalidValueText(text);
    return TTypedValue::Invalid;
  }
  const TUpDown* upDown = edit.UpDown();
  const int min = upDown != nullptr ? upDown->Min() : 0;
  const int max = upDown != nullptr ? upDown->Max() : 0;
  // A digit string too long for 32 bits is far outside every range: it is reported as out of
  // range rather than being read.
  if (!TryStrToInt(text, value) || (upDown != nullptr && (value < min || value > max))) {
    message = OutOfRangeText(text, min, max);
    return TTypedValue::OutOfRange;
  }
  return TTypedValue::Valid;
}

CBasePanelCont::TTypedValue CBasePanelCont::CheckTypedValue(TEdit* edit,
                                                            const std::string& restoreText,
                                                            int& value) {
  const std::string text = Trim(edit->Text());
  edit->SetText(text);
  std::string message;
  const TTypedValue verdict = JudgeTypedValue(*edit, text, value, message);
  if (verdict == TTypedValue::Valid) return verdict;
  const TUpDown* upDown = edit->UpDown();
  if (verdict == TTypedValue::Invalid) {
    ShowInvalidValue(text);
  } else {
    ShowOutOfRange(text, upDown != nullptr ? upDown->Min() : 0,
                   upDown != nullptr ? upDown->Max() : 0);
  }
  edit->SetText(restoreText);
  return verdict;
}

// One savedText serves all checked edits because an edit fills it on entry and uses it on exit,
// and one edit has the focus at a time. The handlers capture `this` and the edit, so the form must
// exist for as long as they can fire. They replace handlers set earlier on the edit.
void CBasePanelCont::AttachValueCheck(TEdit* edit,
                                      const std::function<void(int value)>& afterValid) {
  edit->OnEnter = [this, edit](TObject*) { savedText = Trim(edit->Text()); };
  edit->OnExit = [this, edit, afterValid](TObject*) {
    int value = 0;
    if (CheckTypedValue(edit, savedText, value) == TTypedValue::Valid && afterValid)
      afterValid(value);
  };
}

// `text` is inserted as it came from the edit, without conversion.
std::string CBasePanelCont::InvalidValueText(const std::string& text) {
  return "Nieprawidłowa wartość: "_w + text + "." +
         "\nMusi być wprowadzona wartość numeryczna dodatnia."_w;
}

std::string CBasePanelCont::OutOfRangeText(const std::string& text, int min, int max) {
  return "Wartość poza zakresem: "_w + text + "." + "\nDopuszczalny zakres to: " + IntToStr(min) +
         " - " + IntToStr(max) + ".";
}

void CBasePanelCont::ShowInvalidValue(const std::string& text) {
  // The dialog's result is ignored: CheckTypedValue restores the earlier text however the dialog
  // is closed.
  MessageDlg(InvalidValueText(text), TMsgDlgType::mtError, mbCancel);
}

void CBasePanelCont::ShowOutOfRange(const std::string& text, int min, int max) {
  MessageDlg(OutOfRangeText(text, min, max), TMsgDlgType::mtError, mbCancel);
}

// ---------------------------------------------------------------------------------------------
// Basic group

void CBasePanelCont::BuildRow(TPanel* group, TComponent* owner, TColor groupColour,
                              const TRowSpec& row, int top) {
  // The columns fit without overlap in the 200 pixel group: the box runs from 16 to 149, the edit
  // from 153 to 178, and the 17 pixel up-down from 178 to 195.
  constexpr int kW = 200;
  constexpr int kX1 = kW / 12;
  // Both the box and the label are built at the same spot, and this flag decides which one shows.
  // A row without a switch thus still has a box, hidden but holding its checked state.
  const bool switchable = this->*row.switchFlag != 0;
  const std::string caption = Utf8ToCp1250(row.caption);
  const std::string suffix = row.suffix;

  // The suffix gives the controls the names of their members: "Poziom" makes CkPoziom, LPoziom,
  // EPoziom and UDPoziom.
  TCheckBox* box = MakeCheckBox(group, owner, "Ck" + suffix, caption, kX1, top, kW * 4 / 6,
                                groupColour, row.checked);
  box->SetVisible(switchable);
  TLabel* label = MakeLabel(group, owner, caption, kX1, top);
  label->SetName("L" + suffix);
  label->SetColor(groupColour);
  label->SetVisible(!switchable);

  TEdit* edit = MakeNumberEdit(group, owner, "E" + suffix, row.text, kW - 47);
  edit->SetTop(CentredTop(box->Top(), box->Height(), edit->Height()));
  TUpDown* upDown = MakeUpDown(group, owner, "UD" + suffix, kW - 22,
                               CentredTop(box->Top(), box->Height(), kUpDownHeight), row.min,
                               row.max, row.position, edit);
  // Set from the table because the click handler is attached further down, after the box received
  // its checked state, and so has not run for it.
  edit->SetEnabled(row.enabled);
  upDown->SetEnabled(row.enabled);

  const std::string hint = Utf8ToCp1250(row.hint);
  box->SetHint(hint);
  edit->SetHint(hint);
  upDown->SetHint(hint);

  if (row.checkValue) {
    AttachValueCheck(edit, nullptr);
  } else {
    // A read-only edit takes no typing, so it needs no check; the up-down, which keeps to its
    // range, is the way to change its value.
    edit->SetReadOnly(true);
  }
  // The row's switch: the edit and the up-down are usable exactly when the box is checked.
  box->OnClick = [box, edit, upDown](TObject*) {
    edit->SetEnabled(box->Checked());
    upDown->SetEnabled(box->Checked());
  };

  // The row's member pointers are applied to this form, so one function fills a different set of
  // fields for each row.
  this->*row.checkBox = box;
  this->*row.label = label;
  this->*row.edit = edit;
  this->*row.upDown = upDown;
}

void CBasePanelCont::BuildBasicGroup(TPanel* panel, TComponent* owner, TColor groupColour,
                                     int height, int rowPitch) {
  // Five rows exist in every layout: the four of the table below and the tempo row. The three
  // flags add one each.
  const int n = 5 + ShowAudioRow + ShowMinTasksRow + ShowInfoRow;
  // Computed with single-precision constants in extended precision, which the heights of the
  // original layout depend on (7.1f * 25 is just below 177.5).
  if (height < 0) height = static_cast<int>((n + static_cast<long double>(1.1f)) * 25);
  // With six rows the computed height is 177 and the pitch 177 / 7.3, cut to 24. A negative pitch
  // is derived from the height in use, whether that was passed in or computed.
  const int d =
      rowPitch < 0 ? static_cast<int>(height / (n + static_cast<long double>(1.3f))) : rowPitch;
  constexpr int kW = 200;
  constexpr int kX1 = kW / 12;

  auto* group = new TPanel(owner);
  group->SetParent(panel);
  group->SetBevelOuter(TBevelCut::bvNone);
  group->SetBevelInner(TBevelCut::bvNone);
  group->SetColor(panel->Color());
  group->SetBounds(15, 15, kW, height);
  group->SetHint("Ustawienia podstawowe."_w);
  PUstawieniaPodstawowe = group;

  // The background: a framed box, two framed bands at top and bottom, and an unframed
  // rectangle that hides the inner lines of the two bands.
  const TRect parts[4] = {{0, 0, kW, height},
                          {0, 0, kW, 70},
                          {0, height - 70, kW, height},
                          {1, height / 5, 1 + (kW - 2), height / 5 + height * 3 / 4}};
  // The order matters, since the last rectangle has to cover the earlier ones. At height 177 the
  // bands end at 70 and begin at 107, and the cover spans 35 to 167, hiding both inner edges. It
  // runs from 1 to 199 across, which leaves the outer frame visible at the sides.
  for (int i = 0; i < 4; ++i) {
    auto* shape = new TShape(owner);
    shape->SetParent(group);
    shape->SetBoundsRect(parts[i]);
    shape->Brush()->SetColor(groupColour);
    if (i == 3) shape->Pen()->SetColor(groupColour);
    SUstawieniaPodstawowe[i] = shape;
  }

  LUstawieniaPodstawowe = MakeLabel(group, owner, "Ustawienia podstawowe", 0, 2);
  LUstawieniaPodstawowe->SetTransparent(true);
  TFontStyles style = LUstawieniaPodstawowe->Font()->Style();
  style.bits |= fsUnderline;
  LUstawieniaPodstawowe->Font()->SetStyle(style);
  LUstawieniaPodstawowe->SetLeft((kW - LUstawieniaPodstawowe->Width()) / 2);

  const TRowSpec rows[] = {
      {"Poziom trudności", "Poziom", true, &CBasePanelCont::SwitchLevel, "1", 1, 100, 1, true, true,
       "Początkowy poziom trudności.", &CBasePanelCont::CkPoziom, &CBasePanelCont::LPoziom,
       &CBasePanelCont::EPoziom, &CBasePanelCont::UDPoziom},
      {"Czas treningu [min]", "CzasTreningu", true, &CBasePanelCont::SwitchTrainingTime, "30", 5,
       60, 30, true, true, "Ilość czasu przeznaczonego na trening.",
       &CBasePanelCont::CkCzasTreningu, &CBasePanelCont::LCzasTreningu,
       &CBasePanelCont::ECzasTreningu, &CBasePanelCont::UDCzasTreningu},
      {"Czas reakcji [min]", "CzasReakcji", false, &CBasePanelCont::SwitchReactionTime, "3", 1, 5,
       3, false, true, "Maksymalna ilość czasu przeznaczona\nna rozwiązanie pojedyńczego zadania.",
       &CBasePanelCont::CkCzasReakcji, &CBasePanelCont::LCzasReakcji, &CBasePanelCont::ECzasReakcji,
       &CBasePanelCont::UDCzasReakcji},
      {"Liczba poprawień", "LiczbaPoprawek", true, &CBasePanelCont::SwitchCorrections, "2", 1, 3, 2,
       true, true, "Maksymalna liczba dopuszczalnych poprawek\ndla pojedyńczego zadania.",
       &CBasePanelCont::CkLiczbaPoprawek, &CBasePanelCont::LLiczbaPoprawek,
       &CBasePanelCont::ELiczbaPoprawek, &CBasePanelCont::UDLiczbaPoprawek},
  };
  // Slot 0 belongs to the title, so the rows start one pitch down: with a pitch of 24 their tops
  // are 29, 53, 77 and 101.
  for (int k = 0; k < 4; ++k) BuildRow(group, owner, groupColour, rows[k], d * (k + 1) + 5);
  // Replaces the handler BuildRow attached, so it must follow the loop, which also sets CkPoziom.
  // A click and a direct call of ToggleLevelRow now take the same path.
  CkPoziom->OnClick = [this](TObject*) { ToggleLevelRow(); };

  if (ShowAudioRow) {
    const TRowSpec audio = {
        "Dod. prez. słuch.",
        "LiczbaPowtPrez",
        true,
        &CBasePanelCont::SwitchAudioRepeats,
        "2",
        0,
        4,
        2,
        true,
        false,
        "Maksymalna liczba dostępnych\nodtworzeń prezentacji dźwiękowej\ndla pojedyńczego "
        "zadania.",
        &CBasePanelCont::CkLiczbaPowtPrez,
        &CBasePanelCont::LLiczbaPowtPrez,
        &CBasePanelCont::ELiczbaPowtPrez,
        &CBasePanelCont::UDLiczbaPowtPrez};
    BuildRow(group, owner, groupColour, audio, (ShowMinTasksRow ? 6 : 5) * d + 5);
  }

  if (ShowMinTasksRow) {
    const std::string hint =
        "Minimalna liczba wykonanych zadań\npotrzebnych do kwalifikacji poziomu."_w;
    LMinLiczbaZadan = MakeLabel(group, owner, "Min. liczba zadań"_w, kX1, 5 * d + 5);
    // Turned off before the width is set, so that the label keeps its 160 pixels instead of
    // shrinking to its caption.
    LMinLiczbaZadan->SetAutoSize(false);
    LMinLiczbaZadan->SetWidth(kW * 4 / 5);
    LMinLiczbaZadan->SetColor(groupColour);
    LMinLiczbaZadan->SetHint(hint);
    EMinLiczbaZadan = MakeNumberEdit(group, owner, "EMinLiczbaZadan", "1", kW - 47);
    EMinLiczbaZadan->SetTop(
        CentredTop(LMinLiczbaZadan->Top(), LMinLiczbaZadan->Height(), EMinLiczbaZadan->Height()));
    EMinLiczbaZadan->SetHint(hint);
    UDMinLiczbaZadan =
        MakeUpDown(group, owner, "UDMinLiczbaZadan", kW - 22,
                   CentredTop(LMinLiczbaZadan->Top(), LMinLiczbaZadan->Height(), kUpDownHeight), 1,
                   100, 1, EMinLiczbaZadan);
    UDMinLiczbaZadan->SetHint(hint);
    // This row has no check box, so its edit stays enabled, and its typed values are checked
    // against 1 to 100.
    AttachValueCheck(EMinLiczbaZadan, nullptr);
  }

  static const char* const kInfoItems[] = {"brak", "poziom", "wszystko", nullptr};
  static const char* const kTempoItems[] = {"wolne", "normalne", "szybkie", nullptr};
  if (ShowInfoRow) {
    const std::string hint = "Informacja wyswietlana na pasku\nkontrolnym cwiczenia."_w;
    LInformacja = MakeLabel(group, owner, "Informacja", kX1, (ShowAudioRow ? 6 : 5) * d + 6);
    LInformacja->SetAutoSize(false);
    LInformacja->SetWidth(kW * 4 / 5);
    LInformacja->SetColor(groupColour);
    LInformacja->SetHint(hint);
    // Created at top 0 and moved straight after, because centring needs the height of the finished
    // box. Index 1 preselects "poziom".
    CBInfoPanel =
        MakeChoice(group, owner, "CBInfoPanel", LInformacja->Left() + 100, 0, kInfoItems, 1);
    CBInfoPanel->SetTop(
        CentredTop(LInformacja->Top(), LInformacja->Height(), CBInfoPanel->Height()));
    CBInfoPanel->SetHint(hint);
  }

  const std::string tempoHint = "Opóźnienia pomiędzy zdarzeniami podczas zadania."_w;
  LSzybkosc = MakeLabel(group, owner, "Tempo zadania", kX1, (ShowAudioRow ? 7 : 6) * d + 6);
  LSzybkosc->SetName("LSzybkosc");
  LSzybkosc->SetColor(groupColour);
  LSzybkosc->SetHint(tempoHint);
  // Shares its left edge, 116, with the information choice; 80 pixels wide, it ends at 196, inside
  // the group. Index 1 preselects "normalne".
  CBSzybkosc = MakeChoice(group, owner, "CBSzybkosc", kX1 + 100, (ShowAudioRow ? 7 : 6) * d + 4,
                          kTempoItems, 1);
  CBSzybkosc->SetHint(tempoHint);
}

void CBasePanelCont::ToggleLevelRow() {
  // May be called before the basic group is built, in which case it does nothing.
  if (CkPoziom == nullptr) return;
  const bool on = CkPoziom->Checked();
  if (EPoziom != nullptr) EPoziom->SetEnabled(on);
  if (UDPoziom != nullptr) UDPoziom->SetEnabled(on);
}
