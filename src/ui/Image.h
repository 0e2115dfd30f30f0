#pragma once
// TImage with its TPicture. The picture holds one bitmap; Stretch scales it to the bounds,
// Center centres it, AutoSize fits the bounds to it. Code that changes the bitmap in place
// (Picture()->Bitmap()->LoadFromStream(...)) calls Picture()->Changed() afterwards, or uses
// the picture's own loaders, which do.

#include <functional>

#include "ui/Control.h"

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TBitmap* Bitmap() { return &bitmap_; }
  const TBitmap* Bitmap() const { return &bitmap_; }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  // Loads a Windows BMP; throws as TBitmap::LoadFromStream does, leaving the picture as it was.
  void LoadFromStream(TStream& stream);
  void Assign(const TBitmap& bitmap);
  void Clear();
  void Changed();

  std::function<void()> OnChange;

 private:
  TBitmap bitmap_;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  std::string ClassName() const override { return "TImage"; }

  TPicture* Picture() { return &picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  // Where the picture is drawn, in the image's coordinates.
  TRect DestRect() const;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  void PictureChanged();
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool autoSize_ = false;
};
