#include "panels/UntCleverLabel.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/SysUtils.h"
#include "ui/WidgetPaint.h"

namespace {

constexpr TColor kBackground = RgbHex(0xFEFDF1);
constexpr std::string_view kGapText = TCleverLabel::kGap;

// Every occurrence of `from` (which is not empty) replaced by `to`, scanning left to right.
std::string ReplaceAll(const std::string& text, std::string_view from, const std::string& to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// A word of a caption as the byte range [begin, end). Every space ends a word, so two spaces
// in a row give an empty word; text after the last space is the last word.
struct TWordSpan {
  size_t begin;
  size_t end;
};

std::vector<TWordSpan> SplitWords(const std::string& text) {
  std::vector<TWordSpan> words;
  size_t pos = 0;
  for (;;) {
    const size_t space = text.find(' ', pos);
    if (space == std::string::npos) {
      if (pos < text.size()) words.push_back({pos, text.size()});
      return words;
    }
    words.push_back({pos, space});
    pos = space + 1;
  }
}

}  // namespace

TCleverLabel::TCleverLabel(TComponent* owner)
    : TLabel(owner),
      frameColors_{RgbHex(0x7DD2A4), RgbHex(0xFF0000), RgbHex(0x4A9427), RgbHex(0xFCE903)},
      innerFrameColor_(RgbHex(0x4A9427)) {
  SetColor(kBackground);
  SetAlignment(TAlignment::taCenter);
  SetAutoSize(false);
  SetLayout(TTextLayout::tlCenter);
}

void TCleverLabel::SetFrameColor(int state, TColor color) {
  TColor& slot = frameColors_[static_cast<size_t>(state)];
  if (slot == color) return;
  slot = color;
  Invalidate();
}

void TCleverLabel::SetInnerFrameColor(TColor color) {
  if (innerFrameColor_ == color) return;
  innerFrameColor_ = color;
  Invalidate();
}

void TCleverLabel::SetFrameWidth(int width) {
  if (frameWidth_ == width) return;
  frameWidth_ = width;
  Invalidate();
}

void TCleverLabel::SetInnerFrameWidth(int width) {
  if (innerFrameWidth_ == width) return;
  innerFrameWidth_ = width;
  Invalidate();
}

void TCleverLabel::SetFrameState(int state) {
  if (frameState_ == state) return;
  frameState_ = state;
  Invalidate();
}

TControl* TCleverLabel::Source() const { return sourceLife_.expired() ? nullptr : source_; }

void TCleverLabel::SetSource(TControl* source) {
  source_ = source;
  sourceLife_ = source ? source->LifeToken() : std::weak_ptr<const int>();
}

void TCleverLabel::ShowVersion(int which) {
  if (which == 1) SetCaption(pattern_);
  if (which == 2) SetCaption(fullText_);
  // The caption's setter repaints when the text changed; the same text repaints nothing.
  FollowSource();
}

void TCleverLabel::FillGap(TControl* source) {
  const std::string fill = source ? source->Caption() : std::string();
  SetSource(source);
  SetCaption(ReplaceAll(pattern_, kGapText, fill));
  FollowSource();
}

void TCleverLabel::HighlightWords(int first, int count, bool fromEnd) {
  SetTransparent(true);
  const std::string caption = Caption();
  const std::vector<TWordSpan> words = SplitWords(caption);
  const int64_t n = static_cast<int64_t>(words.size());
  int64_t lo = fromEnd ? n - first - count : first;
  int64_t hi = lo + count;
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, n);

  const std::string trimmed = Trim(caption);
  const size_t lead = caption.size() - TrimLeft(caption).size();
  std::string pattern = trimmed;
  if (count > 0 && lo < hi) {
    // Only the chosen words become the gap. Replacing every occurrence of the phrase would
    // also swallow the same letters elsewhere ("kot i kot", or "a" inside "Ala"), and the
    // sentence would then be drawn with the wrong words in bold and stray "..." in it.
    const size_t begin = std::max(words[static_cast<size_t>(lo)].begin, lead);
    const size_t end = std::min(words[static_cast<size_t>(hi - 1)].end, lead + trimmed.size());
    if (begin < end)
      pattern =
          trimmed.substr(0, begin - lead) + std::string(kGapText) + trimmed.substr(end - lead);
  }

  SetSource(this);
  pattern_ = pattern;
  fullText_ = trimmed;
  ShowVersion(2);
}

void TCleverLabel::ClearHighlight() {
  const std::string text = Caption();
  FillGap(nullptr);
  fullText_ = text;
  pattern_ = text;
  SetCaption(text);
}

void TCleverLabel::TextChanged() {
  TLabel::TextChanged();
  FollowSource();
}

void TCleverLabel::FollowSource() {
  // Painting must not change the caption, so the mirroring happens whenever the label's own
  // texts change instead of at the next repaint.
  if (following_ || (!pattern_.empty() && !fullText_.empty())) return;
  TControl* source = Source();
  if (!source || source == this) return;
  following_ = true;
  SetCaption(source->Caption());
  following_ = false;
}

void TCleverLabel::SetLineSpacing(int percent) {
  if (lineSpacing_ == percent) return;
  lineSpacing_ = percent;
  Invalidate();
}

