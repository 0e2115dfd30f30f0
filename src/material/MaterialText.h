#pragma once
// The material text, line by line. A line is a level line ("POZIOM ..."), a line too short to
// mean anything, or a task line: an optional label such as "12.", the expression, a dash word,
// and four options each closed by ";", the correct one marked with "<ca>".

#include <array>
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "material/Quendilorovexclasses.h"

// The material's own limits. A line is cut after kMaterialLineBytes bytes (the rest up to its
// line feed is skipped), only the first kMaterialWordSlots words of a line count, and a word
// longer than kMaterialWordBytes is split into pieces of that size, each a word of its own, so
// that no ";" or "<ca>" of the line is lost.
constexpr size_t kMaterialLineBytes = 998;
constexpr size_t kMaterialWordSlots = 40;
constexpr size_t kMaterialWordBytes = 31;

using MaterialWords = std::array<std::string, kMaterialWordSlots>;

enum class MaterialLineKind { Level, Ignored, Task };

// Reads the next line into `line` without its line feed. False when the stream had no byte
// left. Reading never stops early and never stalls: an over-long line is cut as described
// above, and the next call starts after its line feed.
bool ReadMaterialLine(std::istream& in, std::string& line);

// The word slots of a line: its words in order, at most kMaterialWordSlots; slots the line does
// not fill hold ";", which closes an option that the line left open. Words are separated by
// space, tab, CR, LF, vertical tab and form feed; the line ends at its first NUL byte.
MaterialWords SplitMaterialWords(std::string_view line);

// Classifies a line; for a task line fills `task` (starting from a reset task).
MaterialLineKind ParseMaterialLine(std::string_view line, CZestaw& task);
