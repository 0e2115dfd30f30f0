// The same training screen as PaintBench, built from real toolkit controls on a maximised
// form and repainted by the application, as every invalidation does: sixty controls painted
// through the control tree with their own origins and clips.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/Cp1250.h"
#include "platform/scripted/ScriptedBackend.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/SpeedButton.h"

namespace {

// Builds a borderless form as large as the screen, fills it with a tree of panels, shapes, labels
// and buttons, and times one invalidation and repaint per iteration. BuildTrainingScreen creates
// the controls through Make and MakeLabel, with the form as owner and the panel they sit in as
// parent. BM_FormRepaint60Controls installs the backend before starting the toolkit and takes both
// down in the opposite order. These two sizes set the backend's screen as well as the form's
// bounds.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The scripted backend keeps a copy of every presented frame for tests to inspect; the
// benchmark measures painting, so presenting does nothing here.
class NoPresentBackend : public platform::ScriptedBackend {
 public:
  NoPresentBackend() : ScriptedBackend(45000.0, kWidth, kHeight) {}
  void Present(const platform::Frame&) override {}
};

template <class T>
T* Make(TComponent* owner, TWinControl* parent, TRect r) {
  // Owner and parent are separate: the bounds set below are relative to the parent, so a cell's
  // shape starts at 0, 0 wherever the cell lies.
  T* control = new T(owner);
  control->SetParent(parent);
  control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  return control;
}

TLabel* MakeLabel(TForm* form, TWinControl* parent, TRect r, const char* utf8, int size,
                  bool bold) {
  TLabel* label = Make<TLabel>(form, parent, r);
  // Off before the caption is set, so that the label keeps the given rectangle and the text is
  // centred in all of it.
  label->SetAutoSize(false);
  label->SetTransparent(true);
  label->SetAlignment(TAlignment::taCenter);
  label->SetLayout(TTextLayout::tlCenter);
  label->Font()->SetName("Arial");
  label->Font()->SetSize(size);
  label->Font()->SetStyle({bold ? uint32_t{fsBold} : 0u});
  label->SetCaption(Utf8ToCp1250(utf8));
  return label;
}

TForm* BuildTrainingScreen() {
  TForm* form = new TForm(Application);
  form->SetBorderStyle(TFormBorderStyle::bsNone);
  form->SetBounds(0, 0, kWidth, kHeight);
  form->SetColor(RgbHex(0x7DD2A4));
  const int barTop = kHeight - 140;
  TPanel* centre = Make<TPanel>(form, form, {0, 0, kWidth, barTop});
  centre->SetBevelOuter(TBevelCut::bvNone);
  centre->SetColor(RgbHex(0x7DD2A4));
  const char* words[] = {"Ala ma kota", "pies", "żółw", "gęś",  "kot ma mleko", "źrebię",
                         "ćma",         "łódź", "sól",  "ręka", "dąb",          "mysz"};
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 4; ++row) {
      // Column 1, row 2 lies at 700, 460 and shows words[6]: the word list runs down each column
      // in turn.
      const int left = 100 + col * 600;
      const int top = 60 + row * 200;
      TPanel* cell = Make<TPanel>(form, centre, {left, top, left + 520, top + 160});
      cell->SetBevelOuter(TBevelCut::bvNone);
      cell->SetColor(RgbHex(0x7DD2A4));
      TShape* shape = Make<TShape>(form, cell, {0, 0, 520, 160});
      shape->Brush()->SetColor(RgbHex(0xFEFDF1));
      shape->Pen()->SetColor(clGreen);
      shape->Pen()->SetWidth(2);
      MakeLabel(form, cell, {0, 0, 520, 160}, words[col * 4 + row], kHeight / 40, col == 0);
    }
  }
  // The answer frames and the big frame lie under the cells, outlines only.
  for (int row = 0; row < 5; ++row) {
    const TRect r =
        row < 4 ? TRect{692, 52 + row * 200, 1228, 228 + row * 200} : TRect{84, 44, 1836, 868};
    TShape* frame = Make<TShape>(form, centre, r);
    frame->Brush()->SetStyle(TBrushStyle::bsClear);
    frame->Pen()->SetColor(RgbHex(0xFCE903));
    frame->Pen()->SetWidth(8);
    // Created after the cells, the frames would otherwise lie above them; the big frame, sent back
    // last, ends up lowest.
    frame->SendToBack();
  }
  TPanel* bar = Make<TPanel>(form, form, {0, barTop, kWidth, kHeight});
  bar->SetColor(RgbHex(0x85AAD3));
  const char* buttons[] = {"TAK",    "NIE",    "GOTOWE",  "POMOC", "DALEJ",
                           "WSTECZ", "KONIEC", "POWTÓRZ", "PAUZA", "INFO"};
  for (int i = 0; i < 10; ++i) {
    TSpeedButton* b = Make<TSpeedButton>(form, bar, {20 + i * 188, 20, 196 + i * 188, 120});
    b->Font()->SetName("Arial");
    b->Font()->SetSize(22);
    b->Font()->SetStyle({fsBold});
    b->SetCaption(Utf8ToCp1250(buttons[i]));
  }
  const char* info[] = {"Poziom: 3",     "Zadanie 7 z 20", "Poprawne: 6",    "Błędne: 1",
                        "Czas: 0:04:12", "Tempo: średnie", "Podpowiedzi: 0", "Analogie, czytanie"};
  for (int i = 0; i < 8; ++i) {
    // Two labels to a row: label 7 gets top 925 and bottom 940, just reaching the panel's lower
    // edge.
    const int top = 880 + (i / 2) * 15;
    const int left = 1400 + (i % 2) * 250;
    MakeLabel(form, centre, {left, top, left + 240, top + 15}, info[i], 8, false);
  }
  return form;
}

// The library may call this function more than once while it settles the iteration count, so each
// call builds and tears down the toolkit completely.
void BM_FormRepaint60Controls(benchmark::State& state) {
  platform::InstallBackend(std::make_unique<NoPresentBackend>());
  InitializeToolkit();
  TForm* form = BuildTrainingScreen();
  form->Show();
  Application->PaintScreen();  // the first paint opens the fonts and renders the captions
  for (auto _ : state) {
    Application->InvalidateScreen();
    Application->PaintScreen();
    benchmark::DoNotOptimize(Application->LastFrame().pixels.data());
  }
  // Read before FinalizeToolkit, while the form is still there to ask.
  state.counters["controls"] = form->ComponentCount();
  FinalizeToolkit();
  platform::ReleaseBackend();
}
BENCHMARK(BM_FormRepaint60Controls)->Unit(benchmark::kMillisecond);

}  // namespace
