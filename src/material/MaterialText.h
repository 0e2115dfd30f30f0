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

// Classifies a line; for a task line fills `task` (starting from a reset task), its identity
// and the kind of its marked option included.
MaterialLineKind ParseMaterialLine(std::string_view line, CZestaw& task);

// Reads the archive's kinds entry into the bank. The entry has one line per task, in the order of
// the tasks in the bank, "LEVEL<TAB>IDENTITY<TAB>KINDS" (the 1-based level, the task's identity,
// and one letter per option: C, L, R, U or "-"), and "#" comment lines. A line gives its kinds to
// the task at its position only when it names that task's level and identity and puts C on the
// task's marked option alone; every other task keeps what the material text gave it. A damaged
// entry, or one packed with another material, therefore changes nothing it does not match.
void ApplyOptionKinds(std::istream& kindsText, CVektorPoziomow& bank);
