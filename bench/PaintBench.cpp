// A full repaint of the training screen's worth of drawing at 1920 x 1080: twelve task cells
// (panel, shape with a 2-pixel pen, label with text), the answer frames and the big frame
// with 8-pixel pens, the control bar with its buttons, and the information labels: sixty
// controls, each painted through a canvas bound with its own origin and clip, as the toolkit
// paints a control tree. A plain fill of the same frame runs beside it as the floor.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "ui/Graphics.h"

namespace {

// Paints a fixed list of control records straight onto a canvas, with no toolkit controls
// involved. TrainingScreen builds the list before the timed loop, ordered from back to front, and
// each iteration walks it in that order. For every record the canvas is bound to the record's
// bounds and PaintControl draws it by kind, in coordinates local to that record. BM_PlainFill
// times a single fill of a frame of the same size for comparison.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Selects the case in PaintControl, whose switch has no default: a new kind without a case there
// would draw nothing.
enum class Kind { Panel, Shape, Label, Button };

// One thing to paint, with its bounds in frame coordinates. Each kind reads only some of the
// fields: a panel ignores the pen and the text, a label ignores the colour and the pen, and a
// button is drawn bold whatever bold says.
struct Control {
  Kind kind;
  TRect bounds;
  TColor color;
  int penWidth = 1;
  TColor penColor = clBlack;
  std::string caption;
  int fontSize = 8;
  bool bold = false;
};

// The values in these four helpers follow the field order of Control, so reordering its fields
// means changing all of them.
Control Panel(TRect r, TColor color) { return {Kind::Panel, r, color, 1, clBlack, "", 8, false}; }
Control Shape(TRect r, TColor brush, int penWidth, TColor pen) {
  return {Kind::Shape, r, brush, penWidth, pen, "", 8, false};
}
Control Label(TRect r, const char* utf8, int size, bool bold) {
  return {Kind::Label, r, clNone, 1, clBlack, Utf8ToCp1250(utf8), size, bold};
}
Control Button(TRect r, const char* utf8) {
  return {Kind::Button, r, RgbHex(0x00FF00), 3, clBlack, Utf8ToCp1250(utf8), 22, true};
}

std::vector<Control> TrainingScreen() {
  std::vector<Control> controls;
  const int barTop = kHeight - 140;
  controls.push_back(Panel({0, 0, kWidth, barTop}, RgbHex(0x7DD2A4)));
  const char* words[] = {"Ala ma kota", "pies", "żółw", "gęś",  "kot ma mleko", "źrebię",
                         "ćma",         "łódź", "sól",  "ręka", "dąb",          "mysz"};
  const int cellW = 520;
  const int cellH = 160;
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 4; ++row) {
      const int left = 100 + col * (cellW + 80);
      const int top = 60 + row * (cellH + 40);
      const TRect cell{left, top, left + cellW, top + cellH};
      controls.push_back(Panel(cell, RgbHex(0x7DD2A4)));
      controls.push_back(Shape(cell, RgbHex(0xFEFDF1), 2, clGreen));
      controls.push_back(Label(cell, words[col * 4 + row], kHeight / 40, col == 0));
    }
  }
  // The four answer frames and the big frame: outlines only, 8-pixel pens.
  for (int row = 0; row < 4; ++row) {
    const int top = 60 + row * 200 - 8;
    // Row 0 gives 692, 52 to 1228, 228, which is 8 pixels outside the middle column's first cell
    // on each side. The frames come after the cells in the list, so they ask for no fill with
    // clNone; a filled one would paint over the words.
    controls.push_back(Shape({692, top, 692 + 536, top + 176}, clNone, 8, RgbHex(0xFCE903)));
  }
  controls.push_back(Shape({84, 44, 1836, 868}, clNone, 8, RgbHex(0xFCE903)));
  controls.push_back(Panel({0, barTop, kWidth, kHeight}, RgbHex(0x85AAD3)));
  const char* buttons[] = {"TAK",    "NIE",    "GOTOWE",  "POMOC", "DALEJ",
                           "WSTECZ", "KONIEC", "POWTÓRZ", "PAUZA", "INFO"};
  for (int i = 0; i < 10; ++i) {
    const int left = 20 + i * 188;
    controls.push_back(Button({left, barTop + 20, left + 176, barTop + 120}, buttons[i]));
  }
  const char* info[] = {"Poziom: 3",     "Zadanie 7 z 20", "Poprawne: 6",    "Błędne: 1",
                        "Czas: 0:04:12", "Tempo: średnie", "Podpowiedzi: 0", "Analogie, czytanie"};
  for (int i = 0; i < 8; ++i) {
    const int top = 880 + (i / 2) * 15;
    const int left = 1400 + (i % 2) * 250;
    controls.push_back(Label({left, top, left + 240, top + 15}, info[i], 8, false));
  }
  return controls;
}

