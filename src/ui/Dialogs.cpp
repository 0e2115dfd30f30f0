// Message dialogs: a form built in code with an icon, the text (one label line per "\n", tabs
// expanded to tab stops) and a centred row of buttons, sized to its contents and shown modally
// in the middle of the screen.

#include "ui/Dialogs.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace {

// The dialog's layout is in pixels. kMargin serves as the gap to the edges, between icon and text,
// and between text and button row.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kIconSize = 32;

// None means no picture: RunDialog then creates no DialogIcon and the text starts at the left
// margin.
enum class IconKind { None, Error, Warning, Information, Question };

// The kind's picture, drawn with the canvas: a red disc with a white cross, a yellow triangle
// with "!", a blue disc with "i" or "?".
class DialogIcon : public TGraphicControl {
 public:
  DialogIcon(TComponent* owner, IconKind kind) : TGraphicControl(owner), kind_(kind) {
    SetBounds(0, 0, kIconSize, kIconSize);
  }
  // The picture reports itself as a "TImage", so code that asks a control for its class name sees
  // an image and not a class private to this file.
  std::string ClassName() const override { return "TImage"; }

 protected:
  // Draws the shape first. The error cross is made of lines and returns early, while the other
  // kinds leave a character in `mark` for the shared text code at the end.
  void Paint(TCanvas& canvas) override {
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetColor(clBlack);
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    std::string mark;
    switch (kind_) {
      case IconKind::None:
        return;
      case IconKind::Error:
        canvas.Brush()->SetColor(clRed);
        canvas.Ellipse(0, 0, kIconSize, kIconSize);
        canvas.Pen()->SetColor(clWhite);
        canvas.Pen()->SetWidth(3);
        // Both strokes run from 10 to 22, so they cross at 16, the middle of the 32-pixel disc.
        canvas.MoveTo(10, 10);
        canvas.LineTo(22, 22);
        canvas.MoveTo(22, 10);
        canvas.LineTo(10, 22);
        return;
      case IconKind::Warning:
        canvas.Brush()->SetColor(clYellow);
        canvas.Polygon({{kIconSize / 2, 1}, {kIconSize - 1, kIconSize - 2}, {0, kIconSize - 2}});
        mark = "!";
        break;
      case IconKind::Information:
        canvas.Brush()->SetColor(clBlue);
        canvas.Ellipse(0, 0, kIconSize, kIconSize);
        mark = "i";
        break;
      case IconKind::Question:
        canvas.Brush()->SetColor(clBlue);
        canvas.Ellipse(0, 0, kIconSize, kIconSize);
        mark = "?";
        break;
    }
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetSize(14);
    canvas.Font()->SetStyle({fsBold});
    // The mark must contrast with its shape: black on the yellow triangle, white on the blue disc.
    canvas.Font()->SetColor(kind_ == IconKind::Warning ? clBlack : clWhite);
    // With a clear brush the text leaves the shape behind it visible instead of filling a box
    // around the character.
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    const TSize extent = canvas.TextExtent(mark);
    // Centres the mark by its measured size, then lowers it by 2 pixels. An extent of 6 by 22 is
    // drawn at x = 13, y = 5 + 2 = 7.
    canvas.TextOut((kIconSize - extent.cx) / 2, (kIconSize - extent.cy) / 2 + 2, mark);
  }

 private:
  IconKind kind_;
};

// A label draws no tabs. Each tab of `text` becomes the blanks that carry the text after it to
// the next tab stop, the stops lying every eight average character widths of the canvas's font
// as the system's message boxes lay them; a tab always gives at least one blank.
std::string ExpandTabs(const std::string& text, TCanvas& canvas) {
  // Text without tabs is returned unchanged and nothing is measured.
  if (text.find('\t') == std::string::npos) return text;
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The average is the width of the 52 letters divided by 52. The lower bound of 1 keeps `stop`
  // above zero, since it is a divisor below; `blank` is bounded for the same reason.
  const int average =
      std::max(1, canvas.TextWidth(std::string(kAlphabet)) / static_cast<int>(kAlphabet.size()));
  const int stop = 8 * average;
  const int blank = std::max(1, canvas.TextWidth(" "));
  std::string out;
  // Holds only the current line, already expanded, because a tab's width depends on everything
  // drawn before it on that line. A "\n" moves it to `out` and starts again from position 0.
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      out += line;
      out += c;
      line.clear();
    } else if (c != '\t') {
      line += c;
    } else {
      const int width = canvas.TextWidth(line);
      const int next = (width / stop + 1) * stop;
      line.append(static_cast<size_t>(std::max(1, (next - width + blank / 2) / blank)), ' ');
    }
  }
  // The last line has no "\n" to flush it, so it is added here.
  return out + line;
}

