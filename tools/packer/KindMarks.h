#pragma once
// The kind marks of a material source. Beside "<ca>" on the correct option, each wrong option of
// a task may carry the kind of mistake it stands for, directly before its first word:
//   <dos>  the literal reading of the expression      (odczytanie dosłowne)
//   <pok>  a related but clearly other meaning         (znaczenie pokrewne)
//   <nzw>  an ordinary statement unrelated to it       (niezwiązane)
// The exercise's reader knows only "<ca>", so the packers take these marks out of the material
// entry and write the kinds into an entry of their own.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "material/OptionKind.h"

struct KindMarks {
  std::string line;  // the line without its kind marks, every other byte as it was
  // The kind of each option in line order: Correct for the option marked "<ca>" when exactly one
  // is, the marked kind or Unknown for the others.
  std::array<OptionKind, 4> kinds = {};
  std::vector<std::string> problems;  // UTF-8, Polish, as MaterialProblem::what
};

// Takes the kind marks out of one line of a material text (Windows-1250, without its line end).
// A line that is no task line comes back unchanged. A task either marks none of its wrong
// options or all three; a mark that is not one of the three, two marks on one option, a mark on
// the correct option or one that does not stand before an option's first word is a problem. One
// kind may serve two options of a task.
KindMarks TakeKindMarks(std::string_view line);
