#pragma once
// Drawing: fonts, pens, brushes, the canvas that paints into the 32-bit frame, and bitmaps.
// Text is Windows-1250; the canvas converts it for the font engine. Fonts are looked up by
// family name through fontconfig, at 96 pixels per inch.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "ui/Stream.h"
#include "ui/SysUtils.h"
#include "ui/Types.h"

// Bytes that are not a picture this toolkit can decode.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

enum TFontStyleBits : uint32_t {
  fsBold = 1u << 0,
  fsItalic = 1u << 1,
  fsUnderline = 1u << 2,
  fsStrikeOut = 1u << 3,
};
using TFontStyles = TFlagSet<TFontStyleBits>;

// What fonts, pens and brushes share: OnChange fires after any change of the object.
class TGraphicsObject {
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange();
  }
  // Stores `value` and notifies when it differs from what `field` held.
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
};

// A font description. Size is in points; Height is the class library's pixel height
// (negative = character height without internal leading, so Height -11 is Size 8 at 96 dpi).
// OnChange lets the owning control invalidate and stop following its parent's font.
class TFont : public TGraphicsObject {
 public:
  TFont();
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Size() const { return size_; }
  void SetSize(int points);
  int Height() const;  // -(Size * 96 / 72), rounded
  void SetHeight(int height);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  int Charset() const { return charset_; }
  void SetCharset(int charset) { charset_ = charset; }
  // Copies name, size, colour, style and charset, then notifies once.
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;

 private:
  std::string name_ = "MS Sans Serif";
  int size_ = 8;
  TColor color_ = clWindowText;
  TFontStyles style_;
  int charset_ = 1;  // the default character set
};

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TPenMode { pmCopy };

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) { Set(color_, color); }
  int Width() const { return width_; }
  void SetWidth(int width) { Set(width_, width < 1 ? 1 : width); }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style) { Set(style_, style); }
  void Assign(const TPen& o) {
    color_ = o.color_;
    width_ = o.width_;
    style_ = o.style_;
    Changed();
  }

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = TPenStyle::psSolid;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) { Set(color_, color); }
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style) { Set(style_, style); }
  void Assign(const TBrush& o) {
    color_ = o.color_;
    style_ = o.style_;
    Changed();
  }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

class TBitmap;
namespace fonts {
struct OpenFont;
}

