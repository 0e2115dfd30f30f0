// Covered rectangles: what an opaque control painted later covers is not filled beneath it.
// Painting that leaves it out must give the very pixels of painting every layer whole, and the
// fills must really leave it out.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TestKit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

constexpr uint32_t kSentinel = 0xFF123456u;

// A graphic control that looks at the frame while it paints: by then its parent has painted,
// and the frame shows what the parent's fills wrote.
class TProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::function<void(TCanvas&)> onPaint;
  int paints = 0;

 protected:
  void Paint(TCanvas& canvas) override {
    ++paints;
    if (onPaint) onPaint(canvas);
  }
};

// Paints the tree as painting did before covered rectangles: each control alone and whole,
// with its children hidden meanwhile, over what lies beneath it, then its children in order.
void PaintEveryLayer(TControl& control, platform::Frame& frame, TPoint origin, const TRect& clip) {
  auto* win = dynamic_cast<TWinControl*>(&control);
  std::vector<TControl*> children;
  if (win != nullptr)
    for (int i = 0; i < win->ControlCount(); ++i)
      if (win->Controls(i)->Visible()) children.push_back(win->Controls(i));
  for (TControl* child : children) child->Hide();
  PaintControlTree(control, frame, origin, clip);
  for (TControl* child : children) child->Show();
  if (win == nullptr) return;
  const TPoint client = win->ClientOrigin();
  const TRect area = win->ChildArea().Offset(origin.x, origin.y).Intersect(clip);
  for (TControl* child : children) {
    const TPoint at{origin.x + client.x + child->Left(), origin.y + client.y + child->Top()};
    const TRect box =
        TRect{at.x, at.y, at.x + child->Width(), at.y + child->Height()}.Intersect(area);
    if (!box.IsEmpty()) PaintEveryLayer(*child, frame, at, box);
  }
}

platform::Frame Blank(int width, int height) {
  platform::Frame frame;
  frame.Resize(width, height);
  std::fill(frame.pixels.begin(), frame.pixels.end(), kSentinel);
  return frame;
}

TShape* MakeShape(TWinControl* parent, const TRect& box, TColor brush, TColor pen, int width) {
  auto* shape = new TShape(parent);
  shape->SetParent(parent);
  shape->SetBounds(box.Left, box.Top, box.Width(), box.Height());
  shape->Brush()->SetColor(brush);
  shape->Pen()->SetColor(pen);
  shape->Pen()->SetWidth(width);
  return shape;
}

TPanel* MakePanel(TWinControl* parent, const TRect& box, TColor color, const char* caption) {
  auto* panel = new TPanel(parent);
  panel->SetParent(parent);
  panel->SetBounds(box.Left, box.Top, box.Width(), box.Height());
  panel->SetColor(color);
  panel->SetCaption(caption);
  return panel;
}

class CoveredPaint : public ::testing::Test {
 protected:
  CoveredPaint() {
    form = Application->CreateForm<TForm>();
    form->SetBounds(0, 0, 320, 240);
    form->SetColor(clTeal);
    form->SetCaption("Okno");
  }
  testkit::ScriptedToolkit kit{320, 240};
  TForm* form = nullptr;
};

TEST_F(CoveredPaint, LeavingOutWhatIsCoveredPaintsTheSamePixelsAsPaintingEveryLayer) {
  // A board with cells over their highlights (filled shapes reaching out around them), a cell
  // with a face shape filling it and a caption over both, panels over panels, an ellipse and a
  // clear frame half under a panel, and a label with a filled background under one.
  TPanel* board = MakePanel(form, {10, 10, 300, 200}, clOlive, "plansza");
  board->SetBevelOuter(TBevelCut::bvLowered);
  board->SetBorderWidth(2);
  MakeShape(board, {4, 4, 120, 70}, clYellow, clRed, 8);
  TPanel* cell = MakePanel(board, {12, 12, 112, 62}, clGreen, "");
  MakeShape(cell, {0, 0, 100, 50}, clCream, clGreen, 2);
  auto* caption = new TLabel(cell);
  caption->SetParent(cell);
  caption->SetTransparent(true);
  caption->SetBounds(8, 12, 90, 24);
  caption->SetCaption("komórka");
  auto* ellipse = MakeShape(board, {100, 60, 200, 140}, clBlue, clWhite, 3);
  ellipse->SetShape(TShapeType::stEllipse);
  auto* frame = MakeShape(board, {150, 20, 260, 100}, clWhite, clMaroon, 5);
  frame->Brush()->SetStyle(TBrushStyle::bsClear);
  auto* back = new TLabel(board);
  back->SetParent(board);
  back->SetTransparent(false);
  back->SetColor(clSilver);
  back->SetBounds(20, 140, 200, 30);
  back->SetCaption("tło pod panelem");
  MakePanel(board, {140, 50, 240, 120}, clNavy, "nad");
  MakePanel(board, {180, 90, 280, 170}, clPurple, "wyżej");
  MakePanel(board, {60, 150, 150, 185}, clMaroon, "");
  form->Show();

  // The whole form, a band across it, and a rectangle cutting the panels at odd places: what is
  // left out at every level must be painted over by what covers it.
  for (const TRect clip :
       {TRect{0, 0, 320, 240}, TRect{0, 70, 320, 130}, TRect{47, 33, 233, 171}}) {
    platform::Frame covered = Blank(320, 240);
    platform::Frame layered = Blank(320, 240);
    PaintControlTree(*form, covered, {0, 0}, clip);
    PaintEveryLayer(*form, layered, {0, 0}, clip);
    size_t differing = 0;
    for (size_t i = 0; i < covered.pixels.size(); ++i)
      if (covered.pixels[i] != layered.pixels[i]) ++differing;
    EXPECT_EQ(differing, 0u) << "clip " << clip.Left << "," << clip.Top << " " << clip.Width()
                             << "x" << clip.Height();
  }
}