int TCleverLabel::LineStep() {
  Canvas()->Font()->Assign(*Font());
  const int lineHeight = Canvas()->TextHeight("W");
  if (lineSpacing_ <= 100) return lineHeight;
  // The size in pixels at 96 dots an inch, as the font engine takes points.
  const int spaced = (Font()->Size() * 96 * lineSpacing_ + 72 * 50) / (72 * 100);
  return std::max(lineHeight, spaced);
}

int TCleverLabel::TextBlockHeight() {
  const int lines = static_cast<int>(Lines().size());
  const int lineHeight = Canvas()->TextHeight("W");
  return lines == 0 ? 0 : lineHeight + (lines - 1) * LineStep();
}

bool TCleverLabel::TextFits() {
  for (const widgets::AccelText& line : Lines())
    if (Canvas()->TextWidth(line.text) > Width()) return false;
  return TextBlockHeight() <= Height();
}

void TCleverLabel::PaintSpaced(TCanvas& canvas) {
  if (!Transparent()) {
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect({0, 0, Width(), Height()});
  }
  const std::vector<widgets::AccelText> lines = Lines();
  const int step = LineStep();
  const int block = TextBlockHeight();
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  canvas.Font()->Assign(*Font());
  int y = 0;
  if (Layout() == TTextLayout::tlCenter) y = (Height() - block) / 2;
  if (Layout() == TTextLayout::tlBottom) y = Height() - block;
  for (const widgets::AccelText& line : lines) {
    const int w = canvas.TextWidth(line.text);
    int x = 0;
    if (Alignment() == TAlignment::taCenter) x = (Width() - w) / 2;
    if (Alignment() == TAlignment::taRightJustify) x = Width() - w;
    if (!line.text.empty()) widgets::DrawAccelLine(canvas, x, y, line, Enabled());
    y += step;
  }
}

void TCleverLabel::Paint(TCanvas& canvas) {
  if (lineSpacing_ == 100) {
    TLabel::Paint(canvas);
  } else {
    PaintSpaced(canvas);
  }

  const int w = Width();
  const int h = Height();
  const int fw = frameWidth_;
  const int iw = innerFrameWidth_;
  const TRect outer{fw / 2, fw / 2, w - fw / 2, h - fw / 2};
  const TRect inner{iw / 2 + fw + 1, iw / 2 + fw + 1, w - fw - iw / 2 - 1, h - fw - iw / 2 - 1};

  // Start every paint from a one-pixel pen, so the highlight's cleared area depends only on
  // this paint's frames and not on what the canvas drew last time.
  canvas.Pen()->SetWidth(1);
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  if (frameState_ >= 0 && frameState_ <= 3)
    canvas.Pen()->SetColor(frameColors_[static_cast<size_t>(frameState_)]);
  if (fw != 0) {
    canvas.Pen()->SetWidth(fw + 1);
    canvas.Rectangle(outer);
  }
  canvas.Pen()->SetColor(innerFrameColor_);
  if (iw != 0) {
    canvas.Pen()->SetWidth(iw + 1);
    canvas.Rectangle(inner);
  }

  if (pattern_.empty() || fullText_.empty() || Caption() == pattern_) return;
  if (Caption() == fullText_)
    DrawHighlighted(canvas, inner, fullText_, pattern_);
  else if (Source())
    DrawHighlighted(canvas, inner, Caption(), pattern_);
}

void TCleverLabel::DrawHighlighted(TCanvas& canvas, TRect rect, const std::string& full,
                                   const std::string& pattern) {
  // The phrase is what `full` holds where the pattern has its gap: from one character before
  // the gap, as long as the full text is longer than the pattern without its gap, trimmed.
  std::string before = full;
  std::string after;
  std::string gapless = full;
  std::string phrase;
  const size_t gap = pattern.find(kGapText);
  if (gap != std::string::npos) {
    // A pattern without a gap has no phrase to find: the full text is drawn plainly.
    before = pattern.substr(0, gap);
    after = pattern.substr(gap + kGapText.size());
    gapless = ReplaceAll(pattern, kGapText, std::string());
    const size_t start = gap == 0 ? 0 : gap - 1;
    const int64_t length = static_cast<int64_t>(full.size()) -
                           static_cast<int64_t>(pattern.size()) +
                           static_cast<int64_t>(kGapText.size()) + 1;
    if (length > 0 && start < full.size())
      phrase = Trim(full.substr(start, static_cast<size_t>(length)));
  }

  TFont bold;
  bold.Assign(*Font());
  bold.SetStyle(TFontStyles{fsBold});
  canvas.Font()->Assign(*Font());
  const int gaplessWidth = canvas.TextWidth(gapless);
  canvas.Font()->Assign(bold);
  const int phraseWidth = canvas.TextWidth(phrase);

  const int inset = canvas.Pen()->Width() / 2 + 1;
  rect = {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);

  const int h = Height();
  int x = (Width() - (gaplessWidth + phraseWidth)) / 2;
  canvas.Font()->Assign(*Font());
  canvas.TextOut(x, (h - canvas.TextHeight(before)) / 2, before);
  x += canvas.TextWidth(before);
  canvas.Font()->Assign(bold);
  canvas.TextOut(x, (h - canvas.TextHeight(phrase)) / 2, phrase);
  highlightLeft_ = x;
  x += canvas.TextWidth(phrase);
  highlightRight_ = x;
  canvas.Font()->Assign(*Font());
  canvas.TextOut(x, (h - canvas.TextHeight(after)) / 2, after);
}
