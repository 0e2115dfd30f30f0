// The common settings panel, second half: the threshold, devices, feedback and error groups
// with their rules, the dialog buttons and the naming of the panel's controls.

#include "settings/Cbasepanelcont.h"

#include "base/Cp1250.h"
#include "settings/PanelLayout.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Threshold group

void CBasePanelCont::BuildThresholdGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
  constexpr int kW = 185;
  constexpr int kH = 120;
  PRegulacjaPoziomuTrudnosci = MakeGroup(panel, owner, groupColour, 225, panel->Height() - kH - 15,
                                         kW, kH, "Progi poziomu trudności"_w,
                                         &SRegulacjaPoziomuTrudnosci, &LRegulacjaPoziomuTrudnosci);
  PRegulacjaPoziomuTrudnosci->SetName("PRegulacjaPoziomuTrudnosci");
  PRegulacjaPoziomuTrudnosci->SetHint("Progi poziomu trudności"_w);

  constexpr int kB = kH - kH / 5;
  TLabel** rowLabels[3] = {&LPoziomWyzszy, &LPoziomNizszy, &LPoziomAktualny};
  const char* captions[3] = {"wyższy", "niższy", "aktualny"};
  for (int k = 1; k <= 3; ++k) {
    // Three rows share the space below the group title: kB is 96, so the tops come out as 76 * k /
    // 3 + 10, which is 35, 60 and 86. The percent sign of each row takes the same top.
    const int top = (kB - kH / 6) * k / 3 + kH / 12;
    TLabel* label =
        MakeLabel(PRegulacjaPoziomuTrudnosci, owner, Utf8ToCp1250(captions[k - 1]), kW / 5, top);
    label->SetTransparent(true);
    *rowLabels[k - 1] = label;
    LProcent[k - 1] = MakeLabel(PRegulacjaPoziomuTrudnosci, owner, "%", kW * 4 / 5 + 10, top);
    LProcent[k - 1]->SetTransparent(true);
  }

  EPoziomWyzszy =
      MakeNumberEdit(PRegulacjaPoziomuTrudnosci, owner, "EPoziomWyzszy", "80", kW * 3 / 5);
  EPoziomWyzszy->SetTop(
      CentredTop(LPoziomWyzszy->Top(), LPoziomWyzszy->Height(), EPoziomWyzszy->Height()));
  EPoziomNizszy =
      MakeNumberEdit(PRegulacjaPoziomuTrudnosci, owner, "EPoziomNizszy", "60", kW * 3 / 5);
  EPoziomNizszy->SetTop(
      CentredTop(LPoziomNizszy->Top(), LPoziomNizszy->Height(), EPoziomNizszy->Height()));
  // The two ranges, 15 to 100 and 0 to 85, are shifted against each other by kThresholdGap. An
  // upper threshold at its minimum of 15 still leaves room for a lower one of 0, and a lower one
  // at 85 still fits under 100.
  UDPoziomWyzszy =
      MakeUpDown(PRegulacjaPoziomuTrudnosci, owner, "UDPoziomWyzszy", kW * 3 / 5 + 25,
                 CentredTop(LPoziomWyzszy->Top(), LPoziomWyzszy->Height(), kUpDownHeight), 15, 100,
                 80, EPoziomWyzszy);
  UDPoziomNizszy =
      MakeUpDown(PRegulacjaPoziomuTrudnosci, owner, "UDPoziomNizszy", kW * 3 / 5 + 25,
                 CentredTop(LPoziomNizszy->Top(), LPoziomNizszy->Height(), kUpDownHeight), 0, 85,
                 60, EPoziomNizszy);

  EPoziomAktualny =
      MakeNumberEdit(PRegulacjaPoziomuTrudnosci, owner, "EPoziomAktualny",
                     EPoziomNizszy->Text() + "-" + EPoziomWyzszy->Text(), kW * 3 / 5, 42);
  EPoziomAktualny->SetTop(
      CentredTop(LPoziomAktualny->Top(), LPoziomAktualny->Height(), EPoziomAktualny->Height()));
  EPoziomAktualny->SetReadOnly(true);

  // A typed upper threshold pushes the lower one down, a typed lower one pushes the upper up.
  AttachValueCheck(EPoziomWyzszy, [this](int v) {
    // The partner has to move before KeepGapAboveLower runs, because that method holds the lower
    // value fixed and raises the upper. With 60 stored below, typing 70 first rewrites the lower
    // edit to 55, and the typed 70 survives. Without this step the 70 would be raised to 75.
    if (v < NumberOf(EPoziomNizszy, UDPoziomNizszy) + kThresholdGap)
      EPoziomNizszy->SetText(IntToStr(v - kThresholdGap));
    KeepGapAboveLower();
  });
  AttachValueCheck(EPoziomNizszy, [this](int v) {
    // Mirror case: typing 70 as the lower threshold while the upper is 80 first lifts the upper to
    // 85. KeepGapBelowUpper would otherwise pull the typed value back to 65.
    if (v > NumberOf(EPoziomWyzszy, UDPoziomWyzszy) - kThresholdGap)
      EPoziomWyzszy->SetText(IntToStr(v + kThresholdGap));
    KeepGapBelowUpper();
  });
  // For the arrows the clicked value is the one held fixed and the other gives way, so the upper
  // arrows call the method that lowers the lower threshold, and the lower arrows the one that
  // raises the upper.
  UDPoziomWyzszy->OnClick = [this](TObject*, TUDBtnType) { KeepGapBelowUpper(); };
  UDPoziomNizszy->OnClick = [this](TObject*, TUDBtnType) { KeepGapAboveLower(); };

  const std::string upperHint =
      "Procent poprawnych odpowiedzi koniecznych\ndo klasyfikacji na poziom wyższy."_w;
  const std::string lowerHint =
      "Procent poprawnych odpowiedzi, poniżej którego\nnastępuje klasyfikacja na poziom niższy."_w;
  LPoziomWyzszy->SetHint(upperHint);
  UDPoziomWyzszy->SetHint(upperHint);
  EPoziomWyzszy->SetHint(upperHint);
  LPoziomNizszy->SetHint(lowerHint);
  UDPoziomNizszy->SetHint(lowerHint);
  EPoziomNizszy->SetHint(lowerHint);
}

