// The settings panel as its constructor builds it: the captured settings text, names, places
// of the groups and the state of the controls right after construction.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "PanelFixture.h"
#include "ui/Button.h"

using settingstest::PanelFixture;

namespace {

// The settings text of a freshly built panel, after a material of five level sections.
constexpr const char* kInitialProps =
    "QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; "
    "QuendilorovexCkCzasReakcji=0; QuendilorovexCkCzasTreningu=1; QuendilorovexCkEkran=0; "
    "QuendilorovexCkInformacjaSluchowa=0; QuendilorovexCkInformacjaWzrokowa=1; "
    "QuendilorovexCkInformacjaZmianyPoziomu=0; QuendilorovexCkKlawiatura=1; "
    "QuendilorovexCkLiczbaPoprawek=1; QuendilorovexCkMysz=1; QuendilorovexCkPanel=0; "
    "QuendilorovexCkPoziom=1; QuendilorovexCkPoziomMaterial=0; QuendilorovexECzasReakcji=3; "
    "QuendilorovexECzasTreningu=30; QuendilorovexELiczbaPoprawek=2; "
    "QuendilorovexEOdpowiednik=1; QuendilorovexEPoziom=1; QuendilorovexEPoziomAktualny=60-80; "
    "QuendilorovexEPoziomMaterial=1; QuendilorovexEPoziomNizszy=60; "
    "QuendilorovexEPoziomWyzszy=80; QuendilorovexEZbiorczy=1; QuendilorovexEZestawy=1; "
    "QuendilorovexRBAnaliza=0; QuendilorovexRBDetekcja=1; QuendilorovexRBOdpowiednik=1; "
    "QuendilorovexRBZestawy=0; QuendilorovexUDCzasReakcji=3; QuendilorovexUDCzasTreningu=30; "
    "QuendilorovexUDLiczbaPoprawek=2; QuendilorovexUDPoziom=1; "
    "QuendilorovexUDPoziomMaterial=1; QuendilorovexUDPoziomNizszy=60; "
    "QuendilorovexUDPoziomWyzszy=80; ";

// Walks the tree depth first, calling visit on a control before the controls inside it. The
// container passed in is not visited itself. A control that cannot hold others makes the cast null
// and ends that branch.
void ForEachControl(const TWinControl* container, const std::function<void(TControl*)>& visit) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* child = container->Controls(i);
    visit(child);
    if (const auto* inner = dynamic_cast<const TWinControl*>(child)) ForEachControl(inner, visit);
  }
}

}  // namespace

TEST_F(PanelFixture, CapturedTextOfAFreshPanelIsTheKnownLine) {
  // Loaded before the text is captured, so the comparison also shows that the limits change none
  // of the captured values.
  LoadLimits(5);
  EXPECT_EQ(CapturedText(), kInitialProps);
  // The limits reached the form but no control yet.
  EXPECT_EQ(form->levelLimit[0], 10);
  EXPECT_EQ(form->levelLimit[1], 5);
  EXPECT_EQ(form->levelLimit[2], 5);
  // Both up-downs still have their maximum of 100, although the form already holds limits of 10
  // and 5.
  EXPECT_EQ(form->UDPoziom->Max(), 100);
  EXPECT_EQ(form->UDPoziomMaterial->Max(), 100);
}

