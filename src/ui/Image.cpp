/*
 * Holds a bitmap and draws it at its own size or scaled. The picture reports changes through
 * OnChange, which the image's constructor ties to PictureChanged, so a new bitmap refits (with
 * AutoSize) and repaints the control.
 */
#include "ui/Image.h"

void TPicture::LoadFromStream(TStream& stream) {
  // Decoding into a temporary means a throw skips both the assignment and the notification.
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  bitmap_.Assign(loaded);
  Changed();
}

void TPicture::Assign(const TBitmap& bitmap) {
  bitmap_.Assign(bitmap);
  Changed();
}

void TPicture::Clear() {
  bitmap_.SetSize(0, 0);
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::PictureChanged() {
  // An empty picture leaves the bounds alone, so clearing it does not shrink the control to
  // nothing.
  if (autoSize_ && !picture_.Bitmap()->Empty())
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetCenter(bool center) {
  if (center_ == center) return;
  center_ = center;
  Invalidate();
}

void TImage::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  PictureChanged();
}

TRect TImage::DestRect() const {
  int w = picture_.Width();
  int h = picture_.Height();
  if (stretch_) {
    w = Width();
    h = Height();
  }
  TRect r{0, 0, w, h};
  // A 40-pixel picture in a 105-pixel image starts at 32; a larger picture gets a negative offset.
  if (center_) r = r.Offset((Width() - w) / 2, (Height() - h) / 2);
  return r;
}

void TImage::Paint(TCanvas& canvas) {
  const TBitmap& bitmap = *picture_.Bitmap();
  if (bitmap.Empty()) return;
  const TRect dest = DestRect();
  if (dest.Width() == bitmap.Width() && dest.Height() == bitmap.Height())
    canvas.Draw(dest.Left, dest.Top, bitmap);
  else
    canvas.StretchDraw(dest, bitmap);
}
