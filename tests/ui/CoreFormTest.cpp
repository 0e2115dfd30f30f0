// Forms on the scripted screen: modal showings and how they end, dialog answers from a script,
// the default and cancel buttons, maximised and auto-sized forms, and the composed frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "support/TestKit.h"
#include "ui/Button.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Timer.h"

namespace {

// Drives real forms through a scripted backend and checks how their showings end and what they put
// on the screen. A test builds its forms, loads a script or changes the backend directly, and lets
// ShowModal or kit.RunFor run the event loop. The outcome is read from the forms, from Screen and
// Application, or from the backend's virtual clock and last frame. MakeForm hooks OnClose to one
// counter, so closes adds up over the forms of a test; googletest builds a new fixture per test,
// which starts it at 0.
class FormTest : public ::testing::Test {
 protected:
  // With no border and the corner at 0,0, screen coordinates in a script equal positions in the
  // form's client area.
  TForm* MakeForm(TFormBorderStyle border = TFormBorderStyle::bsNone) {
    auto* form = Application->CreateForm<TForm>();
    form->SetBorderStyle(border);
    form->SetBounds(0, 0, 300, 200);
    form->OnClose = [this](TObject*, TCloseAction&) { ++closes; };
    return form;
  }

  // The buttons share one row, y 150 to 174. With left 10 a button spans x 10 to 84, so "click 40
  // 160" lands on it.
  TButton* AddButton(TForm* form, const std::string& caption, int left, TModalResult result) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetCaption(caption);
    b->SetBounds(left, 150, 75, 25);
    b->SetModalResult(result);
    return b;
  }

  testkit::ScriptedToolkit kit;
  int closes = 0;
};

TEST_F(FormTest, ModalShowingEndsWithItsResult) {
  struct Case {
    const char* name;
    const char* script;
    TModalResult expected;
  };
  const Case cases[] = {
      {"a button's modal result", "wait 100\nclick 40 160\n", mrOk},
      {"Enter presses the default button", "wait 100\nkey Enter\n", mrOk},
      {"Esc presses the cancel button", "wait 100\nkey Esc\n", mrCancel},
      {"a script answer presses a button by caption", "dialog Tak\n", mrYes},
      // The program's window closed: the modal form still closes through OnClose.
      {"the script runs out", "wait 5000\n", mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* form = MakeForm();
    // The focus starts on a control that is not a button, so Enter needs the default one.
    auto* field = new TWinControl(form);
    field->SetParent(form);
    field->SetBounds(10, 10, 100, 20);
    field->SetTabStop(true);
    AddButton(form, "OK", 10, mrOk)->SetDefault(true);
    AddButton(form, "Anuluj", 100, mrCancel)->SetCancel(true);
    // The script answers "Tak" without the ampersand: matching has to ignore the accelerator mark.
    AddButton(form, "&Tak", 190, mrYes);
    // The cases share one fixture, so the count must restart or the second case would see 2.
    closes = 0;
    // Application outlives a case; a terminated state left by the previous script must not reach
    // this showing.
    Application->ResetTerminated();
    kit.Backend().LoadScript(c.script);
    EXPECT_EQ(form->ShowModal(), c.expected);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());
    delete form;
  }
}

TEST_F(FormTest, CloseAndModalResultFromHandlers) {
  TForm* form = MakeForm();
  TTimer timer(form);
  timer.SetInterval(1000);
  int ticks = 0;
  bool refuse = true;
  // Close() asks this handler first. The tick at 1000 ms is refused and OnClose is not reached,
  // which is why closes ends at 1, not 2.
  form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = !refuse; };
  timer.OnTimer = [&](TObject*) {
    ++ticks;
    if (ticks == 1) form->Close();  // refused: the showing goes on
    if (ticks == 2) {
      // Lifted before the result is set, so a query made for this closing would be granted.
      refuse = false;
      form->SetModalResult(mrRetry);
    }
  };
  kit.Backend().LoadScript("wait 10000\n");
  EXPECT_EQ(form->ShowModal(), mrRetry);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(closes, 1);
  // The second tick ends the showing at 2 x 1000 ms, long before the script's 10000 ms are over.
  EXPECT_EQ(kit.Backend().Millis(), 2000);
}

TEST_F(FormTest, DialogAnswerWaitsForTheNextModalForm) {
  // The window under the dialog is shown either way a training window can be.
  for (const bool modalWindow : {false, true}) {
    SCOPED_TRACE(modalWindow ? "over a modal window" : "over a modeless window");
    TForm* form = MakeForm();
    auto* opener = new TButton(form);
    opener->SetParent(form);
    opener->SetBounds(10, 10, 75, 25);
    TModalResult answer = mrNone;
    opener->OnClick = [&](TObject*) {
      answer = MessageDlg("Czy zakończyć?"_w, TMsgDlgType::mtConfirmation, mbYes | mbNo);
    };
    Application->ResetTerminated();
    // The answer comes before the dialog exists; it is kept for the dialog.
    kit.Backend().LoadScript("dialog Nie\nwait 500\nclick 20 20\nwait 100\n");
    if (modalWindow) {
      form->ShowModal();
    } else {
      form->Show();
      // Show returns at once, unlike ShowModal, so the loop must be run here for the script to be
      // played.
      kit.RunFor(0);
    }
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(Screen->ModalForm(), nullptr);
    delete form;
  }
}