TEST_F(PanelFixture, EveryControlInThePanelBearsThePrefixAndNamesAreUnique) {
  std::vector<std::string> names;
  ForEachControl(form->Panel_Quendilorovex, [&](TControl* c) { names.push_back(c->Name()); });
  // 42 named controls and 27 nameless ones (group panels, backgrounds, titles, labels).
  ASSERT_EQ(names.size(), 69u);
  for (const std::string& name : names) {
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(name.rfind("Quendilorovex", 0), 0u) << name;
    // A control whose name is just the prefix would have been left without a name or number of its
    // own.
    EXPECT_GT(name.size(), std::string("Quendilorovex").size()) << name;
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings equal names side by side, so finding no equal neighbours proves them unique.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // Nameless controls are numbered from 0; the panel keeps its own name; the buttons stand
  // outside the panel and keep theirs.
  EXPECT_NE(std::find(names.begin(), names.end(), "Quendilorovex0"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Quendilorovex26"), names.end());
  // The 27 nameless controls take the numbers 0 to 26; a 27 would mean that one more control had
  // lost its name.
  EXPECT_EQ(std::find(names.begin(), names.end(), "Quendilorovex27"), names.end());
  EXPECT_EQ(form->Panel_Quendilorovex->Name(), "Panel_Quendilorovex");
  // The form's member keeps the short name while the control's Name() carries the prefix, so code
  // that looks controls up by Name() has to add it.
  EXPECT_EQ(form->PRegulacjaPoziomuTrudnosci->Name(), "QuendilorovexPRegulacjaPoziomuTrudnosci");
  EXPECT_EQ(form->BZastosuj->Parent(), form);
  EXPECT_EQ(form->BZastosuj->Name().find("Quendilorovex"), std::string::npos);
}

TEST_F(PanelFixture, GroupsStandWhereTheLayoutPlacesThem) {
  // Bounds are left, top, right, bottom. The groups stand in three columns, 15 to 215, 225 to 410
  // and 420 to 595, with 10 between them. The first is 192 - 15 = 177 high, the height checked
  // again in the row test.
  struct Case {
    const char* what;
    TPanel* group;
    TRect bounds;
  } cases[] = {
      {"basic", form->PUstawieniaPodstawowe, {15, 15, 215, 192}},
      {"material", form->PMaterial, {225, 15, 410, 155}},
      {"thresholds", form->PRegulacjaPoziomuTrudnosci, {225, 177, 410, 297}},
      {"feedback", form->PInformacjaZwrotna, {420, 15, 595, 101}},
      {"error", form->PInformacjaOBledzie, {420, 108, 595, 170}},
      {"devices", form->PUrzadzenia, {420, 177, 595, 297}},
  };
  for (const Case& c : cases) {
    // Fatal, because the next lines use the pointer.
    ASSERT_NE(c.group, nullptr) << c.what;
    EXPECT_EQ(c.group->BoundsRect(), c.bounds) << c.what;
    EXPECT_EQ(c.group->Parent(), form->Panel_Quendilorovex) << c.what;
  }
  TPanel* panel = form->Panel_Quendilorovex;
  EXPECT_EQ(panel->BoundsRect(), (TRect{0, 0, 608, 312}));
  EXPECT_EQ(panel->Color(), 14264716);
  EXPECT_EQ(panel->BevelInner(), TBevelCut::bvLowered);
  EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvNone);
  EXPECT_EQ(panel->Font()->Name(), "Arial");
  EXPECT_EQ(panel->Font()->Size(), 10);
  // The button's right edge is level with the panel's at 608, and its top is 8 below the panel's
  // bottom at 312. The height is taken from the button itself, so this fixes its place and width
  // but not its height.
  EXPECT_EQ(form->BZastosuj->BoundsRect(), (TRect{528, 320, 608, 320 + form->BZastosuj->Height()}));
  EXPECT_EQ(form->BAnuluj->Left(), 440);
  EXPECT_EQ(form->BZastosuj->Caption(), "&Zastosuj");
  EXPECT_EQ(form->BZastosuj->ModalResult(), mrOk);
  EXPECT_TRUE(form->BZastosuj->Default());
  EXPECT_EQ(form->BAnuluj->ModalResult(), mrCancel);
  EXPECT_TRUE(form->BAnuluj->Cancel());
  EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsDialog);
}

TEST_F(PanelFixture, RowsOfTheBasicGroupFollowTheRowPitch) {
  // Six rows: the group is 177 high and the rows stand 24 apart.
  EXPECT_EQ(form->PUstawieniaPodstawowe->Height(), 177);
  // The check boxes go 29 + 24k. The two label rows below, at 126 and 150, keep the pitch of 24
  // between them but stand one pixel lower than this series would put them.
  const int rowTops[] = {29, 53, 77, 101};
  TCheckBox* boxes[] = {form->CkPoziom, form->CkCzasTreningu, form->CkCzasReakcji,
                        form->CkLiczbaPoprawek};
  // Two of these boxes, CkCzasTreningu and CkLiczbaPoprawek, are hidden in a fresh panel, yet they
  // are placed like the visible ones.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(boxes[k]->Top(), rowTops[k]);
    EXPECT_EQ(boxes[k]->Left(), 16);
    EXPECT_EQ(boxes[k]->Width(), 133);
  }
  // An up-down starts 25 to the right of its edit's left side: 153 and 178 here, 111 and 136 in
  // the thresholds, 135 and 160 in the material group. Moving one of a pair means moving the
  // other.
  EXPECT_EQ(form->UDPoziom->Left(), 178);
  EXPECT_EQ(form->EPoziom->Left(), 153);
  EXPECT_EQ(form->UDPoziom->Height(), 24);
  EXPECT_EQ(form->LInformacja->Top(), 126);
  EXPECT_EQ(form->CBInfoPanel->Left(), 116);
  EXPECT_EQ(form->LSzybkosc->Top(), 150);
  // The box stands 2 above its label, which starts at 150.
  EXPECT_EQ(form->CBSzybkosc->Top(), 148);
  EXPECT_EQ(form->CBSzybkosc->Left(), 116);
  // Threshold rows and the material group's level row.
  EXPECT_EQ(form->LPoziomWyzszy->Top(), 35);
  // These rows are not evenly spaced: 25 after the first and 26 after the second.
  EXPECT_EQ(form->LPoziomNizszy->Top(), 60);
  EXPECT_EQ(form->LPoziomAktualny->Top(), 86);
  EXPECT_EQ(form->EPoziomWyzszy->Left(), 111);
  EXPECT_EQ(form->UDPoziomWyzszy->Left(), 136);
  EXPECT_EQ(form->EPoziomMaterial->BoundsRect().Left, 135);
  EXPECT_EQ(form->EPoziomMaterial->Top(), 93);
  EXPECT_EQ(form->UDPoziomMaterial->Left(), 160);
  EXPECT_EQ(form->CkEkran->Top(), 90);
  EXPECT_EQ(form->CkEkran->Width(), 110);
  EXPECT_EQ(form->RBAnaliza->Top(), 40);
}