TEST_F(CoveredPaint, FillsWriteNothingUnderAnOpaqueControlPaintedLater) {
  // The probe lies beneath the panel and beside it: when it paints, the form has painted, and
  // under the panel the form's fill has left the frame as it was.
  form->SetBorderStyle(TFormBorderStyle::bsNone);
  auto* probe = new TProbe(form);
  probe->SetParent(form);
  probe->SetBounds(20, 40, 200, 100);
  MakePanel(form, {120, 60, 260, 160}, clNavy, "");
  std::vector<uint32_t> seen;
  probe->onPaint = [&seen](TCanvas& canvas) {
    // Under the panel (frame point 150,80), and beside it (60,80).
    const platform::Frame& f = *canvas.BoundFrame();
    seen = {f.At(150, 80), f.At(60, 80)};
  };
  form->Show();
  platform::Frame frame = Blank(320, 240);
  PaintControlTree(*form, frame, {0, 0}, {0, 0, 320, 240});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], kSentinel);
  EXPECT_EQ(seen[1], ColorToPixel(clTeal));
  // Then the panel paints over it.
  EXPECT_EQ(frame.At(150, 80), ColorToPixel(clNavy));

  // A control wholly under an opaque one is not painted at all.
  const int paints = probe->paints;
  probe->SetBounds(130, 70, 50, 50);
  PaintControlTree(*form, frame, {0, 0}, {0, 0, 320, 240});
  EXPECT_EQ(probe->paints, paints);
}

// A new screen frame is not filled before the forms paint it, which is sound only while every
// pixel of it is painted: by the opaque form over it, or as the black background where no form
// is. A frame lent full of a sentinel keeps none of it.
TEST_F(CoveredPaint, ANewScreenFrameIsPaintedWholeWithoutBeingFilledFirst) {
  form->SetBounds(0, 0, 200, 240);
  MakePanel(form, {10, 10, 150, 100}, clNavy, "panel");
  MakeShape(form, {20, 120, 180, 200}, clYellow, clRed, 4)->SetShape(TShapeType::stEllipse);
  form->Show();
  platform::Frame* screen = kit.Backend().PaintTarget();
  ASSERT_NE(screen, nullptr);
  *screen = Blank(320, 240);
  Application->PaintScreen();
  EXPECT_EQ(std::count(screen->pixels.begin(), screen->pixels.end(), kSentinel), 0);
  EXPECT_EQ(screen->At(260, 100), ColorToPixel(clBlack));
  EXPECT_EQ(screen->At(180, 110), ColorToPixel(clTeal));
}

TEST(CoveredCanvas, FillsAndTextBackgroundsLeaveTheCoveredRectanglesAsTheyWere) {
  testkit::ScriptedToolkit kit;
  platform::Frame frame = Blank(100, 60);
  TCanvas canvas;
  canvas.Bind(&frame, {10, 5}, {0, 0, 100, 60});
  // Frame rectangles: one inside the fill, one across its edge, two overlapping each other.
  const std::vector<TRect> covers{
      {20, 10, 40, 30}, {70, 0, 120, 20}, {30, 40, 60, 50}, {50, 45, 80, 58}};
  canvas.SetCovered(covers);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect({0, 0, 80, 50});  // frame 10,5 .. 90,55
  // Spaces: a text whose box is all background, from frame row 50, across the fourth cover.
  const std::string spaces(30, ' ');
  canvas.Brush()->SetColor(clWhite);
  canvas.TextOut(-10, 45, spaces);
  const TRect box{0, 50, canvas.TextWidth(spaces), 50 + canvas.TextHeight(spaces)};
  ASSERT_GT(box.Right, 60);
  const uint32_t red = ColorToPixel(clRed);
  const uint32_t white = ColorToPixel(clWhite);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool isCovered = std::any_of(covers.begin(), covers.end(), [&](const TRect& r) {
        return r.Contains({x, y});
      });
      uint32_t expected = kSentinel;
      if (isCovered)
        expected = kSentinel;
      else if (box.Contains({x, y}))
        expected = white;
      else if (x >= 10 && x < 90 && y >= 5 && y < 55)
        expected = red;
      ASSERT_EQ(frame.At(x, y), expected) << x << "," << y;
    }
  // Unbinding forgets them.
  canvas.Unbind();
  EXPECT_TRUE(canvas.Covered().empty());
}

}  // namespace
