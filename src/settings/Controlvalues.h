#pragma once
// The settings capture: the state of every setting control inside a container as name/value
// pairs, for the "Props" text that goes back to the host at the end of a training. It only
// reads the controls.

#include <string>

#include "settings/Parlist.h"

class TWinControl;

// Empties `list`, then appends one entry per edit, up-down, drop-down list, check box and
// radio button inside `container`, at any depth below panels and group boxes. Controls are
// recognised by their exact class name, ignoring letter case; the container itself, labels,
// shapes, images and buttons give nothing. The order of the list carries no meaning
// (ParamsToText sorts it).
void CollectControlValues(const TWinControl* container, LPAR& list);

// The settings text of a container: its controls collected and turned into "name=value; "
// pairs in name order (the "Props" text of the training results record).
std::string CaptureSettingsText(const TWinControl* container);
