#pragma once
// Where the driven window has its controls: a host form built on the scripted toolkit at the
// driven window's size, so that a script clicks the middle of a control wherever the layout puts
// it, not at a point that moves with every change of the layout.

#include <functional>
#include <string>

class THostForm;
class TControl;

// Builds the form at `width` x `height` (with the reading aids' line about speech when this
// machine has none, as the session shows it) and returns what `lines` writes, given a function
// that gives "click X Y\n" for the middle of a control.
std::string HostFormScript(
    int width, int height,
    const std::function<std::string(
        THostForm& form, const std::function<std::string(const TControl*)>& click)>& lines);