TEST_F(FormTest, QuitEndsNestedModalLoopsAndTheProgram) {
  TForm* outer = MakeForm();
  TForm* inner = MakeForm();
  TTimer timer(outer);
  timer.SetInterval(100);
  TModalResult innerResult = mrNone;
  timer.OnTimer = [&](TObject*) {
    // The inner ShowModal runs its own loop, where this timer would tick again and try to show the
    // same form twice.
    timer.SetEnabled(false);
    innerResult = inner->ShowModal();
  };
  kit.Backend().LoadScript("wait 1000\nquit\n");
  EXPECT_EQ(outer->ShowModal(), mrCancel);
  EXPECT_EQ(innerResult, mrCancel);
  // One OnClose from each form: quitting closes both instead of dropping them.
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(kit.Backend().Millis(), 1000);
}

TEST_F(FormTest, MaximisedFormFillsTheScreenAndFollowsResizes) {
  TForm* form = MakeForm();
  std::vector<TSize> sizes;
  form->OnResize = [&](TObject*) { sizes.push_back({form->Width(), form->Height()}); };
  form->SetWindowState(TWindowState::wsMaximized);
  form->Show();
  EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 800, 600));
  kit.Backend().Resize(1024, 700);
  // The new size reaches the form through the event loop.
  kit.RunFor(10);
  EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 1024, 700));
  EXPECT_EQ(Screen->Width(), 1024);
  // Exactly one OnResize per real change: maximising and showing together report 800x600 once.
  EXPECT_EQ(sizes, (std::vector<TSize>{{800, 600}, {1024, 700}}));
  EXPECT_EQ(kit.Backend().LastFrame().width, 1024);
}

TEST_F(FormTest, AutoSizeHoldsTheChildrenInsideBorders) {
  TForm* form = MakeForm(TFormBorderStyle::bsDialog);
  form->SetBorderWidth(8);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  form->SetAutoSize(true);
  EXPECT_EQ(form->ClientWidth(), 200);
  EXPECT_EQ(form->ClientHeight(), 100);
  // No second SetAutoSize call: a child's change of size alone must make the form fit again.
  panel->SetHeight(150);
  EXPECT_EQ(form->ClientHeight(), 150);
  // The client area sits inside the frame, the caption bar and the border width.
  const TPoint origin = form->ClientOrigin();
  // The left and right edges are equally thick, hence twice origin.x; the caption bar makes the
  // top inset larger than the side one.
  EXPECT_EQ(form->Width(), 200 + 2 * origin.x);
  EXPECT_GT(origin.y, origin.x);
  EXPECT_EQ(panel->ClientToScreen({0, 0}), Point(form->Left() + origin.x, form->Top() + origin.y));
}

// A panel created before a label still covers it; a dialog frame gets a caption bar; nothing
// is presented again while nothing changes.
TEST_F(FormTest, ComposedFramePaintsLayersBorderAndCaption) {
  TForm* back = MakeForm();
  back->SetColor(clWhite);
  auto* panel = new TPanel(back);
  panel->SetParent(back);
  // Covers x 40 to 99, y 20 to 59. The label below covers x 10 to 69, y 30 to 49, so 45,35 lies in
  // both and 15,35 in the label alone.
  panel->SetBounds(40, 20, 60, 40);
  panel->SetColor(clBlue);
  panel->SetBevelOuter(TBevelCut::bvNone);
  auto* label = new TLabel(back);
  label->SetParent(back);
  // Switched off before SetBounds so that the label keeps its 60x20 box whatever its caption.
  label->SetAutoSize(false);
  label->SetTransparent(false);
  label->SetBounds(10, 30, 60, 20);
  label->SetColor(clRed);
  back->Show();

  TForm* dialog = MakeForm(TFormBorderStyle::bsDialog);
  dialog->SetBounds(150, 100, 120, 80);
  dialog->SetColor(clLime);
  dialog->SetCaption("Błąd"_w);
  dialog->Show();

  struct Probe {
    const char* what;
    int x, y;
    // Alpha, red, green, blue from the high byte down: clRed reads 0xFFFF0000.
    uint32_t pixel;
  };
  const Probe probes[] = {
      {"form background", 5, 5, 0xFFFFFFFF},
      {"label alone", 15, 35, 0xFFFF0000},
      {"panel over the label", 45, 35, 0xFF0000FF},
      {"screen outside every form", 799, 599, 0xFF000000},
      {"dialog frame, outer line", 150, 140, 0xFFDFDFDF},
      {"dialog caption bar", 200, 106, 0xFF000080},
      {"dialog client area", 160, 160, 0xFF00FF00},
      {"dialog over the back form", 155, 175, 0xFF00FF00},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(kit.PixelAt(p.x, p.y), p.pixel);
  }

  const int presents = kit.Backend().PresentCount();
  TTimer idle(back);
  // The empty handler gives the loop ticks to serve that change nothing on the screen.
  idle.OnTimer = [](TObject*) {};
  kit.RunFor(5000);
  EXPECT_EQ(kit.Backend().PresentCount(), presents);
  label->SetColor(clYellow);
  kit.RunFor(10);
  // One colour change costs exactly one more present.
  EXPECT_EQ(kit.Backend().PresentCount(), presents + 1);
  EXPECT_EQ(kit.Backend().LastFrame().At(15, 35), 0xFFFFFF00u);
}

TEST_F(FormTest, ScreenCursorNoneHidesThePointer) {
  // No loop runs in between: the pointer must change within the call.
  Screen->SetCursor(crNone);
  EXPECT_FALSE(kit.Backend().CursorVisible());
  Screen->SetCursor(crDefault);
  EXPECT_TRUE(kit.Backend().CursorVisible());
}

}  // namespace