// Writes both edits and derives the middle band from them, with both thresholds themselves left
// out: 60 and 80 give "61-79". Both gap methods end here, so the read-only band follows each
// correction.
void CBasePanelCont::ShowThresholds(int lower, int upper) {
  EPoziomNizszy->SetText(IntToStr(lower));
  EPoziomWyzszy->SetText(IntToStr(upper));
  EPoziomAktualny->SetText(IntToStr(lower + 1) + "-" + IntToStr(upper - 1));
}

// Takes the upper threshold as given and lowers the other if needed. Upper 70 with lower 60 gives
// 55; a pair that is already far enough apart is written back unchanged.
void CBasePanelCont::KeepGapBelowUpper() {
  if (EPoziomNizszy == nullptr || EPoziomWyzszy == nullptr) return;
  int lower = NumberOf(EPoziomNizszy, UDPoziomNizszy);
  const int upper = NumberOf(EPoziomWyzszy, UDPoziomWyzszy);
  if (lower >= upper - kThresholdGap) lower = upper - kThresholdGap;
  ShowThresholds(lower, upper);
}

// Takes the lower threshold as given and raises the other if needed. Lower 70 with upper 80 gives
// 85, and the highest lower value of 85 gives exactly 100.
void CBasePanelCont::KeepGapAboveLower() {
  if (EPoziomNizszy == nullptr || EPoziomWyzszy == nullptr) return;
  const int lower = NumberOf(EPoziomNizszy, UDPoziomNizszy);
  int upper = NumberOf(EPoziomWyzszy, UDPoziomWyzszy);
  if (lower + kThresholdGap >= upper) upper = lower + kThresholdGap;
  ShowThresholds(lower, upper);
}

// ---------------------------------------------------------------------------------------------
// Devices, feedback and error groups

void CBasePanelCont::BuildDevicesGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
  constexpr int kW = 175;
  constexpr int kH = 120;
  // The top is counted from the panel's bottom edge, so the panel must have its final height
  // before the group is built. At a height of 312 the group starts at 312 - 120 - 15 = 177.
  PUrzadzenia = MakeGroup(panel, owner, groupColour, 420, panel->Height() - kH - 15, kW, kH,
                          "Urządzenia peryferyjne"_w, &SUrzadzenia, &LUrzadzenia);
  CkKlawiatura = MakeCheckBox(PUrzadzenia, owner, "CkKlawiatura", "klawiatura", kW / 5, kH * 3 / 12,
                              0, groupColour, true);
  CkPanel = MakeCheckBox(PUrzadzenia, owner, "CkPanel", "panel", kW / 5, kH * 5 / 12, 0,
                         groupColour, false);
  CkMysz =
      MakeCheckBox(PUrzadzenia, owner, "CkMysz", "mysz", kW / 5, kH * 7 / 12, 0, groupColour, true);
  CkEkran = MakeCheckBox(PUrzadzenia, owner, "CkEkran", "ekran dotykowy", kW / 5, kH * 9 / 12, 110,
                         groupColour, false);
  // One handler serves all four boxes and tells them apart by the sender. Keyboard and mouse start
  // checked, so the rule of at least one device holds before the first click.
  for (TCheckBox* box : {CkKlawiatura, CkPanel, CkMysz, CkEkran})
    box->OnClick = [this](TObject* sender) { KeepOneDevice(sender); };
}