// One button of the row, in display order. `result` ends the dialog and is also what RunDialog
// compares to find the default and cancel buttons.
struct ButtonSpec {
  std::string caption;  // Windows-1250
  TModalResult result;
};

// Builds and runs one dialog; returns the modal result (mrCancel when closed otherwise).
TModalResult RunDialog(const std::string& text, const std::string& caption, IconKind icon,
                       const std::vector<ButtonSpec>& buttons, TModalResult defaultResult,
                       TModalResult cancelResult) {
  // Without a screen or an application no dialog can run, so the caller gets the same answer as
  // for a closed one.
  if (Screen == nullptr || Application == nullptr) return mrCancel;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->SetPosition(TPosition::poScreenCenter);
  form->SetCaption(caption);
  form->SetColor(clBtnFace);
  form->Font()->SetName("Arial");
  form->Font()->SetSize(10);

  int textLeft = kMargin;
  int contentHeight = 0;
  if (icon != IconKind::None) {
    // The controls get the form as their owner and are not deleted here; the form itself is held
    // by the unique_ptr until the result has been read.
    auto* picture = new DialogIcon(form.get(), icon);
    picture->SetParent(form.get());
    picture->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    textLeft += kIconSize + kMargin;
    contentHeight = kIconSize;
  }
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  // An "&" in the message is shown as it stands. Button captions, by contrast, use it to mark the
  // access key.
  label->SetShowAccelChar(false);
  label->SetLeft(textLeft);
  label->SetTop(kMargin);
  // The label's canvas needs the label's font before ExpandTabs measures with it, or the tab stops
  // would be computed for another font.
  label->Canvas()->Font()->Assign(*label->Font());
  label->SetCaption(ExpandTabs(text, *label->Canvas()));
  if (icon != IconKind::None && label->Height() < kIconSize)
    label->SetTop(kMargin + (kIconSize - label->Height()) / 2);
  // The height is counted from the top margin, and the icon sets its minimum. A label 16 high
  // beside an icon is moved to top 24 and ends at 24 within the content, so the height stays 32
  // and the buttons start at 16 + 32 + 16 = 64.
  contentHeight = std::max(contentHeight, label->Top() + label->Height() - kMargin);

  const int count = static_cast<int>(buttons.size());
  // There is one gap fewer than there are buttons: two take 2 * 75 + 8 = 158 pixels. The callers
  // pass at least one button.
  const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  const int clientWidth =
      std::max(label->Left() + label->Width() + kMargin, rowWidth + 2 * kMargin);
  const int buttonTop = kMargin + contentHeight + kMargin;
  int x = (clientWidth - rowWidth) / 2;
  TButton* focus = nullptr;
  for (const ButtonSpec& spec : buttons) {
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(x, buttonTop, kButtonWidth, kButtonHeight);
    button->SetCaption(spec.caption);
    button->SetModalResult(spec.result);
    button->SetDefault(spec.result == defaultResult);
    button->SetCancel(spec.result == cancelResult);
    // The first button is a fallback for the focus; a button with the default result replaces it.
    if (spec.result == defaultResult || focus == nullptr) focus = button;
    x += kButtonWidth + kButtonGap;
  }
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(buttonTop + kButtonHeight + kMargin - 4);
  if (focus) form->SetActiveControl(focus);
  const TModalResult result = form->ShowModal();
  // mrNone is not an answer, so callers are given mrCancel in its place.
  return result == mrNone ? mrCancel : result;
}

// The return after the switch covers a value outside the enumeration, which gets no icon.
IconKind IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtError:
      return IconKind::Error;
    case TMsgDlgType::mtWarning:
      return IconKind::Warning;
    case TMsgDlgType::mtInformation:
      return IconKind::Information;
    case TMsgDlgType::mtConfirmation:
      return IconKind::Question;
    case TMsgDlgType::mtCustom:
      return IconKind::None;
  }
  return IconKind::None;
}

// A custom dialog has no title of its own and takes the application's, or an empty one while there
// is no application.
std::string TitleOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtError:
      return "Błąd"_w;
    case TMsgDlgType::mtWarning:
      return "Ostrzeżenie"_w;
    case TMsgDlgType::mtInformation:
      return "Informacja"_w;
    case TMsgDlgType::mtConfirmation:
      return "Potwierdzenie"_w;
    case TMsgDlgType::mtCustom:
      break;
  }
  return Application != nullptr ? Application->Title() : std::string();
}

}  // namespace

