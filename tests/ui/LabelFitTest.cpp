// A label that fits itself to its text does so when its bounds are next read or the screen is
// painted, not at every change: the bounds are those it would have had fitting itself at each
// change, in every order of changes, and it is measured once for all of them.

#include <functional>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "ui/Label.h"

namespace {

using LabelFitTest = WidgetFixture;

struct Step {
  const char* what;
  std::function<void(TLabel&)> change;
};

// Everything a label's fit depends on, changed in orders that matter: a right-aligned label
// keeps its right edge, a word-wrapping one its width, one that stops fitting keeps the bounds
// it had.
const std::vector<std::vector<Step>> kSequences = {
    {{"family", [](TLabel& l) { l.Font()->SetName("Arial"); }},
     {"size", [](TLabel& l) { l.Font()->SetSize(24); }},
     {"bold", [](TLabel& l) { l.Font()->SetStyle({fsBold}); }},
     {"caption", [](TLabel& l) { l.SetCaption("Poziom trudnosci"); }}},
    {{"caption", [](TLabel& l) { l.SetCaption("Czas"); }},
     {"right-aligned", [](TLabel& l) { l.SetAlignment(TAlignment::taRightJustify); }},
     {"longer caption", [](TLabel& l) { l.SetCaption("Czas reakcji"); }},
     {"left-aligned", [](TLabel& l) { l.SetAlignment(TAlignment::taLeftJustify); }},
     {"size", [](TLabel& l) { l.Font()->SetSize(14); }}},
    {{"caption", [](TLabel& l) { l.SetCaption("jeden dwa trzy cztery"); }},
     {"word wrap", [](TLabel& l) { l.SetWordWrap(true); }},
     {"size", [](TLabel& l) { l.Font()->SetSize(16); }}},
    {{"size", [](TLabel& l) { l.Font()->SetSize(20); }},
     {"no fitting", [](TLabel& l) { l.SetAutoSize(false); }},
     {"caption", [](TLabel& l) { l.SetCaption("bez dopasowania"); }}},
    {{"caption", [](TLabel& l) { l.SetCaption("&Dalej"); }},
     {"moved", [](TLabel& l) { l.SetLeft(40); }},
     {"& shown as it is", [](TLabel& l) { l.SetShowAccelChar(false); }},
     {"size", [](TLabel& l) { l.Font()->SetSize(11); }}},
};

TEST_F(LabelFitTest, FitsAsItWouldAtEveryChangeWhenItsBoundsAreRead) {
  for (const std::vector<Step>& steps : kSequences) {
    SCOPED_TRACE(steps.front().what + std::string(" ... ") + steps.back().what);
    auto* eager = Make<TLabel>(100, 10, 65, 17);
    auto* deferred = Make<TLabel>(100, 10, 65, 17);
    for (const Step& step : steps) {
      step.change(*eager);
      (void)eager->BoundsRect();  // fitted now, as a label that measured at once would be
      step.change(*deferred);
    }
    const TRect want = eager->BoundsRect();
    EXPECT_EQ(deferred->Left(), want.Left);
    EXPECT_EQ(deferred->BoundsRect().Right, want.Right);
    EXPECT_EQ(deferred->Width(), want.Width());
    EXPECT_EQ(deferred->Height(), want.Height());
    delete eager;
    delete deferred;
  }
}

TEST_F(LabelFitTest, IsMeasuredOnceForChangesMadeBeforeItIsRead) {
  auto* label = Make<TLabel>(10, 10, 65, 17);
  int resized = 0;
  label->OnResize = [&](TObject*) { ++resized; };
  label->Font()->SetName("Arial");
  label->Font()->SetSize(30);
  label->Font()->SetStyle({fsBold});
  label->SetCaption("Dalej");
  EXPECT_EQ(resized, 0);
  const int width = label->Width();
  EXPECT_EQ(resized, 1);
  EXPECT_GT(width, 65);
}

TEST_F(LabelFitTest, IsPaintedInItsFittedBoundsWhenNothingReadThem) {
  // Given its text before its form is shown, and shown with it: nothing reads its bounds
  // before the screen is painted.
  auto* label = Make<TLabel>(10, 10, 65, 17);
  label->SetColor(clYellow);
  label->Font()->SetSize(28);
  label->SetCaption("Bardzo dlugi napis");
  EXPECT_EQ(PixelAt(10 + 200, 10 + 2), ColorToRgb(clYellow));
  EXPECT_GT(label->Width(), 200);
}

}  // namespace
