#pragma once
// TLabel: text painted on the parent. AutoSize fits the bounds to the text; WordWrap breaks
// lines at spaces inside Width ("\n" always breaks); Alignment and Layout place the lines;
// a transparent label leaves its background unpainted. With ShowAccelChar (the default) a
// '&' marks an underlined accelerator and is not shown ("&&" shows one '&').

#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/WidgetPaint.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  std::string ClassName() const override { return "TLabel"; }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool show);

  // The lines the caption is drawn as at the current width and font.
  std::vector<widgets::AccelText> Lines();

 protected:
  // Plain label painting: background unless transparent, then the lines in the label's font.
  void Paint(TCanvas& canvas) override;
  void TextChanged() override;
  void FontChanged() override;
  void Resize() override;
  // Fits the bounds to the text when AutoSize is on (the right edge stays for right-aligned
  // labels; a word-wrapping label keeps its width and fits its height), once they are next
  // read or painted: a label is given its family, size, style and caption one after the
  // other, and is measured only in the last of them.
  void AdjustBounds();
  void UpdateDeferredBounds() override;

 private:
  std::vector<widgets::AccelText> LinesFor(TCanvas& canvas, int width);
  bool autoSize_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  bool adjusting_ = false;
};
