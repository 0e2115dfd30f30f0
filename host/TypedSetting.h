#pragma once
// A --set value for one of the settings panel's edits, taken as if the therapist had typed it:
// what the panel's own check of a typed number would refuse is refused with the panel's own
// message, before the edit ever holds it.

#include <string>

class TEdit;

// False with `message` (Windows-1250, the panel's words) when typing `text` (Windows-1250)
// into `edit` and leaving it would be refused: a read-only edit, a control character, and for
// an edit with an up-down anything but digits or a number outside the up-down's range.
bool CheckTypedSetting(const TEdit& edit, const std::string& text, std::string& message);

// Types `text` into `edit` as the therapist does: the edit is entered, takes the trimmed text
// and is left, so that the panel's handlers run. Only for a text CheckTypedSetting accepted.
void TypeSetting(TEdit& edit, const std::string& text);
