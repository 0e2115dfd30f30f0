#pragma once
// Geometry shared by the builders of the settings panel's groups.

namespace panel_layout {

constexpr int kUpDownWidth = 17;
constexpr int kUpDownHeight = 24;

// The top that centres a control of `height` on a row element at `rowTop` of `rowHeight`.
constexpr int CentredTop(int rowTop, int rowHeight, int height) {
  return rowTop + (rowHeight - height) / 2;
}

}  // namespace panel_layout
