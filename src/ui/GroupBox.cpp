#include "ui/GroupBox.h"

#include "ui/WidgetPaint.h"

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::Paint(TCanvas& canvas) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect({0, 0, Width(), Height()});
  canvas.Font()->Assign(*Font());
  const widgets::AccelText line =
      widgets::ParseAccel(Caption(), widgets::Ampersand::MarksAccelerator);
  const int textHeight = canvas.TextHeight("W");
  // The etched frame: a shadow line with a highlight line one pixel inside and below it.
  TRect outer{0, textHeight / 2 - 1, Width(), Height()};
  TRect light = outer.Offset(1, 1);
  widgets::Frame3D(canvas, light, clBtnHighlight, clBtnHighlight, 1);
  TRect dark{outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1};
  widgets::Frame3D(canvas, dark, clBtnShadow, clBtnShadow, 1);
  if (line.text.empty()) return;
  const int textWidth = canvas.TextWidth(line.text);
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect({6, 0, 8 + textWidth + 2, textHeight});
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  widgets::DrawAccelLine(canvas, 8, 0, line, Enabled());
}
