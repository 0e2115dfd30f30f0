#pragma once
// The sounds of a headless run as text: one line per sound the scripted backend recorded.

#include <string>
#include <vector>

#include "platform/Platform.h"

// One line per sound, in the order they were played:
//   START_MS sync|async DURATION_MS WHAT
// WHAT is the archive entry whose bytes the sound was (its name in UTF-8), the file name of a
// sound played by name, or "(N bytes)" when no entry of the archive at `archivePath` holds
// exactly those bytes (or the archive cannot be read). Control characters in names are
// written as \xNN. A sound the player refused ends in " refused: " and the reason; one it could
// not decode otherwise in " undecoded". Only the archive's directory and the entries of a
// sound's size are read, so the log costs no more memory than the sounds themselves.
//
// A text spoken by read-aloud is `speech: "TEXT"` (UTF-8; control characters, '"' and '\'
// written as \xNN), followed by " stopped at MS" when it was cut short before its end, MS
// being the virtual time of the cut; DURATION_MS is always the whole wave's.
std::vector<std::string> SoundsLogLines(const std::vector<platform::RecordedSound>& sounds,
                                        const std::string& archivePath);
