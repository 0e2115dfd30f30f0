// The damaged region: what a change of one control asks to be painted again, and that the
// frame painted through it is the frame painted whole.

#include <gtest/gtest.h>

#include <vector>

#include "base/Cp1250.h"
#include "support/TestKit.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

class DamageTest : public ::testing::Test {
 protected:
  DamageTest() {
    form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(100, 50, 400, 300);
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 30, 200, 120);
    label = new TLabel(form);
    label->SetParent(panel);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetBounds(10, 15, 80, 20);
    label->SetCaption("Poziom");
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(250, 200, 100, 24);
    form->Show();
    kit.RunFor(10);
  }

  // The damaged rectangles a change leaves, in screen coordinates, and the frame painted
  // through them against the frame painted whole.
  std::vector<TRect> DamageOf(const std::function<void()>& change) {
    kit.RunFor(10);
    EXPECT_FALSE(Application->NeedsPaint());
    change();
    std::vector<TRect> damage = Application->DamagedRects();
    EXPECT_FALSE(Application->WholeScreenDamaged());
    Application->PaintScreen();
    const platform::Frame damaged = kit.Backend().LastFrame();
    Application->InvalidateScreen();
    Application->PaintScreen();
    EXPECT_TRUE(damaged.pixels == kit.Backend().LastFrame().pixels);
    return damage;
  }

  testkit::ScriptedToolkit kit;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TLabel* label = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(DamageTest, AChangeDamagesOnlyTheControlsRectangle) {
  // Screen rectangles: the form's client area starts at 100,50 (no border).
  const TRect labelRect{130, 95, 210, 115};
  const TRect panelRect{120, 80, 320, 200};
  const TRect editRect{350, 250, 450, 250 + edit->Height()};
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<TRect> expected;
  };
  const std::vector<Case> cases = {
      // A transparent label's parent is painted again beneath it, within its rectangle.
      {"a transparent label's caption", [this] { label->SetCaption("Zadanie"_w); }, {labelRect}},
      {"an opaque label's colour",
       [this] {
         label->SetTransparent(false);
         label->SetColor(clYellow);
       },
       {labelRect}},
      {"a panel's colour, its children with it", [this] { panel->SetColor(clRed); }, {panelRect}},
      {"an edit's text", [this] { edit->SetText("12"); }, {editRect}},
      {"a label moved by its width", [this] { label->SetLeft(90); }, {TRect{130, 95, 290, 115}}},
      {"two controls apart",
       [this] {
         edit->SetText("3");
         label->SetCaption("Wynik");
       },
       {editRect, {210, 95, 290, 115}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DamageOf(c.change), c.expected);
  }
}

TEST_F(DamageTest, OnlyWhatOpaqueControlsAboveLeaveVisibleIsDamaged) {
  // A highlight behind the panel, 10 pixels wider on every side (screen 110,70 - 330,210),
  // as a cell's cursor lies behind its cell; a small shape wholly under the panel; a hollow
  // rectangle beside them; a second panel over the first one's corner.
  auto makeShape = [this](TRect bounds, TColor brush, int pen) {
    auto* shape = new TShape(form);
    shape->SetParent(form);
    shape->SetBoundsRect(bounds);
    shape->Brush()->SetColor(brush);
    shape->Pen()->SetWidth(pen);
    return shape;
  };
  TShape* ring = makeShape({10, 20, 230, 160}, clYellow, 4);
  TShape* under = makeShape({30, 40, 80, 90}, clGreen, 1);
  TShape* hollow = makeShape({250, 20, 310, 60}, clWhite, 3);
  hollow->Brush()->SetStyle(TBrushStyle::bsClear);
  auto* over = new TPanel(form);
  over->SetParent(form);
  over->SetBounds(200, 100, 150, 80);
  over->SetColor(clBlue);
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<TRect> expected;
  };
  const std::vector<Case> cases = {
      // The second panel covers the ring's bottom right corner as well.
      {"the highlight's fill: the ring the panels leave",
       [ring] { ring->Brush()->SetColor(clRed); },
       {{110, 70, 330, 80}, {110, 200, 300, 210}, {110, 80, 120, 200}, {320, 80, 330, 150}}},
      {"the highlight's pen: its outline only",
       [ring] { ring->Pen()->SetColor(clRed); },
       {{110, 70, 330, 74}, {110, 206, 300, 210}, {110, 74, 114, 206}, {326, 74, 330, 150}}},
      {"a shape wholly under the panel", [under] { under->Brush()->SetColor(clRed); }, {}},
      {"a hollow rectangle hidden: its outline only",
       [hollow] { hollow->Hide(); },
       {{350, 70, 410, 73}, {350, 107, 410, 110}, {350, 73, 353, 107}, {407, 73, 410, 107}}},
      // Sent beneath the first panel, the second shows less of itself: the pixels that
      // change are exactly those the first panel now covers.
      {"a panel sent beneath another", [over] { over->SendToBack(); }, {{300, 150, 450, 230}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DamageOf(c.change), c.expected);
  }
}