// One canvas serves all controls and may still hold the last one's settings, so each case sets the
// pen, brush and font properties it relies on before drawing.
void PaintControl(TCanvas& canvas, const Control& c) {
  const int w = c.bounds.Width();
  const int h = c.bounds.Height();
  switch (c.kind) {
    case Kind::Panel:
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(c.color);
      canvas.FillRect({0, 0, w, h});
      canvas.Pen()->SetWidth(1);
      canvas.Pen()->SetColor(clBtnHighlight);
      canvas.MoveTo(0, h - 1);
      canvas.LineTo(0, 0);
      canvas.LineTo(w - 1, 0);
      // The path goes on from the top right corner, so changing the colour here gives a light left
      // and top edge and a dark right and bottom one.
      canvas.Pen()->SetColor(clBtnShadow);
      canvas.LineTo(w - 1, h - 1);
      canvas.LineTo(0, h - 1);
      break;
    case Kind::Shape: {
      canvas.Pen()->SetWidth(c.penWidth);
      canvas.Pen()->SetColor(c.penColor);
      canvas.Brush()->SetStyle(c.color == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(c.color);
      // As the shape control lays out its rectangle: inset by half the pen, sized so that
      // the pen stays within the bounds.
      const int d = c.penWidth / 2;
      // With an 8-pixel pen and w = 536, d is 4 and the right edge passed is 533.
      canvas.Rectangle(d, d, d + w - c.penWidth + 1, d + h - c.penWidth + 1);
      break;
    }
    case Kind::Label: {
      canvas.Font()->SetName("Arial");
      canvas.Font()->SetSize(c.fontSize);
      canvas.Font()->SetStyle({c.bold ? uint32_t{fsBold} : 0u});
      canvas.Brush()->SetStyle(TBrushStyle::bsClear);
      // Measured only after the font is set, since the extent depends on it. Text wider than the
      // control gets a negative offset and is cut by the clip at both ends.
      const TSize e = canvas.TextExtent(c.caption);
      canvas.TextOut((w - e.cx) / 2, (h - e.cy) / 2, c.caption);
      break;
    }
    case Kind::Button: {
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(c.color);
      // The margin of 3 equals the pen width that Button sets, leaving room for the outline drawn
      // last; change the two together.
      canvas.FillRect({3, 3, w - 3, h - 3});
      canvas.Font()->SetName("Arial");
      canvas.Font()->SetSize(c.fontSize);
      canvas.Font()->SetStyle({fsBold});
      const TSize e = canvas.TextExtent(c.caption);
      canvas.TextOut((w - e.cx) / 2, (h - e.cy) / 2, c.caption);
      canvas.Pen()->SetWidth(c.penWidth);
      canvas.Pen()->SetColor(c.penColor);
      canvas.Brush()->SetStyle(TBrushStyle::bsClear);
      const int d = c.penWidth / 2;
      canvas.Rectangle(d, d, w - d, h - d);
      break;
    }
  }
}

void BM_PlainFill(benchmark::State& state) {
  platform::Frame frame;
  frame.Resize(kWidth, kHeight);
  TCanvas canvas;
  canvas.Bind(&frame, {0, 0}, {0, 0, kWidth, kHeight});
  int i = 0;
  for (auto _ : state) {
    // Alternates white and silver, so that each fill really changes the pixels.
    canvas.Brush()->SetColor((++i & 1) ? clWhite : clSilver);
    canvas.FillRect({0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_CanvasRepaint60Controls(benchmark::State& state) {
  platform::Frame frame;
  frame.Resize(kWidth, kHeight);
  const std::vector<Control> controls = TrainingScreen();
  TCanvas canvas;
  for (auto _ : state) {
    for (const Control& c : controls) {
      // The origin moves to the control's corner while the clip stays in frame coordinates: the
      // first button is drawn from 0, 0 but lands at 20, 960.
      canvas.Bind(&frame, {c.bounds.Left, c.bounds.Top}, c.bounds);
      PaintControl(canvas, c);
    }
    canvas.Unbind();
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  // 1 panel, 36 cell parts, 5 frames, the bar, 10 buttons and 8 labels make 61.
  state.counters["controls"] = static_cast<double>(controls.size());
}
BENCHMARK(BM_CanvasRepaint60Controls)->Unit(benchmark::kMillisecond);

}  // namespace
