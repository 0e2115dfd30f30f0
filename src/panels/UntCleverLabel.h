#pragma once
// TCleverLabel: the label the training window shows task texts in. Besides plain text it can
// show a sentence with one phrase in bold, centred as one line: it keeps the pattern (the
// sentence with the phrase replaced by "...") and the full sentence, and the caption decides
// which of them is shown. It can also draw an outer frame whose colour follows a state number,
// and an inner frame inside it. Its lines may be spaced wider than the font's own line height.

#include <array>
#include <memory>
#include <string>

#include "ui/Label.h"

class TCleverLabel : public TLabel {
 public:
  // What marks the place of the phrase in a pattern.
  static constexpr const char* kGap = "...";

  explicit TCleverLabel(TComponent* owner);
  std::string ClassName() const override { return "TCleverLabel"; }

  // Outer frame colour for each frame state 0..3.
  TColor FrameColor(int state) const { return frameColors_[static_cast<size_t>(state)]; }
  void SetFrameColor(int state, TColor color);
  TColor InnerFrameColor() const { return innerFrameColor_; }
  void SetInnerFrameColor(TColor color);
  // Pen widths minus one: 0 draws no frame.
  int FrameWidth() const { return frameWidth_; }
  void SetFrameWidth(int width);
  int InnerFrameWidth() const { return innerFrameWidth_; }
  void SetInnerFrameWidth(int width);
  // Chooses the outer frame colour; a state outside 0..3 keeps the pen's last colour.
  int FrameState() const { return frameState_; }
  void SetFrameState(int state);

  const std::string& Pattern() const { return pattern_; }
  void SetPattern(const std::string& text) { pattern_ = text; }
  const std::string& FullText() const { return fullText_; }
  void SetFullText(const std::string& text) { fullText_ = text; }
  // The control whose caption fills the gap of the pattern; null when none (or when it was
  // destroyed since).
  TControl* Source() const;

  // 1 shows the pattern (with "..." in the normal font), 2 the full sentence; any value
  // repaints.
  void ShowVersion(int which);
  // Caption = the pattern with every gap filled by the source's caption (by nothing when
  // source is null); remembers the source.
  void FillGap(TControl* source);
  // Shows the trimmed caption with `count` of its words in bold, counted from word `first`
  // (from the last word backwards when fromEnd is set). Words are split at single spaces, so
  // two spaces in a row make an empty word. A range reaching past the words is clipped to them.
  void HighlightWords(int first, int count, bool fromEnd);
  // Back to the plain caption: pattern, full text and caption all the current caption.
  void ClearHighlight();

  // The distance between the lines of a plain caption, in percent of the font's size: 150
  // spaces them 1.5. 100, the default, keeps the font's own line height, as a label draws it.
  int LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int percent);
  // From one line's top to the next one's, in pixels: the font's line height, or the spacing
  // when that is larger.
  int LineStep();
  // The height the caption's lines take at the label's width and font, and whether they fit the
  // label whole: every line within its width (a word wider than the label would be cut) and all
  // of them within its height.
  int TextBlockHeight();
  bool TextFits();

  // Where the bold phrase was last drawn (x range in the label's coordinates).
  int HighlightLeft() const { return highlightLeft_; }
  int HighlightRight() const { return highlightRight_; }

 protected:
  // The plain label, the frames, and over them the highlighted sentence when the caption is
  // the full text.
  void Paint(TCanvas& canvas) override;
  void TextChanged() override;
  // Draws `full` on one line centred on the label, the part of it that fills the pattern's
  // gap in bold. `rect` is cleared first, inside the current pen width.
  void DrawHighlighted(TCanvas& canvas, TRect rect, const std::string& full,
                       const std::string& pattern);
  // The plain caption with its lines LineStep() apart.
  void PaintSpaced(TCanvas& canvas);

 private:
  void SetSource(TControl* source);
  // A label whose pattern or full text is empty mirrors its source's caption.
  void FollowSource();
  std::array<TColor, 4> frameColors_;
  TColor innerFrameColor_;
  int frameWidth_ = 0;
  int innerFrameWidth_ = 0;
  int frameState_ = 0;
  int lineSpacing_ = 100;
  std::string pattern_;
  std::string fullText_;
  TControl* source_ = nullptr;
  std::weak_ptr<const int> sourceLife_;
  bool following_ = false;
  // Written by painting: a record of where the phrase went, read by nothing that paints.
  int highlightLeft_ = 0;
  int highlightRight_ = 0;
};
