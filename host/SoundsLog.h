#pragma once
// The sounds of a headless run as text: one line per sound the scripted backend recorded.

#include <string>
#include <vector>

#include "platform/Platform.h"

// One line per sound, in the order they were played:
//   START_MS sync|async DURATION_MS WHAT
// WHAT is the archive entry whose bytes the sound was (its name in UTF-8), the file name of a
// sound played by name, or "(N bytes)" when no entry of the archive at `archivePath` holds
// exactly those bytes (or the archive cannot be read). A sound the backend could not decode
// ends in " undecoded".
std::vector<std::string> SoundsLogLines(const std::vector<platform::RecordedSound>& sounds,
                                        const std::string& archivePath);
