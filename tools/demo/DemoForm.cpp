/*
 * Builds a dialog of sample widgets and reports clicks and changes in a label at its bottom. The
 * constructor does nearly all the work: it creates the controls through Add, gives them their
 * starting state, and only then attaches the event handlers. Those handlers read the current state
 * of their control and pass a text to ShowStatus, which writes it to Status. Positions are fixed
 * pixels for a client area of 600 x 400, so moving or enlarging one control means checking its
 * neighbours.
 */
#include "DemoForm.h"

#include "base/Cp1250.h"
#include "ui/SysUtils.h"

template <class T>
T* TDemoForm::Add(TWinControl* parent, int left, int top, int width, int height) {
  // The form owns the control whatever its parent is; the parent only decides where it is shown
  // and what its bounds are relative to.
  T* control = new T(this);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

TDemoForm::TDemoForm(TComponent* owner) : TForm(owner) {
  SetCaption("Kontrolki: pokaz"_w);
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetPosition(TPosition::poScreenCenter);
  SetColor(clBtnFace);
  Font()->SetName("Arial");
  Font()->SetSize(10);
  // Sets the area inside the border, which the layout relies on: Header and the Cancel button both
  // end at 592, leaving a margin of 8.
  SetClientWidth(600);
  SetClientHeight(400);

  Header = Add<TPanel>(this, 8, 8, 584, 40);
  Header->SetBevelOuter(TBevelCut::bvRaised);
  Header->SetBevelInner(TBevelCut::bvLowered);
  Header->SetBevelWidth(2);
  Header->SetColor(RgbHex(0x85AAD3));
  Header->SetCaption("Zażółć gęślą jaźń"_w);
  Header->Font()->SetSize(14);
  Header->Font()->SetStyle({fsBold});

  // A size of 0 x 0 is enough here, since the label sizes itself to its caption.
  Title = Add<TLabel>(this, 16, 60, 0, 0);
  Title->SetCaption("&Poziom trudności"_w);
  Level = Add<TEdit>(this, 150, 58, 40, 0);
  Level->SetCtl3D(false);
  Level->SetColor(clInfoBk);
  Level->SetText("3");
  // Starts at 190, where the edit ends (150 + 40), so the two look like one control.
  LevelUpDown = Add<TUpDown>(this, 190, 58, 17, 24);
  LevelUpDown->SetMin(1);
  LevelUpDown->SetMax(10);
  // Matches the "3" already in Level, so both agree when they are associated.
  LevelUpDown->SetPosition(3);
  LevelUpDown->SetAssociate(Level);
  Name = Add<TEdit>(this, 220, 58, 150, 0);
  Name->SetText("Łódź, źdźbło"_w);

  Sound = Add<TCheckBox>(this, 16, 92, 170, 17);
  Sound->SetCaption("słuchowa informacja"_w);
  Sound->SetChecked(true);
  Disabled = Add<TCheckBox>(this, 16, 114, 170, 17);
  Disabled->SetCaption("wyłączona opcja"_w);
  Disabled->SetEnabled(false);

  Group = Add<TGroupBox>(this, 220, 90, 150, 70);
  Group->SetCaption("Informacja o błędzie"_w);
  // Bounds count from the group box, not the form: (12, 22) in a box at (220, 90) is (232, 112) on
  // the form.
  Detection = Add<TRadioButton>(Group, 12, 22, 120, 17);
  Detection->SetCaption("detekcja");
  Detection->SetChecked(true);
  Analysis = Add<TRadioButton>(Group, 12, 44, 120, 17);
  Analysis->SetCaption("analiza");

  auto* tempoLabel = Add<TLabel>(this, 16, 142, 0, 0);
  tempoLabel->SetCaption("Tempo zadania");
  Tempo = Add<TComboBox>(this, 120, 140, 90, 24);
  Tempo->SetStyle(TComboBoxStyle::csDropDownList);
  Tempo->SetColor(clInfoBk);
  for (const char* item : {"wolne", "normalne", "szybkie"}) Tempo->Items()->Add(item);
  // Selects "normalne"; the index refers to the items, so they have to be added first.
  Tempo->SetItemIndex(1);

  Frame = Add<TShape>(this, 390, 60, 90, 50);
  Frame->Brush()->SetColor(RgbHex(0xFEFDF1));
  Frame->Pen()->SetColor(clGreen);
  Frame->Pen()->SetWidth(4);
  Ellipse = Add<TShape>(this, 495, 60, 90, 50);
  Ellipse->SetShape(TShapeType::stEllipse);
  Ellipse->Brush()->SetColor(clYellow);
  Ellipse->Pen()->SetColor(RgbHex(0xFCE903));
  Ellipse->Pen()->SetWidth(2);
  Rounded = Add<TShape>(this, 390, 120, 90, 40);
  Rounded->SetShape(TShapeType::stRoundRect);
  Rounded->Brush()->SetColor(clSkyBlue);

  Picture = Add<TImage>(this, 495, 120, 90, 90);
  Picture->SetStretch(true);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  // Red grows with x and green with y over a constant blue. The largest value is 15 * 16 = 240,
  // which still fits a colour byte.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap.Canvas()->SetPixel(x, y, RGB(x * 16, y * 16, 160));
  Picture->Picture()->Assign(bitmap);

  // Only the width is fixed; the height follows from the wrapped lines. Text may run down to the
  // speed buttons at 300.
  Wrapped = Add<TLabel>(this, 16, 180, 350, 0);
  Wrapped->SetWordWrap(true);
  Wrapped->SetCaption(
      "Wyrażenie i cztery opcje: pacjent wybiera tę o podobnym znaczeniu. Pchnąć w tę łódź "
      "jeża lub ośm skrzyń fig.\nNowa linia po znaku końca wiersza."_w);
  RightLabel = Add<TLabel>(this, 390, 220, 195, 40);
  // Keeps the 195 x 40 box, without which right alignment and centred layout would have no room to
  // show.
  RightLabel->SetAutoSize(false);
  RightLabel->SetAlignment(TAlignment::taRightJustify);
  RightLabel->SetLayout(TTextLayout::tlCenter);
  RightLabel->SetColor(clWhite);
  RightLabel->SetCaption("do prawej, w środku"_w);

  Yes = Add<TSpeedButton>(this, 16, 300, 80, 30);
  Yes->SetCaption("TAK");
  Yes->SetGroupIndex(1);
  Yes->SetDown(true);
  No = Add<TSpeedButton>(this, 100, 300, 80, 30);
  No->SetCaption("NIE");
  No->SetGroupIndex(1);

  Status = Add<TLabel>(this, 16, 345, 360, 0);
  Status->SetCaption("Kliknij coś."_w);

  Apply = Add<TButton>(this, 424, 360, 80, 25);
  Apply->SetCaption("&Zastosuj");
  Apply->SetDefault(true);
  Apply->SetModalResult(mrOk);
  Cancel = Add<TButton>(this, 512, 360, 80, 25);
  Cancel->SetCaption("&Anuluj");
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);

  // Attached after the starting values are set, so that setup can't replace the prompt in Status.
  // The lambdas hold `this` and look at the controls when they run.
  Sound->OnClick = [this](TObject*) {
    ShowStatus(Sound->Checked() ? "informacja włączona"_w : "informacja wyłączona"_w);
  };
  Tempo->OnChange = [this](TObject*) { ShowStatus("tempo: "_w + Tempo->Text()); };
  // The button direction is ignored; the text comes from the position itself.
  LevelUpDown->OnClick = [this](TObject*, TUDBtnType) {
    ShowStatus("poziom "_w + IntToStr(LevelUpDown->Position()));
  };
  Yes->OnClick = [this](TObject*) { ShowStatus("TAK"); };
  No->OnClick = [this](TObject*) { ShowStatus("NIE"); };
  SetActiveControl(Level);
}

void TDemoForm::ShowStatus(const std::string& text) { Status->SetCaption(text); }
