// Message dialogs: modal forms centred on the screen, sized to their text, answered by the
// script's "dialog BUTTON".

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "base/Cp1250.h"
#include "ui/Button.h"
#include "ui/Dialogs.h"
#include "ui/Label.h"
#include "ui/Timer.h"

namespace {

// Holds what was read from a dialog while it was open, so that a test can check it after the
// blocking call has returned.
struct SeenDialog {
  std::string caption;
  TRect bounds;
  std::vector<std::string> buttons;
  std::string text;
  int defaultButtons = 0;
  int cancelButtons = 0;
};

class WidgetDialogsTest : public WidgetFixture {
 protected:
  // Records the top form 10 ms into the modal loop, then answers it with `answer`. The
  // script waits meanwhile (a script that has run out closes modal loops).
  void InspectAndAnswer(const std::string& answer) {
    script->Wait(50);
    auto* timer = new TTimer(Application);
    timer->SetInterval(10);
    timer->OnTimer = [this, timer, answer](TObject*) {
      // The timer repeats, so it is stopped first; a second tick would append the same buttons
      // again and raise the counts.
      timer->SetEnabled(false);
      TForm* dialog = Screen->ActiveForm();
      seen.caption = dialog->Caption();
      seen.bounds = dialog->BoundsRect();
      for (int i = 0; i < dialog->ControlCount(); ++i) {
        if (auto* b = dynamic_cast<TButton*>(dialog->Controls(i))) {
          seen.buttons.push_back(b->Caption());
          // Default() and Cancel() add 0 or 1 for each button, so the sums tell a missing or
          // doubled role from a single one.
          seen.defaultButtons += b->Default();
          seen.cancelButtons += b->Cancel();
        }
        if (auto* l = dynamic_cast<TLabel*>(dialog->Controls(i))) {
          seen.text = l->Caption();
          // The label's bottom is turned into screen coordinates so that it can be compared with
          // the dialog's bounds.
          textBottom = dialog->ClientToScreen({0, l->Top() + l->Height()}).y;
          labelLines = static_cast<int>(l->Lines().size());
        }
      }
      // Answering comes last, once everything has been read from the dialog.
      script->AnswerDialog(answer);
    };
  }
  SeenDialog seen;
  int textBottom = 0;
  int labelLines = 0;
};

TEST_F(WidgetDialogsTest, ErrorDialogWithOneCancelButtonIsCentredAndSizedToItsText) {
  const std::string text = "Wartość poza zakresem: 0.\nDopuszczalny zakres to: 1 - 100."_w;
  // The answer is arranged before the dialog opens, because MessageDlg blocks until it is closed.
  // The other tests that inspect a dialog keep the same order.
  InspectAndAnswer("Anuluj");
  EXPECT_EQ(MessageDlg(text, TMsgDlgType::mtError, mbCancel), mrCancel);
  EXPECT_EQ(seen.caption, "Błąd"_w);
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(labelLines, 2);
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"Anuluj"});
  EXPECT_EQ(seen.cancelButtons, 1);
  const int cx = (seen.bounds.Left + seen.bounds.Right) / 2;
  const int cy = (seen.bounds.Top + seen.bounds.Bottom) / 2;
  // The centre of a 640 by 480 screen. The tolerance of one pixel absorbs the integer division
  // when the dialog's width or height is odd.
  EXPECT_NEAR(cx, 320, 1);
  EXPECT_NEAR(cy, 240, 1);
  EXPECT_LT(textBottom, seen.bounds.Bottom);
  // The longer line decides the width: wider than the text, narrower than half the screen.
  TCanvas measure;
  measure.Font()->SetName("Arial");
  measure.Font()->SetSize(10);
  EXPECT_GT(seen.bounds.Width(), measure.TextWidth("Dopuszczalny zakres to: 1 - 100."));
  EXPECT_LT(seen.bounds.Width(), 400);
}