// A canvas keeps its font, pen and brush between uses. It draws only while it is bound to a
// frame (the toolkit binds a control's canvas during painting, with the control's origin and
// clip); measuring text works at any time.
class TCanvas {
 public:
  TCanvas();
  TFont* Font() { return &font_; }
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }

  // Fills with the brush (nothing when the brush is clear).
  void FillRect(const TRect& rect);
  // Outline with the pen and interior with the brush. A pen of width w is centred on the
  // one-pixel outline (columns x1 and x2 - 1, rows y1 and y2 - 1), as classic GDI draws it: the
  // left band covers x1 - w/2 .. x1 + (w-1)/2, the right band x2-1 - w/2 .. x2-1 + (w-1)/2. So a
  // 3-pixel pen rectangle from (1,1) to (W-1,H-1) paints exactly the 3-pixel border of W x H.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void FrameRect(const TRect& rect);  // a one-pixel frame in the brush colour
  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // with the pen, excluding the end point
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polygon(const std::vector<TPoint>& points);  // filled with the brush, outlined with the pen

  // Text in the current font, top-left at (x, y); the background (the extent box) is filled
  // with the brush unless the brush is clear. The pen position moves to the end of the text.
  void TextOut(int x, int y, const std::string& text);
  // Text clipped to rect; unless the brush is clear, the whole rect is filled first.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  // Width of the text and the font's line height, which covers its descenders and marks, so
  // that everything TextOut draws lies within the box; the height is the same for every text
  // in one font (empty text included).
  TSize TextExtent(const std::string& text);
  // Each half of the extent alone: a font's line height is measured over letters of its own,
  // which a width does not need, nor a height the text's glyphs.
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);

  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& rect, const TBitmap& bitmap);

  TColor Pixel(int x, int y) const;  // clNone outside the bound frame or clip
  void SetPixel(int x, int y, TColor color);

  // Binding to a frame: origin is where (0,0) of this canvas lies in the frame; clip is in
  // frame coordinates. Used by the toolkit's painting and by code that paints off-screen.
  void Bind(platform::Frame* frame, TPoint origin, const TRect& clip);
  void Unbind();
  bool IsBound() const { return frame_ != nullptr; }
  // The frame the canvas is bound to (null when unbound); the toolkit binds children's
  // canvases to the same frame while it paints a control tree.
  platform::Frame* BoundFrame() const { return frame_; }
  TPoint Origin() const { return origin_; }
  TRect ClipRect() const;  // in canvas coordinates
  // Rectangles of the frame that opaque controls painted later cover wholly. Fills (rectangles,
  // brushes, text backgrounds) leave them out, since whatever they wrote there would be painted
  // over anyway; the pixels painted are the same, only fewer. Lines and text ink ignore them:
  // they are small. The toolkit sets them while a control paints; Unbind clears them.
  void SetCovered(const std::vector<TRect>& rects) { covered_.assign(rects.begin(), rects.end()); }
  const std::vector<TRect>& Covered() const { return covered_; }

 private:
  void FillFrameRect(TRect frameRect, uint32_t pixel);
  // Fills the parts of r (clipped already) outside the covered rectangles from `first` on.
  void FillUncovered(const TRect& r, size_t first, uint32_t pixel);
  // One horizontal run [x1, x2) of row y, in canvas coordinates, clipped.
  void FillSpan(int y, int x1, int x2, uint32_t pixel);
  // A pen-sized square centred on (x, y), as a wide pen stamps it along a line.
  void StampPen(int x, int y, uint32_t pixel);
  TRect ToFrame(const TRect& r) const { return r.Offset(origin_.x, origin_.y); }
  // Blends the text's ink at (x, y) into the frame within frameClip; with TextBox::Filled the
  // extent box is first filled with the brush.
  enum class TextBox { Clear, Filled };
  void DrawText(const TRect& frameClip, int x, int y, const std::string& text, TextBox background);
  // The open font of font_, looked up again only when the description changed since.
  fonts::OpenFont* OpenFont();
  TFont font_;
  fonts::OpenFont* openFont_ = nullptr;
  std::string openName_;
  int openSize_ = 0;
  uint32_t openStyle_ = 0;
  TPen pen_;
  TBrush brush_;
  TPoint penPos_;
  platform::Frame* frame_ = nullptr;
  TPoint origin_;
  TRect clip_;
  std::vector<TRect> covered_;
};

// A picture in memory, 32-bit. Loads Windows BMP (1/4/8/24/32-bit uncompressed at least).
class TBitmap {
 public:
  TBitmap() = default;
  int Width() const { return frame_.width; }
  int Height() const { return frame_.height; }
  bool Empty() const { return frame_.width == 0 || frame_.height == 0; }
  void SetSize(int width, int height);
  // Throws EInvalidGraphic (an Exception) when the bytes are not a bitmap; never crashes.
  void LoadFromStream(TStream& stream);
  void LoadFromBytes(const uint8_t* data, size_t size);
  void Assign(const TBitmap& other) { frame_ = other.frame_; }
  // A canvas bound to the bitmap's pixels (valid until the size changes).
  TCanvas* Canvas();
  const platform::Frame& Pixels() const { return frame_; }
  platform::Frame& Pixels() { return frame_; }

 private:
  platform::Frame frame_;
  std::unique_ptr<TCanvas> canvas_;
};

// Font lookup and text rendering shared by every canvas. One open font per face and size.
namespace fonts {
// The file that fontconfig resolves a family in a style (bold, italic) to (scalable fonts only;
// "MS Sans Serif" is aliased to Liberation Sans). Empty when nothing was found.
std::string ResolveFamily(const std::string& family, TFontStyles style);
}  // namespace fonts