// Runs after the clicked box has changed its state. If that click cleared the last device, the
// same box is checked again, so the user cannot leave the group empty. A sender that is none of
// the four falls back to the keyboard.
void CBasePanelCont::KeepOneDevice(TObject* sender) {
  if (CkEkran->Checked() || CkKlawiatura->Checked() || CkMysz->Checked() || CkPanel->Checked())
    return;
  TCheckBox* again = CkKlawiatura;
  for (TCheckBox* box : {CkEkran, CkKlawiatura, CkMysz, CkPanel})
    if (sender == box) again = box;
  // Should this set off the click handler again, the nested call returns at its first test, since
  // one box is now checked.
  again->SetChecked(true);
}

void CBasePanelCont::BuildFeedbackGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
  constexpr int kW = 175;
  constexpr int kH = 86;
  PInformacjaZwrotna =
      MakeGroup(panel, owner, groupColour, 420, 15, kW, kH, "Inf. zwrotna o wykonaniu",
                &SInformacjaZwrotna, &LInformacjaZwrotna);
  CkInformacjaWzrokowa = MakeCheckBox(PInformacjaZwrotna, owner, "CkInformacjaWzrokowa", "wzrokowa",
                                      kW / 8, kH * 6 / 20, kW * 4 / 5, groupColour, true);
  CkInformacjaSluchowa =
      MakeCheckBox(PInformacjaZwrotna, owner, "CkInformacjaSluchowa", "słuchowa"_w, kW / 8,
                   kH * 10 / 20, kW * 4 / 5, groupColour, false);
  CkInformacjaZmianyPoziomu =
      MakeCheckBox(PInformacjaZwrotna, owner, "CkInformacjaZmianyPoziomu", "zmiana poziomu", kW / 8,
                   kH * 14 / 20, kW * 4 / 5, groupColour, false);
}

void CBasePanelCont::BuildErrorGroup(TPanel* panel, TComponent* owner, TColor groupColour) {
  constexpr int kW = 175;
  constexpr int kH = 62;
  // The three groups of this column are stacked with gaps of 7: feedback ends at 15 + 86 = 101,
  // this one runs from 108 to 170, and devices start at 177 on a panel 312 high. Changing one
  // height means moving its neighbours.
  PInformacjaOBledzie =
      MakeGroup(panel, owner, groupColour, 420, 108, kW, kH, "Informacja o błędzie"_w,
                &SInformacjaOBledzie, &LInformacjaOBledzie);
  RBDetekcja = MakeRadioButton(PInformacjaOBledzie, owner, "RBDetekcja", "detekcja", kW / 8,
                               kH * 7 / 20, 140, groupColour, true);
  RBAnaliza = MakeRadioButton(PInformacjaOBledzie, owner, "RBAnaliza", "analiza", kW / 8,
                              kH * 13 / 20, 140, groupColour, false);
}

// ---------------------------------------------------------------------------------------------
// Dialog buttons and names

void CBasePanelCont::BuildButtons(TPanel* panel, TForm* form) {
  if (panel == nullptr || form == nullptr) return;
  // Automatic sizing stays off while the buttons are replaced and placed, and is switched on again
  // at the end, when the form can fit itself to the finished layout.
  form->SetAutoSize(false);
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->SetPosition(TPosition::poScreenCenter);
  form->SetBorderWidth(8);
  form->SetColor(clBtnFace);

  // Buttons from an earlier call are freed first, so building again replaces them instead of
  // adding a second pair.
  FreeAndNil(BZastosuj);
  FreeAndNil(BAnuluj);

  const int top = panel->Top() + panel->Height() + 8;
  auto makeButton = [form, top](const std::string& caption, int left, TModalResult result) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(caption);
    button->SetBounds(left, top, 80, button->Height());
    button->SetModalResult(result);
    button->Font()->SetName("MS Sans Serif");
    button->Font()->SetSize(8);
    button->SetVisible(true);
    return button;
  };
  // Right-aligned with the panel: at left 0 and width 608 this button starts at 528. The cancel
  // button is placed from it, at 440, so it has to be created second.
  BZastosuj = makeButton("&Zastosuj", panel->Left() + panel->Width() - 80, mrOk);
  BZastosuj->SetDefault(true);
  BAnuluj = makeButton("&Anuluj", BZastosuj->Left() - 80 - 8, mrCancel);
  BAnuluj->SetCancel(true);

  form->SetAutoSize(true);
  panel->SetBevelInner(TBevelCut::bvLowered);
  panel->SetBevelOuter(TBevelCut::bvNone);
}

// Must run only once per container: a second pass would put the prefix in front of names that
// already have it, and lookups by prefix and name would no longer match. The container itself
// keeps its name.
void CBasePanelCont::PrefixControlNames(TWinControl* container, const std::string& prefix) {
  if (container == nullptr) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* child = container->Controls(i);
    std::string name = child->Name();
    // Nameless controls get a running number. The counter is a member, so nested calls continue it
    // and do not hand out the same number twice.
    if (name.empty()) name = IntToStr(nameCounter++);
    child->SetName(prefix + name);
    const std::string kind = child->ClassName();
    if (kind == "TGroupBox" || kind == "TPanel")
      PrefixControlNames(dynamic_cast<TWinControl*>(child), prefix);
  }
}