// An edit and its up-down follow their switch: CkPoziom is on and its pair is enabled,
// CkPoziomMaterial is off and its pair is disabled. RBOdpowiednik is disabled as well but still
// checked, so the choice exists before it can be changed.
TEST_F(PanelFixture, StateRightAfterConstruction) {
  EXPECT_TRUE(form->CkPoziom->Checked());
  EXPECT_FALSE(form->CkPoziomMaterial->Checked());
  EXPECT_TRUE(form->RBOdpowiednik->Checked());
  EXPECT_TRUE(form->EPoziom->Enabled());
  EXPECT_TRUE(form->UDPoziom->Enabled());
  // The list names its element type because the pointers are of different classes and a plain
  // braced list could not deduce one. The next loop holds only edits and needs no such help.
  for (TControl* c : std::initializer_list<TControl*>{form->EPoziomMaterial, form->UDPoziomMaterial,
                                                      form->RBOdpowiednik, form->RBZestawy})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  for (TEdit* e : {form->EZbiorczy, form->EOdpowiednik, form->EZestawy}) {
    EXPECT_EQ(e->Text(), "1");
    EXPECT_FALSE(e->Visible());
    EXPECT_TRUE(e->ReadOnly());
  }
  // The range includes 0, and the starting value of 2 in the captured text lies inside it.
  EXPECT_EQ(form->UDLiczbaPoprawek->Min(), 0);
  EXPECT_EQ(form->UDLiczbaPoprawek->Max(), 3);
  // Reaction time is switched off at first.
  EXPECT_FALSE(form->CkCzasReakcji->Checked());
  EXPECT_FALSE(form->ECzasReakcji->Enabled());
  EXPECT_FALSE(form->UDCzasReakcji->Enabled());
  // Rows without a switch show a label; their check boxes exist hidden and checked.
  EXPECT_FALSE(form->CkCzasTreningu->Visible());
  // The hidden box has to be checked because hidden controls are captured too: it appears as
  // CkCzasTreningu=1 in the settings text.
  EXPECT_TRUE(form->CkCzasTreningu->Checked());
  EXPECT_TRUE(form->LCzasTreningu->Visible());
  EXPECT_EQ(form->LCzasTreningu->Caption(), "Czas treningu [min]");
  EXPECT_FALSE(form->CkLiczbaPoprawek->Visible());
  EXPECT_TRUE(form->LLiczbaPoprawek->Visible());
  EXPECT_TRUE(form->CkPoziom->Visible());
  EXPECT_FALSE(form->LPoziom->Visible());
  // Optional rows of other exercises are not built.
  EXPECT_EQ(form->CkLiczbaPowtPrez, nullptr);
  // A row that is not built leaves its member null, so code shared between exercises must test the
  // pointer, or ask HasControl with the short name, before using it.
  EXPECT_EQ(form->EMinLiczbaZadan, nullptr);
  EXPECT_FALSE(form->HasControl("EMinLiczbaZadan"));
  EXPECT_TRUE(form->HasControl("EPoziom"));
  // Texts and hints in the system's code page.
  EXPECT_EQ(form->RBOdpowiednik->Caption(), "wybór odpowiednika"_w);
  EXPECT_EQ(form->CkInformacjaSluchowa->Caption(), "słuchowa"_w);
  EXPECT_EQ(form->ECzasReakcji->Hint(),
            "Maksymalna ilość czasu przeznaczona\nna rozwiązanie pojedyńczego zadania."_w);
  EXPECT_EQ(form->PRegulacjaPoziomuTrudnosci->Hint(), "Progi poziomu trudności"_w);
  EXPECT_EQ(form->CBSzybkosc->Items()->Count(), 3);
  EXPECT_EQ(form->CBInfoPanel->Font()->Size(), 9);
  EXPECT_EQ(form->CBInfoPanel->Style(), TComboBoxStyle::csDropDownList);
}

