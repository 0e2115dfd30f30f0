#include "choices/WindowTextSize.h"

#include <algorithm>
#include <cmath>

#include "ui/Control.h"
#include "ui/Graphics.h"
#include "ui/WinControl.h"

int WindowTextSize::Points(int points, HostTextSize size) {
  return size == HostTextSize::Large ? static_cast<int>(std::lround(points * 1.2)) : points;
}

void WindowTextSize::Apply(TWinControl& root, const std::vector<TControl*>& keep,
                           HostTextSize size) {
  size_ = size;
  // What keeps its fonts follows the window's no more, before the window's changes.
  for (TControl* control : keep) control->SetParentFont(false);
  ApplyTo(root, keep);
}

void WindowTextSize::ApplyTo(TControl& control, const std::vector<TControl*>& keep) {
  if (std::find(keep.begin(), keep.end(), &control) != keep.end()) return;
  // A control that follows its parent's font grows with it; one with a font of its own (a bold
  // title, the clock) is set from the size it was built with.
  if (!control.ParentFont() || control.Parent() == nullptr) {
    const auto [it, first] = built_.try_emplace(&control, control.Font()->Size());
    control.Font()->SetSize(Points(it->second, size_));
  }
  if (!control.IsWindowed()) return;
  auto& container = static_cast<TWinControl&>(control);
  for (int i = 0; i < container.ControlCount(); ++i) ApplyTo(*container.Controls(i), keep);
}
