#include "ui/WidgetPaint.h"

namespace widgets {

void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  TBrush saved;
  saved.Assign(*canvas.Brush());
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
    canvas.Brush()->SetColor(topLeft);
    canvas.FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1});
    canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1});
    canvas.Brush()->SetColor(bottomRight);
    canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  canvas.Brush()->Assign(saved);
}

void SunkenBorder(TCanvas& canvas, TRect& rect) {
  Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
}

void ButtonBorder(TCanvas& canvas, TRect& rect, bool pressed) {
  if (pressed) {
    Frame3D(canvas, rect, cl3DDkShadow, clBtnHighlight, 1);
    Frame3D(canvas, rect, clBtnShadow, cl3DLight, 1);
  } else {
    Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, rect, cl3DLight, clBtnShadow, 1);
  }
}

void FocusRect(TCanvas& canvas, const TRect& rect) {
  if (rect.IsEmpty()) return;
  for (int x = rect.Left; x < rect.Right; x += 2) {
    canvas.SetPixel(x, rect.Top, clBlack);
    canvas.SetPixel(x, rect.Bottom - 1, clBlack);
  }
  for (int y = rect.Top; y < rect.Bottom; y += 2) {
    canvas.SetPixel(rect.Left, y, clBlack);
    canvas.SetPixel(rect.Right - 1, y, clBlack);
  }
}

AccelText ParseAccel(const std::string& caption, bool showAccelChar) {
  AccelText out;
  if (!showAccelChar) {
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

std::string StripAccel(const std::string& caption) { return ParseAccel(caption, true).text; }

namespace {
void DrawLineIn(TCanvas& canvas, int x, int y, const AccelText& line, TColor color) {
  canvas.Font()->SetColor(color);
  canvas.TextOut(x, y, line.text);
  if (line.underline < 0) return;
  const size_t at = static_cast<size_t>(line.underline);
  const int left = x + canvas.TextWidth(line.text.substr(0, at));
  const int width = canvas.TextWidth(line.text.substr(at, 1));
  const int base = y + canvas.TextHeight(line.text) - 2;
  TBrush saved;
  saved.Assign(*canvas.Brush());
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(color);
  canvas.FillRect({left, base, left + width, base + 1});
  canvas.Brush()->Assign(saved);
}
}  // namespace

void DrawAccelLine(TCanvas& canvas, int x, int y, const AccelText& line, bool enabled) {
  const TColor color = canvas.Font()->Color();
  if (enabled) {
    DrawLineIn(canvas, x, y, line, color);
    return;
  }
  // Greyed text is embossed: a light copy one pixel down and right under a shadowed one.
  TBrush saved;
  saved.Assign(*canvas.Brush());
  DrawLineIn(canvas, x + 1, y + 1, line, clBtnHighlight);
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  DrawLineIn(canvas, x, y, line, clBtnShadow);
  canvas.Brush()->Assign(saved);
  canvas.Font()->SetColor(color);
}

}  // namespace widgets
