#pragma once
// The therapist's text size for the workstation's own window: every font of the window grows
// by a fifth at "duży" and comes back to the size it was built with at "normalny". The module's
// settings panel keeps its own fonts (it is the module's, laid out for them).

#include <unordered_map>

#include "choices/WorkstationSettings.h"

class TControl;
class TWinControl;

class WindowTextSize {
 public:
  // Sets the fonts of `root` and of every control under it, but for `keep` and what it holds.
  void Apply(TWinControl& root, const TControl* keep, HostTextSize size);
  HostTextSize Size() const { return size_; }

  // The size a font built at `points` has at `size`.
  static int Points(int points, HostTextSize size);

 private:
  void ApplyTo(TControl& control, const TControl* keep);
  HostTextSize size_ = HostTextSize::Normal;
  // The size each control's font was built with, taken the first time the size changes.
  std::unordered_map<const TControl*, int> built_;
};
