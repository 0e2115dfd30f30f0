#include <cmath>

#include "ui/Graphics.h"

TFont::TFont() = default;

void TFont::SetName(const std::string& name) { Set(name_, name); }

void TFont::SetSize(int points) { Set(size_, points < 1 ? 1 : points); }

int TFont::Height() const { return -static_cast<int>(std::lround(size_ * 96.0 / 72.0)); }

void TFont::SetHeight(int height) {
  // Both signs are read as the character height in pixels; the cell height that a positive
  // value means in the class library differs from it only by the internal leading.
  SetSize(static_cast<int>(std::lround(std::abs(height) * 72.0 / 96.0)));
}

void TFont::SetColor(TColor color) { Set(color_, color); }

void TFont::SetStyle(TFontStyles style) { Set(style_, style); }

void TFont::Assign(const TFont& other) {
  if (SameAs(other)) return;
  name_ = other.name_;
  size_ = other.size_;
  color_ = other.color_;
  style_ = other.style_;
  charset_ = other.charset_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && size_ == other.size_ && color_ == other.color_ &&
         style_ == other.style_ && charset_ == other.charset_;
}