TEST_F(DamageTest, NothingIsDamagedByWhatIsNotSeenOrDoesNotChange) {
  const struct {
    const char* name;
    std::function<void()> before;
    std::function<void()> change;
  } cases[] = {
      {"the caption it holds", nullptr, [this] { label->SetCaption("Poziom"); }},
      {"the colour it holds", nullptr, [this] { panel->SetColor(panel->Color()); }},
      {"the bounds it holds", nullptr, [this] { edit->SetBounds(250, 200, 100, edit->Height()); }},
      {"a hidden label's caption", [this] { label->Hide(); },
       [this] { label->SetCaption("Ukryty"_w); }},
      {"a label on a hidden panel",
       [this] {
         label->Show();
         panel->Hide();
       },
       [this] {
         label->SetCaption("Pod spodem"_w);
         label->SetLeft(5);
       }},
      {"a control of a hidden form", [this] { form->Hide(); }, [this] { edit->SetText("99"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    kit.RunFor(10);
    const int presents = kit.Backend().PresentCount();
    c.change();
    EXPECT_FALSE(Application->NeedsPaint());
    kit.RunFor(10);
    EXPECT_EQ(kit.Backend().PresentCount(), presents);
  }
}

// A program that drives the window from outside learns from OnPresented that a frame is on the
// screen: it fires once per frame, after the backend has it, and not when nothing was painted.
TEST_F(DamageTest, OnPresentedFiresOnceForEachFrameTheBackendWasGiven) {
  struct Seen {
    int64_t painted;
    int presented;
  };
  std::vector<Seen> seen;
  Application->OnPresented = [&](TObject* sender) {
    EXPECT_EQ(sender, Application);
    seen.push_back({Application->PaintedFrames(), kit.Backend().PresentCount()});
  };
  const int64_t first = Application->PaintedFrames() + 1;
  label->SetCaption("A");
  kit.RunFor(10);
  kit.RunFor(10);  // nothing changed: no frame
  label->SetCaption("B");
  edit->SetText("C");  // two changes of one turn make one frame
  kit.RunFor(10);
  Application->OnPresented = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].painted, first);
  EXPECT_EQ(seen[1].painted, first + 1);
  EXPECT_EQ(seen[1].presented, kit.Backend().PresentCount());
  EXPECT_EQ(seen[0].presented + 1, seen[1].presented);
}

TEST_F(DamageTest, AFormWhollyCoveredIsNotPaintedAndAHiddenOneShowsWhatLiesBeneath) {
  auto* cover = Application->CreateForm<TForm>();
  cover->SetBorderStyle(TFormBorderStyle::bsNone);
  cover->SetColor(clBlue);
  cover->SetBounds(0, 0, 800, 600);
  cover->Show();
  kit.RunFor(10);
  EXPECT_EQ(kit.PixelAt(130, 100), 0xFF0000FFu);
  label->SetCaption("X");  // beneath the cover: damages, but the cover paints over it
  const int64_t before = Application->PaintedPixels();
  kit.RunFor(10);
  EXPECT_EQ(Application->PaintedPixels() - before, 80 * 20);
  EXPECT_EQ(kit.PixelAt(130, 100), 0xFF0000FFu);
  cover->Hide();
  kit.RunFor(10);
  EXPECT_EQ(kit.PixelAt(10, 10), 0xFF000000u);   // the screen's black around the form
  EXPECT_EQ(kit.PixelAt(110, 60), 0xFFC0C0C0u);  // the form's own face
}

}  // namespace
