#pragma once
// The therapist's text size for the workstation's own window: the fonts of the window's own
// controls (the title, the numbers, the patient's choices, the buttons) grow by a fifth at
// "duży" and come back to the size they were built with at "normalny". What lays its texts out
// in columns and axes of fixed widths keeps its fonts: the module's settings panel, and the
// history, the record and the recent patients, whose tables would cut their texts otherwise.

#include <unordered_map>
#include <vector>

#include "choices/WorkstationSettings.h"

class TControl;
class TWinControl;

class WindowTextSize {
 public:
  // Sets the fonts of `root` and of every control under it, but for those in `keep` and what
  // they hold.
  void Apply(TWinControl& root, const std::vector<TControl*>& keep, HostTextSize size);
  HostTextSize Size() const { return size_; }

  // The size a font built at `points` has at `size`.
  static int Points(int points, HostTextSize size);

 private:
  void ApplyTo(TControl& control, const std::vector<TControl*>& keep);
  HostTextSize size_ = HostTextSize::Normal;
  // The size each control's font was built with, taken the first time the size changes.
  std::unordered_map<const TControl*, int> built_;
};
