// The fifteen layouts of the control bar: which buttons each one holds, where the clock and the
// loudspeaker go, and how the captions are fitted. All arithmetic truncates toward zero, as
// pixel geometry does everywhere in the bar.

#include <algorithm>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "panels/Clock.h"
#include "panels/ControlButton.h"
#include "panels/UntControlPanel.h"
#include "ui/FontFit.h"
#include "ui/Image.h"

namespace {

constexpr int kLayouts = 15;
constexpr TColor kFaceCreated = RgbHex(0x00FF00);
constexpr TColor kFaceHeld = RgbHex(0xFFFF00);
constexpr TColor kFaceReleased = RgbHex(0xFFFFFF);
constexpr int kMaxGrownFontSize = 1000;

// How much of a bound a measure takes; a bound of nothing is always overfilled.
double Filled(int measure, int bound) {
  return bound > 0 ? static_cast<double>(measure) / bound : 1e300;
}

enum class Family { Area, Centred };
enum class ItemRule { SideBySide, Above, AboveTwoThirds };

struct LayoutSpec {
  Family family;
  double kR;  // share of the margin kept at the right of the working area
  double kB;  // share of the margin kept at its bottom
  ItemRule rule;
  double kG;  // share of the margin between the items (side-by-side rule only)
};
constexpr LayoutSpec kLayoutSpecs[kLayouts] = {
    {Family::Area, 1, 0.5, ItemRule::SideBySide, 0.5},     // 0
    {Family::Area, 1, 1, ItemRule::Above, 0},              // 1
    {Family::Centred, 0.5, 1, ItemRule::SideBySide, 1},    // 2
    {Family::Area, 1, 1, ItemRule::AboveTwoThirds, 0},     // 3
    {Family::Area, 0.5, 1, ItemRule::SideBySide, 0.5},     // 4
    {Family::Area, 1, 1, ItemRule::SideBySide, 1},         // 5
    {Family::Area, 1, 1, ItemRule::Above, 0},              // 6
    {Family::Area, 0.5, 1, ItemRule::SideBySide, 0.5},     // 7
    {Family::Area, 0.5, 1, ItemRule::SideBySide, 0.5},     // 8
    {Family::Area, 0.5, 1, ItemRule::SideBySide, 1},       // 9
    {Family::Centred, 1, 0.5, ItemRule::SideBySide, 0.5},  // 10
    {Family::Centred, 0.5, 1, ItemRule::SideBySide, 0.5},  // 11
    {Family::Centred, 0.5, 1, ItemRule::SideBySide, 1},    // 12
    {Family::Centred, 0.5, 1, ItemRule::SideBySide, 0.5},  // 13
    {Family::Centred, 0.5, 1, ItemRule::SideBySide, 0.5},  // 14
};

struct SlotSpec {
  const char* name;
  const char* caption;  // UTF-8
  int clickId;
  TColor captionColor;
};
constexpr SlotSpec kSlotSpecs[ControlPanel::kSlots] = {
    {"PTak", "TAK", 5, clGreen},      {"PNie", "NIE", 6, clRed},
    {"PGotowe", "GOTOWE", 7, clBlue}, {"PDobrze", "DOBRZE", 0, clGreen},
    {"PZle", "ŹLE", 1, clRed},        {"PMinalCzas", "MINĄŁ CZAS", 2, clBlue},
    {"PDalej", "DALEJ", 4, clBlue},   {"PNext", "NASTĘPNE", 8, clBlue},
};

int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

// The numbers every layout is computed from: the bar's size, the working area R (its right
// edge moves left past the side-by-side items), the item side s and E, the part of R the
// buttons may use.
struct ControlPanel::Geometry {
  int W = 0;
  int H = 0;
  double m = 0;
  int a = 0;
  TRect R;
  TRect E;
  int s = 0;
};

std::string ControlPanel::SlotName(Slot slot) { return kSlotSpecs[static_cast<size_t>(slot)].name; }

TColor ControlPanel::SlotCaptionColor(Slot slot) {
  return kSlotSpecs[static_cast<size_t>(slot)].captionColor;
}

ControlButton* ControlPanel::ButtonById(int clickId) const {
  for (int s = 0; s < kSlots; ++s)
    if (kSlotSpecs[s].clickId == clickId) return buttons_[static_cast<size_t>(s)];
  return nullptr;
}

ControlButton* ControlPanel::CreateButton(Slot slot, int layout) {
  const SlotSpec& spec = kSlotSpecs[static_cast<size_t>(slot)];
  auto* button = new ControlButton(this);
  button->SetName(spec.name);
  std::string caption = Utf8ToCp1250(spec.caption);
  if (slot == Slot::Next && (layout == 8 || layout == 9)) caption = "NASTĘPNE ZDANIE"_w;
  button->SetCaption(caption);
  button->SetParent(this);
  button->Font()->SetName("Arial");
  button->Canvas()->Font()->SetName("Arial");
  button->SetColor(kFaceCreated);
  if (kLayoutSpecs[layout].family == Family::Centred) {
    // A patient on a touch screen gets no other sign that the press was taken.
    button->OnMouseDown = [](TObject* sender, TMouseButton, TShiftState, int, int) {
      if (auto* b = dynamic_cast<ControlButton*>(sender)) b->SetColor(kFaceHeld);
    };
    button->OnMouseUp = [](TObject* sender, TMouseButton, TShiftState, int, int) {
      if (auto* b = dynamic_cast<ControlButton*>(sender)) b->SetColor(kFaceReleased);
    };
  }
  buttons_[static_cast<size_t>(slot)] = button;
  return button;
}

void ControlPanel::CreateClock(int side) {
  clock_ = new CClock(this, *archive_);
  clock_->SetParent(this);
  clock_->SetSide(side);
}

void ControlPanel::CreateSpeaker(int side) {
  speaker_ = new TImage(this);
  speaker_->SetParent(this);
  speaker_->SetStretch(true);
  speaker_->SetBounds(0, 0, side, side);
  archive_->LoadImage("std\\_głośnik.bmp"_w, speaker_, false);
}

void ControlPanel::BuildLayout(int layout, bool withSpeaker, bool withClock, int areaPercent,
                               bool boldFeedback, bool boldButtons) {
  ClearLayout();
  metrics_ = LayoutMetrics{};
  AreaPercent = std::max(areaPercent, 10);
  BoldFeedback = boldFeedback;
  BoldButtons = boldButtons;
  if (layout < 0 || layout >= kLayouts) return;
  const LayoutSpec& spec = kLayoutSpecs[layout];

  Geometry g;
  g.W = Width();
  g.H = Height();
  g.m = Margin;
  g.a = g.W * AreaPercent / 100;
  g.R.Left = g.W - g.a;
  g.R.Top = Trunc(g.m * g.H);
  g.R.Right = Trunc(g.W - spec.kR * g.m * g.a);
  g.R.Bottom = Trunc(g.H - spec.kB * g.m * g.H);

  metrics_ = LayoutMetrics{g.a, g.R, 0, g.R};

  const int n = 1 + (withSpeaker ? 1 : 0) + (withClock ? 1 : 0);
  if (n > 1) {
    const double rw = g.R.Width();
    const double rh = g.R.Height();
    if (spec.rule == ItemRule::SideBySide) {
      const double q = (rw - 2 * g.m * g.a) / n;
      g.s = q > rh ? g.R.Height() : Trunc(q);
    } else {
      const double q = (rw - g.m * g.a) * 0.5;
      const double share = spec.rule == ItemRule::Above ? 0.5 : 2.0 / 3.0;
      const double r = (rh - g.m * g.H) * share;
      g.s = q > r ? Trunc(r) : Trunc(q);
    }

    if (spec.rule == ItemRule::SideBySide) {
      // The clock is rightmost, the loudspeaker left of it; the buttons get what is left.
      if (withClock) {
        CreateClock(g.s);
        clock_->SetBounds(g.R.Right - g.s, g.R.Top, g.s, g.s);
        g.R.Right = Trunc(g.R.Right - spec.kG * g.m * g.a - g.s);
      }
      if (withSpeaker) {
        CreateSpeaker(g.s);
        speaker_->SetBounds(g.R.Right - g.s, g.R.Top, g.s, g.s);
        g.R.Right = Trunc(g.R.Right - spec.kG * g.m * g.a - g.s);
      }
    } else {
      // Above the buttons; these layouts move the items again once the buttons stand.
      if (withClock) {
        CreateClock(g.s);
        clock_->SetBounds(g.R.Right - g.s, g.R.Top, g.s, g.s);
      }
      if (withSpeaker) {
        CreateSpeaker(g.s);
        speaker_->SetBounds(Trunc(g.R.Right - 2 * g.s - g.m * g.a), g.R.Top, g.s, g.s);
      }
    }
  }

  g.E = g.R;
  // Without items s stays 0, so the buttons of the above layouts start just below the margin.
  if (spec.rule != ItemRule::SideBySide) g.E.Top = Trunc(g.m * g.H + g.R.Top + g.s);
  metrics_.s = g.s;
  metrics_.E = g.E;

  if (spec.family == Family::Centred) {
    BuildCentredButtons(layout, withSpeaker, g);
  } else {
    BuildAreaButtons(layout, withSpeaker, g);
  }

  if (InfoEnabled) {
    CreateInfoBox();
    const char* const captions[kInfoRows] = {"Moduł:",
                                             "Czas pracy:",
                                             "Czas do końca:",
                                             "Poziom trudności:",
                                             "Odp. poprawne:",
                                             "Odp. błędne:",
                                             ""};
    for (int row = 1; row <= kInfoRows; ++row) CreateInfoRow(row, Utf8ToCp1250(captions[row - 1]));
    ApplyInfoMode(InfoMode);
  }
  Invalidate();
}

void ControlPanel::BuildCentredButtons(int layout, bool withSpeaker, const Geometry& g) {
  const int W = g.W;
  const int H = g.H;
  const int top = H / 16;
  const int wMax = W / 8;
  const int hMax = Trunc(0.42 * H);
  const int fullHeight = H - 2 * (H / 16);

  auto centredOne = [&](Slot slot) {
    ControlButton* b = CreateButton(slot, layout);
    const int width = W / 7;
    b->SetBounds(W / 2 - width / 2, top, width, fullHeight);
    return b;
  };

  switch (layout) {
    case 2:
      FitButtonFonts({centredOne(Slot::Dalej)}, wMax, hMax);
      return;
    case 12: {
      ControlButton* dalej = centredOne(Slot::Dalej);
      ControlButton* next = nullptr;
      if (withSpeaker) {
        next = CreateButton(Slot::Next, layout);
        next->SetBounds(Trunc(dalej->Left() - dalej->Width() - 0.01 * W), dalej->Top(),
                        dalej->Width(), dalej->Height());
      }
      FitButtonFonts({dalej, next}, wMax, hMax);
      return;
    }
    case 14: {
      ControlButton* dalej = centredOne(Slot::Dalej);
      ControlButton* minal = CreateButton(Slot::MinalCzas, layout);
      const int width = W / 7;
      minal->SetBounds(Trunc(dalej->Left() - width - 0.01 * W), top, width, fullHeight);
      FitButtonFonts({dalej, minal}, wMax, hMax);
      return;
    }
    case 10:
    case 11:
    case 13: {
      // A tall middle button with two half-height buttons to its right.
      const bool ready = layout == 10;
      ControlButton* middle = CreateButton(ready ? Slot::Gotowe : Slot::MinalCzas, layout);
      const int middleWidth = W / 7;
      middle->SetBounds(W / 2 - middleWidth / 2, top, middleWidth, middle->Height());
      ControlButton* upper = CreateButton(ready ? Slot::Tak : Slot::Dobrze, layout);
      upper->SetBounds(Trunc(0.01 * W + middle->Left() + middle->Width()), top, W / 8,
                       upper->Height());
      ControlButton* lower = CreateButton(ready ? Slot::Nie : Slot::Zle, layout);
      lower->SetBounds(upper->Left(), lower->Top(), upper->Width(), lower->Height());
      ControlButton* next = nullptr;
      if (layout == 13 && withSpeaker) {
        next = CreateButton(Slot::Next, layout);
        next->SetBounds(Trunc(middle->Left() - middle->Width() - 0.01 * W), next->Top(),
                        middle->Width(), next->Height());
      }
      FitButtonFonts({upper, lower, middle, next}, wMax, hMax);
      upper->SetBounds(upper->Left(), top, upper->Width(), hMax);
      lower->SetBounds(lower->Left(), H / 8 + upper->Height(), lower->Width(), hMax);
      middle->SetBounds(middle->Left(), top, middle->Width(),
                        lower->Top() + lower->Height() - upper->Top());
      if (next != nullptr)
        next->SetBounds(next->Left(), middle->Top(), next->Width(), middle->Height());
      return;
    }
    default:
      return;
  }
}

void ControlPanel::BuildAreaButtons(int layout, bool withSpeaker, const Geometry& g) {
  const TRect& R = g.R;
  const TRect& E = g.E;
  const double m = g.m;
  const int H = g.H;

  switch (layout) {
    case 0:
    case 1:
    case 5:
    case 6: {
      // Two half-width buttons in a row above one full-width button.
      const bool answers = layout == 0 || layout == 1;
      const bool itemsAbove = layout == 1 || layout == 6;
      ControlButton* left = CreateButton(answers ? Slot::Tak : Slot::Dobrze, layout);
      ControlButton* right = CreateButton(answers ? Slot::Nie : Slot::Zle, layout);
      ControlButton* wide = CreateButton(answers ? Slot::Gotowe : Slot::MinalCzas, layout);
      const int wHalf = Trunc(E.Width() / 2.0 - m * E.Width() / 2.0);
      const int rowTop = itemsAbove ? E.Top : R.Top;
      int h = 0;
      if (itemsAbove) {
        // NOLINTNEXTLINE(bugprone-integer-division): the half height is an integer one here.
        h = Trunc((E.Height() / 2) - m * E.Height());
      } else if (layout == 0) {
        h = Trunc(R.Height() / 2.0 - m * H);
      } else {
        // NOLINTNEXTLINE(bugprone-integer-division): the half height is an integer one here.
        h = Trunc((R.Height() / 2) - m * H);
      }
      left->SetBounds(R.Left, rowTop, wHalf, h);
      right->SetBounds(E.Right - wHalf, rowTop, wHalf, h);
      wide->SetBounds(R.Left, wide->Top(), E.Width(), h);
      FitButtonFontsToWidths({left, right, wide}, h);
      const int bottom = itemsAbove ? E.Bottom : R.Bottom;
      wide->SetBounds(wide->Left(), bottom - h, wide->Width(), h);
      if (itemsAbove) {
        // The loudspeaker stands over the left button, the clock over the right one.
        if (speaker_ != nullptr)
          speaker_->SetLeft(left->Left() + left->Width() / 2 - speaker_->Width() / 2);
        if (clock_ != nullptr)
          clock_->SetLeft(right->Left() + right->Width() / 2 - clock_->Width() / 2);
      }
      return;
    }
    case 3: {
      ControlButton* dalej = CreateButton(Slot::Dalej, layout);
      const int h = Trunc(E.Height() - m * E.Height());
      dalej->SetBounds(R.Left, E.Top, E.Width(), h);
      FitButtonFontsToWidths({dalej}, h);
      dalej->SetBounds(dalej->Left(), E.Bottom - h, dalej->Width(), h);
      if (clock_ != nullptr) clock_->SetLeft(R.Right - clock_->Width());
      const int x = clock_ != nullptr ? Trunc(clock_->Left() - m * g.a) : R.Right;
      if (speaker_ != nullptr) speaker_->SetLeft(x - speaker_->Width());
      return;
    }
    case 4: {
      ControlButton* minal = CreateButton(Slot::MinalCzas, layout);
      ControlButton* dalej = CreateButton(Slot::Dalej, layout);
      const int w = Trunc(0.45 * E.Width() - 0.3 * m * E.Width());
      const int h = Trunc(0.8 * R.Height() - m * H);
      minal->SetBounds(R.Left, R.Bottom - h, w, h);
      dalej->SetBounds(Trunc(m * E.Width() + minal->Left() + minal->Width()), minal->Top(), w, h);
      FitButtonFontsToWidths({dalej, minal}, h);
      // Both captions at one size, although "DALEJ" alone would fit a larger one.
      dalej->Canvas()->Font()->SetSize(minal->Canvas()->Font()->Size());
      return;
    }
    case 7:
    case 8: {
      ControlButton* minal = CreateButton(Slot::MinalCzas, layout);
      ControlButton* dobrze = CreateButton(Slot::Dobrze, layout);
      ControlButton* zle = CreateButton(Slot::Zle, layout);
      const int w3 = Trunc(0.3 * E.Width() - 0.3 * m * E.Width());
      const int h = Trunc(0.8 * R.Height() - m * H);
      const int top = R.Bottom - h;
      minal->SetBounds(R.Left, top, w3, h);
      dobrze->SetBounds(Trunc(m * E.Width() + minal->Left() + minal->Width()), top, w3, h);
      zle->SetBounds(Trunc(m * E.Width() + dobrze->Left() + dobrze->Width()), top, w3, h);
      ControlButton* next = nullptr;
      if (layout == 8 && withSpeaker) {
        // Left of the row, outside the working area.
        next = CreateButton(Slot::Next, layout);
        next->SetBounds(Trunc(minal->Left() - dobrze->Width() - m * E.Width()), top, w3, h);
      }
      FitButtonFontsToWidths({dobrze, zle, minal, next}, h);
      return;
    }
    case 9: {
      ControlButton* dalej = CreateButton(Slot::Dalej, layout);
      const int h = Trunc(0.7 * R.Height() - m * H);
      dalej->SetBounds(R.Left, R.Bottom - h, E.Width(), h);
      ControlButton* next = nullptr;
      if (withSpeaker) {
        next = CreateButton(Slot::Next, layout);
        next->SetBounds(Trunc(dalej->Left() - E.Width() - m * E.Width()), dalej->Top(), E.Width(),
                        h);
      }
      FitButtonFontsToWidths({dalej, next}, h);
      return;
    }
    default:
      return;
  }
}

void ControlPanel::FitButtonFonts(const std::vector<ControlButton*>& buttons, int wMax, int hMax) {
  FitFonts(buttons, std::vector<int>(buttons.size(), wMax), hMax);
}

// The area layouts bound each caption by its own button's width: a common bound of nothing
// would keep their captions at the starting size, and one bound for buttons of different
// widths would let a caption outgrow the narrower ones.
void ControlPanel::FitButtonFontsToWidths(const std::vector<ControlButton*>& buttons, int hMax) {
  std::vector<int> widths;
  widths.reserve(buttons.size());
  for (ControlButton* b : buttons) widths.push_back(b != nullptr ? b->Width() : 0);
  FitFonts(buttons, widths, hMax);
}

void ControlPanel::FitFonts(const std::vector<ControlButton*>& buttons,
                            const std::vector<int>& wMax, int hMax) {
  std::vector<ControlButton*> present;
  std::vector<int> bounds;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == nullptr) continue;
    present.push_back(buttons[i]);
    bounds.push_back(wMax[i]);
  }
  if (present.empty()) return;
  for (ControlButton* b : present) {
    TFont* canvasFont = b->Canvas()->Font();
    canvasFont->SetSize(1);
    b->Font()->SetSize(1);
    if (BoldButtons) {
      canvasFont->SetStyle({fsBold});
      b->Font()->SetStyle({fsBold});
    }
  }
  // Every caption grows in each pass until, in some pass, one of them reaches a bound; the
  // others of that pass still grow once, so all end within one point of each other: at the
  // first size at which some caption no longer fits, and one point larger where a caption
  // still fits at it. That size is searched for instead of walked to.
  auto fitsAt = [&](size_t i, int size, double& fill) {
    TCanvas* canvas = present[i]->Canvas();
    canvas->Font()->SetSize(size);
    const TSize extent = canvas->TextExtent(present[i]->Caption() + ".");
    fill = std::max({fill, Filled(extent.cx, bounds[i]), Filled(extent.cy, hMax)});
    return extent.cx < bounds[i] && extent.cy < hMax;
  };
  const int reached = fonts::FirstSizeNotFitting(1, kMaxGrownFontSize, [&](int size) {
    fonts::FitProbe probe{true, 0.0};
    for (size_t i = 0; i < present.size(); ++i)
      probe.fits = fitsAt(i, size, probe.fill) && probe.fits;
    return probe;
  });
  for (size_t i = 0; i < present.size(); ++i) {
    double fill = 0.0;
    const bool grows = reached < kMaxGrownFontSize && fitsAt(i, reached, fill);
    present[i]->Canvas()->Font()->SetSize(grows ? reached + 1 : reached);
  }
}