// OK is both the default and the cancel button, so Enter and Esc both close the message. The
// result is dropped.
void ShowMessage(const std::string& text) {
  const std::string title = Application != nullptr ? Application->Title() : std::string();
  RunDialog(text, title, IconKind::None, {{"OK", mrOk}}, mrOk, mrOk);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons,
                        int /*helpContext*/) {
  static const struct {
    TMsgDlgBtnBits bit;
    const char* caption;  // UTF-8
    TModalResult result;
  } kButtons[] = {
      {mbYes, "&Tak", mrYes},
      {mbNo, "&Nie", mrNo},
      {mbOK, "OK", mrOk},
      {mbCancel, "Anuluj", mrCancel},
      {mbAbort, "&Przerwij", mrAbort},
      {mbRetry, "&Ponów", mrRetry},
      {mbIgnore, "&Ignoruj", mrIgnore},
  };
  std::vector<ButtonSpec> specs;
  // The buttons appear in table order, whichever way the mask was put together: mbYes | mbNo |
  // mbCancel = 11 gives Tak, Nie, Anuluj.
  for (const auto& b : kButtons)
    if (buttons & b.bit) specs.push_back({Utf8ToCp1250(b.caption), b.result});
  // A mask with none of the known bits still gives one button. This also keeps specs.front() below
  // valid.
  if (specs.empty()) specs.push_back({"OK", mrOk});
  // As the class library chooses them: OK, else Yes, else the first button is the default;
  // Cancel, else No, else OK answers Esc.
  auto has = [&](TModalResult r) {
    return std::any_of(specs.begin(), specs.end(),
                       [r](const ButtonSpec& s) { return s.result == r; });
  };
  const TModalResult defaultResult = has(mrOk) ? mrOk : has(mrYes) ? mrYes : specs.front().result;
  // mrOk can be chosen without an OK button being there. With mbAbort | mbRetry | mbIgnore the
  // default is mrAbort, and no button is marked as the cancel button.
  const TModalResult cancelResult = has(mrCancel) ? mrCancel : has(mrNo) ? mrNo : mrOk;
  return RunDialog(text, TitleOf(type), IconOf(type), specs, defaultResult, cancelResult);
}

// The low four bits of `flags` choose the buttons and the next four the icon; other bits have no
// effect here. 0x24 is thus MB_YESNO with MB_ICONQUESTION.
int MessageBoxDialog(const std::string& text, const std::string& caption, int flags) {
  std::vector<ButtonSpec> specs;
  const std::string ok = "OK";
  const std::string cancel = Utf8ToCp1250("Anuluj");
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      specs = {{ok, mrOk}, {cancel, mrCancel}};
      break;
    case 0x2:  // abort, retry, ignore
      specs = {{"&Przerwij"_w, mrAbort}, {"&Ponów"_w, mrRetry}, {"&Ignoruj"_w, mrIgnore}};
      break;
    case 0x3:  // yes, no, cancel
      specs = {{"&Tak"_w, mrYes}, {"&Nie"_w, mrNo}, {cancel, mrCancel}};
      break;
    case MB_YESNO:
      specs = {{"&Tak"_w, mrYes}, {"&Nie"_w, mrNo}};
      break;
    case 0x5:  // retry, cancel
      specs = {{"&Ponów"_w, mrRetry}, {cancel, mrCancel}};
      break;
    // Zero and the button codes not listed above give a single OK.
    default:
      specs = {{ok, mrOk}};
      break;
  }
  IconKind icon = IconKind::None;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      icon = IconKind::Error;
      break;
    case MB_ICONQUESTION:
      icon = IconKind::Question;
      break;
    case MB_ICONWARNING:
      icon = IconKind::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = IconKind::Information;
      break;
    default:
      break;
  }
  // The first button is the default in every set, unlike MessageDlg, which looks for OK and Yes
  // first.
  const TModalResult defaultResult = specs.front().result;
  const bool hasCancel =
      (flags & 0x0F) == MB_OKCANCEL || (flags & 0x0F) == 0x3 || (flags & 0x0F) == 0x5;
  // Esc answers Cancel where the set has it, No for yes/no, otherwise OK. The abort, retry, ignore
  // set has no button with mrOk, so none is marked as cancel there.
  const TModalResult cancelResult = hasCancel ? mrCancel : (flags & 0x0F) == MB_YESNO ? mrNo : mrOk;
  const std::string title =
      caption.empty() ? (Application != nullptr ? Application->Title() : std::string()) : caption;
  const TModalResult result = RunDialog(text, title, icon, specs, defaultResult, cancelResult);
  // The message box answers with the Windows button identifiers, which equal the modal results.
  return result;
}
