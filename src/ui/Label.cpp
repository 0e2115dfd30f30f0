#include "ui/Label.h"

#include <algorithm>

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 17); }

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  SettleBounds();
  autoSize_ = autoSize;
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  // A right-aligned label keeps its right edge as it fits itself: a fit still to come is made
  // with the alignment it was asked under (SetAutoSize and SetWordWrap settle theirs alike).
  SettleBounds();
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
  if (layout_ == layout) return;
  layout_ = layout;
  Invalidate();
}

void TLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap_ == wordWrap) return;
  SettleBounds();
  wordWrap_ = wordWrap;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool show) {
  if (showAccelChar_ == show) return;
  showAccelChar_ = show;
  AdjustBounds();
  Invalidate();
}

void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::Resize() {
  TGraphicControl::Resize();
  // The width decides where a wrapping label breaks, so a resize can move words anywhere in it.
  if (wordWrap_) Invalidate();
}

std::vector<widgets::AccelText> TLabel::LinesFor(TCanvas& canvas, int width) {
  // Hard breaks first, then (with WordWrap) greedy filling at spaces. A word wider than the
  // line stands alone and is clipped, as the system's text drawing does.
  std::vector<std::string> paragraphs;
  std::string current;
  const std::string& caption = Caption();
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') continue;
    if (caption[i] == '\n' || caption[i] == '\r') {
      paragraphs.push_back(current);
      current.clear();
    } else {
      current += caption[i];
    }
  }
  paragraphs.push_back(current);

  const widgets::Ampersand ampersand =
      showAccelChar_ ? widgets::Ampersand::MarksAccelerator : widgets::Ampersand::Literal;
  std::vector<widgets::AccelText> lines;
  for (const std::string& paragraph : paragraphs) {
    if (!wordWrap_) {
      lines.push_back(widgets::ParseAccel(paragraph, ampersand));
      continue;
    }
    std::string line;
    size_t pos = 0;
    bool first = true;
    while (pos <= paragraph.size()) {
      size_t end = paragraph.find(' ', pos);
      if (end == std::string::npos) end = paragraph.size();
      const std::string word = paragraph.substr(pos, end - pos);
      std::string candidate = line;
      if (!first) candidate += ' ';
      candidate += word;
      if (!first && canvas.TextWidth(widgets::ParseAccel(candidate, ampersand).text) > width) {
        lines.push_back(widgets::ParseAccel(line, ampersand));
        line = word;
      } else {
        line = candidate;
      }
      first = false;
      pos = end + 1;
    }
    lines.push_back(widgets::ParseAccel(line, ampersand));
  }
  return lines;
}

std::vector<widgets::AccelText> TLabel::Lines() {
  // Line breaks depend on text widths, so the canvas needs the label's font before LinesFor
  // measures.
  Canvas()->Font()->Assign(*Font());
  return LinesFor(*Canvas(), Width());
}

void TLabel::AdjustBounds() {
  if (!autoSize_ || adjusting_) return;
  DeferBounds();
}

void TLabel::UpdateDeferredBounds() {
  if (!autoSize_ || adjusting_) return;
  TCanvas& canvas = *Canvas();
  canvas.Font()->Assign(*Font());
  const int lineHeight = canvas.TextHeight("W");
  int width = 0;
  const std::vector<widgets::AccelText> lines = LinesFor(canvas, Width());
  for (const widgets::AccelText& line : lines) {
    // An empty caption still measures as one blank, so an empty label keeps a line's height.
    width = std::max(width, canvas.TextWidth(line.text.empty() ? " " : line.text));
  }
  // A wrapping label keeps the width it wraps in and fits only its height.
  if (wordWrap_) width = Width();
  const int height = lineHeight * static_cast<int>(lines.size());
  int left = Left();
  if (alignment_ == TAlignment::taRightJustify) left += Width() - width;
  adjusting_ = true;
  SetBounds(left, Top(), width, height);
  adjusting_ = false;
}

void TLabel::Paint(TCanvas& canvas) {
  const TRect client{0, 0, Width(), Height()};
  if (!transparent_) {
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(client);
  }
  // With a solid brush the text would fill its own background, even on a transparent label.
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  canvas.Font()->Assign(*Font());
  const std::vector<widgets::AccelText> lines = LinesFor(canvas, Width());
  const int lineHeight = canvas.TextHeight("W");
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  int y = 0;
  // Two 13-pixel lines in a height of 40 start at 7; text taller than the label starts above its
  // top.
  if (layout_ == TTextLayout::tlCenter) y = (Height() - textHeight) / 2;
  if (layout_ == TTextLayout::tlBottom) y = Height() - textHeight;
  for (const widgets::AccelText& line : lines) {
    const int w = canvas.TextWidth(line.text);
    int x = 0;
    if (alignment_ == TAlignment::taCenter) x = (Width() - w) / 2;
    if (alignment_ == TAlignment::taRightJustify) x = Width() - w;
    if (!line.text.empty()) widgets::DrawAccelLine(canvas, x, y, line, Enabled());
    y += lineHeight;
  }
}