TEST_F(PanelFixture, TheEngineReachesTheControlsByTheirShortNames) {
  // The calls go through the interface and pass names without the prefix, although the controls'
  // own names carry it.
  CSettingsPanelLink& link = *form;
  EXPECT_EQ(link.EditText("ECzasTreningu"), "30");
  EXPECT_TRUE(link.Checked("CkMysz"));
  EXPECT_TRUE(link.Checked("RBDetekcja"));
  EXPECT_FALSE(link.Checked("RBAnaliza"));
  EXPECT_EQ(link.ItemIndex("CBSzybkosc"), 1);
  // An unknown name is no error: it gives -1 for an index and an empty string for a text. A
  // misspelt name therefore goes unreported and looks like a control without a value.
  EXPECT_EQ(link.ItemIndex("CBNothing"), -1);
  EXPECT_EQ(link.EditText("ENothing"), "");
  link.SetEditText("EPoziom", "4");
  link.SetUpDownPosition("UDPoziom", 4);
  link.SetItemIndex("CBSzybkosc", 2);
  EXPECT_EQ(form->EPoziom->Text(), "4");
  EXPECT_EQ(form->UDPoziom->Position(), 4);
  // Items count from 0, so index 2 is the last of the three speeds; the fresh panel stood at 1,
  // "normalne".
  EXPECT_EQ(form->CBSzybkosc->Text(), "szybkie");
  link.SetLevelLimit(0, 12);
  EXPECT_EQ(form->levelLimit[0], 12);
}