TEST_F(WidgetDialogsTest, ButtonsAndResultsOfEachKind) {
  struct Case {
    const char* name;
    // The dialog is wrapped in a function so that it opens in the loop below, after its answer has
    // been arranged. ShowMessage gives no result to compare, so its entry returns a fixed 0.
    std::function<int()> show;
    const char* answer;
    std::vector<std::string> buttons;
    int result;
  } cases[] = {
      {"ShowMessage",
       [] {
         ShowMessage("Koniec");
         return 0;
       },
       "OK",
       {"OK"},
       0},
      {"message box OK/Cancel",
       [] { return Application->MessageBox("Tekst", "Tytuł"_w, MB_OKCANCEL); },
       "Anuluj",
       {"OK", "Anuluj"},
       IDCANCEL},
      {"message box yes/no",
       [] { return Application->MessageBox("Tekst", "Tytuł"_w, MB_YESNO | MB_ICONQUESTION); },
       "Tak",
       {"&Tak", "&Nie"},
       IDYES},
      {"confirmation",
       [] { return MessageDlg("Dalej?", TMsgDlgType::mtConfirmation, mbYes | mbNo); },
       "Nie",
       {"&Tak", "&Nie"},
       mrNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Buttons and counts accumulate in `seen`, so it is cleared for each case; otherwise the
    // second dialog would list "OK" twice.
    seen = {};
    InspectAndAnswer(c.answer);
    EXPECT_EQ(c.show(), c.result);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.defaultButtons, 1);
  }
}

TEST_F(WidgetDialogsTest, EnterPressesTheDefaultAndEscTheCancelButton) {
  script->Wait(10);
  script->Key(vk::Escape);
  // There is no Cancel button here, so Esc is answered by No.
  EXPECT_EQ(MessageDlg("?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
  script->Wait(10);
  script->Key(vk::Return);
  EXPECT_EQ(Application->MessageBox("?", "", MB_OKCANCEL), IDOK);
}

TEST_F(WidgetDialogsTest, TabsLineTheColumnsUpAtTabStops) {
  // Lines of a diagnostic summary: a name, tabs, "=", a tab, a value. A label draws no tab, so
  // each becomes blanks that carry what follows to the next stop.
  InspectAndAnswer("OK");
  Application->MessageBox("Poziom mat. \t\t= \t2\nPoziom \t\t\t= \t15\nZost./Wsz. \t\t= \t23 / 24",
                          "x", MB_OK);
  EXPECT_EQ(seen.text.find('\t'), std::string::npos) << seen.text;
  TCanvas measure;
  measure.Font()->SetName("Arial");
  measure.Font()->SetSize(10);
  const int blank = measure.TextWidth(" ");
  std::vector<int> equalsAt;
  std::vector<int> valueAt;
  size_t start = 0;
  // After the last line, start becomes size + 1, which ends the loop. Without a further line break
  // find gives npos, and std::min turns that into the end of the text.
  while (start <= seen.text.size()) {
    const size_t end = std::min(seen.text.find('\n', start), seen.text.size());
    const std::string line = seen.text.substr(start, end - start);
    // Measures how far each line runs before its "=" and before its first digit, which is where
    // the two columns start. This relies on the names holding no digits.
    equalsAt.push_back(measure.TextWidth(line.substr(0, line.find('='))));
    valueAt.push_back(measure.TextWidth(line.substr(0, line.find_first_of("0123456789"))));
    start = end + 1;
  }
  // The three lines must be there before the loop and the last check index into the vectors.
  ASSERT_EQ(equalsAt.size(), 3u) << seen.text;
  for (size_t i = 1; i < equalsAt.size(); ++i) {
    // Tabs are replaced by whole blanks, so a column can miss its stop by part of a blank; one
    // blank's width is the tolerance.
    EXPECT_NEAR(equalsAt[i], equalsAt[0], blank) << seen.text;
    EXPECT_NEAR(valueAt[i], valueAt[0], blank) << seen.text;
  }
  // A tab after "= " still leaves the columns apart.
  EXPECT_GT(valueAt[0] - equalsAt[0], 2 * blank);
}

TEST_F(WidgetDialogsTest, AMessageWithoutACaptionCarriesTheProgramsTitle) {
  // Application is shared by the tests, so its title is saved here and put back at the end.
  const std::string saved = Application->Title();
  Application->SetTitle("Analogie, czytanie");
  InspectAndAnswer("OK");
  ShowMessage("Nie można zapisać wyników."_w);
  EXPECT_EQ(seen.caption, "Analogie, czytanie");
  InspectAndAnswer("OK");
  // An empty caption counts as none, so MessageBox falls back to the title just as ShowMessage
  // does.
  Application->MessageBox("?", "", MB_OK);
  EXPECT_EQ(seen.caption, "Analogie, czytanie");
  Application->SetTitle(saved);
}

TEST_F(WidgetDialogsTest, ExceptionIsShownInAnErrorDialog) {
  InspectAndAnswer("OK");
  // ShowException blocks like the other dialogs, and the label carries the exception's message
  // with nothing added.
  Application->ShowException(Exception("Brak pliku"));
  EXPECT_EQ(seen.text, "Brak pliku");
  EXPECT_FALSE(seen.buttons.empty());
}

}  // namespace
