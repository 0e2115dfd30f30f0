#include "ui/WidgetPaint.h"

namespace widgets {

void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  TBrush saved;
  saved.Assign(*canvas.Brush());
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  // Each pass draws one ring and moves the rectangle in by a pixel, stopping early once nothing is
  // left, so a large width on a tiny rectangle does no harm.
  for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
    canvas.Brush()->SetColor(topLeft);
    canvas.FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1});
    canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1});
    canvas.Brush()->SetColor(bottomRight);
    // Drawn second and at full length, so the top right and bottom left corners take the
    // bottomRight colour. For {0, 0, 10, 10} the top line covers x 0 to 8 and the right column x
    // 9.
    canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  canvas.Brush()->Assign(saved);
}

void SunkenBorder(TCanvas& canvas, TRect& rect) {
  // The outer ring shrinks rect, which places the second ring directly inside it; {0, 0, 13, 13}
  // comes back as {2, 2, 11, 11}.
  Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
}

void ButtonBorder(TCanvas& canvas, TRect& rect, ButtonLook look) {
  if (look == ButtonLook::Pressed) {
    Frame3D(canvas, rect, cl3DDkShadow, clBtnHighlight, 1);
    Frame3D(canvas, rect, clBtnShadow, cl3DLight, 1);
  } else {
    Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, rect, cl3DLight, clBtnShadow, 1);
  }
}

void FocusRect(TCanvas& canvas, const TRect& rect) {
  if (rect.IsEmpty()) return;
  // Right and Bottom are exclusive, hence the - 1 on the far edges. Single pixels are set, so the
  // brush and pen play no part.
  for (int x = rect.Left; x < rect.Right; x += 2) {
    canvas.SetPixel(x, rect.Top, clBlack);
    canvas.SetPixel(x, rect.Bottom - 1, clBlack);
  }
  for (int y = rect.Top; y < rect.Bottom; y += 2) {
    canvas.SetPixel(rect.Left, y, clBlack);
    canvas.SetPixel(rect.Right - 1, y, clBlack);
  }
}

AccelText ParseAccel(const std::string& caption, Ampersand ampersand) {
  AccelText out;
  if (ampersand == Ampersand::Literal) {
    out.text = caption;
    return out;
  }
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out.text += caption[i];
      continue;
    }
    if (i + 1 >= caption.size()) break;  // a lone trailing '&' shows nothing
    ++i;
    if (caption[i] != '&' && out.underline < 0) out.underline = static_cast<int>(out.text.size());
    out.text += caption[i];
  }
  return out;
}

std::string StripAccel(const std::string& caption) {
  return ParseAccel(caption, Ampersand::MarksAccelerator).text;
}

namespace {
void DrawLineIn(TCanvas& canvas, int x, int y, const AccelText& line, TColor color) {
  canvas.Font()->SetColor(color);
  canvas.TextOut(x, y, line.text);
  if (line.underline < 0) return;
  const size_t at = static_cast<size_t>(line.underline);
  // The underline starts where the text before the marked character ends, measured in the font
  // already set on the canvas.
  const int left = x + canvas.TextWidth(line.text.substr(0, at));
  const int width = canvas.TextWidth(line.text.substr(at, 1));
  const int base = y + canvas.TextHeight(line.text) - 2;
  TBrush saved;
  saved.Assign(*canvas.Brush());
  // The caller may have a clear brush set for the text background, so the bar needs a solid one,
  // and the caller's brush is restored afterwards.
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(color);
  canvas.FillRect({left, base, left + width, base + 1});
  canvas.Brush()->Assign(saved);
}
}  // namespace

void DrawAccelLine(TCanvas& canvas, int x, int y, const AccelText& line, bool enabled) {
  // Read before drawing, because DrawLineIn changes the font colour and the embossed path has to
  // put it back.
  const TColor color = canvas.Font()->Color();
  if (enabled) {
    DrawLineIn(canvas, x, y, line, color);
    return;
  }
  // Greyed text is embossed: a light copy one pixel down and right under a shadowed one.
  TBrush saved;
  saved.Assign(*canvas.Brush());
  DrawLineIn(canvas, x + 1, y + 1, line, clBtnHighlight);
  // With a clear brush the shadowed copy does not paint a text background over the light copy
  // beneath it.
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  DrawLineIn(canvas, x, y, line, clBtnShadow);
  canvas.Brush()->Assign(saved);
  canvas.Font()->SetColor(color);
}

void PaintButtonFace(TCanvas& canvas, const TControl& control, const TRect& rect, ButtonLook look) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(control.Color());
  canvas.FillRect(rect);
  canvas.Font()->Assign(*control.Font());
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const AccelText line = ParseAccel(control.Caption(), Ampersand::MarksAccelerator);
  const TSize extent = canvas.TextExtent(line.text);
  const int shiftBy = look == ButtonLook::Pressed ? 1 : 0;
  DrawAccelLine(canvas, (control.Width() - extent.cx) / 2 + shiftBy,
                (control.Height() - extent.cy) / 2 + shiftBy, line, control.Enabled());
}

void PaintToggle(TCanvas& canvas, const TControl& control, ToggleKind kind, bool checked,
                 bool focused, TAlignment alignment) {
  const bool captionRight = alignment == TAlignment::taRightJustify;
  constexpr int kBox = 13;
  constexpr int kGap = 4;
  const int w = control.Width();
  const int h = control.Height();
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(control.Color());
  canvas.FillRect({0, 0, w, h});

  const int boxLeft = captionRight ? 0 : w - kBox;
  const int boxTop = (h - kBox) / 2;
  const bool enabled = control.Enabled();
  const TColor face = enabled ? clWindow : clBtnFace;
  const TColor mark = enabled ? clWindowText : clGrayText;
  if (kind == ToggleKind::CheckBox) {
    TRect box{boxLeft, boxTop, boxLeft + kBox, boxTop + kBox};
    SunkenBorder(canvas, box);
    canvas.Brush()->SetColor(face);
    canvas.FillRect(box);
    if (checked) {
      // The classic tick: seven columns, each three pixels high.
      static constexpr int kTick[7] = {2, 3, 4, 3, 2, 1, 0};
      canvas.Brush()->SetColor(mark);
      for (int i = 0; i < 7; ++i) {
        const int x = boxLeft + 3 + i;
        const int y = boxTop + 3 + kTick[i];
        canvas.FillRect({x, y, x + 1, y + 3});
      }
    }
  } else {
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetStyle(TPenStyle::psSolid);
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Brush()->SetColor(face);
    canvas.Ellipse(boxLeft, boxTop, boxLeft + 12, boxTop + 12);
    canvas.Pen()->SetColor(cl3DDkShadow);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.Ellipse(boxLeft + 1, boxTop + 1, boxLeft + 11, boxTop + 11);
    if (checked) {
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(mark);
      canvas.Pen()->SetColor(mark);
      canvas.Ellipse(boxLeft + 4, boxTop + 4, boxLeft + 8, boxTop + 8);
    }
  }

  canvas.Font()->Assign(*control.Font());
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const AccelText line = ParseAccel(control.Caption(), Ampersand::MarksAccelerator);
  const TSize extent = canvas.TextExtent(line.text);
  const int textLeft = captionRight ? kBox + kGap : 0;
  const int textTop = (h - extent.cy) / 2;
  if (!line.text.empty()) DrawAccelLine(canvas, textLeft, textTop, line, enabled);
  if (focused) {
    FocusRect(canvas,
              TRect{textLeft - 1, textTop, textLeft + extent.cx + 1, textTop + extent.cy}.Intersect(
                  {0, 0, w, h}));
  }
}

}  // namespace widgets
