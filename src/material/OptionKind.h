#pragma once
// What an answer option of a task is: the correct answer, or one of the three kinds of wrong
// answer the material is written with. The codes are fixed, because hosts receive them as plain
// numbers; the letters are those of the archive's kinds entry.

#include <cstdint>

enum class OptionKind : uint8_t {
  Unknown = 0,   // a wrong option whose kind the material does not say
  Correct = 1,   // the option marked "<ca>"
  Literal = 2,   // the expression read word for word, without its figurative sense
  Related = 3,   // a meaning of the same field that is clearly another one
  Unrelated = 4  // an ordinary statement that has nothing to do with the expression
};

// The letter of a kind in the kinds entry: C, L, R, U, and "-" for an unknown kind.
constexpr char OptionKindLetter(OptionKind kind) {
  switch (kind) {
    case OptionKind::Correct:
      return 'C';
    case OptionKind::Literal:
      return 'L';
    case OptionKind::Related:
      return 'R';
    case OptionKind::Unrelated:
      return 'U';
    case OptionKind::Unknown:
      break;
  }
  return '-';
}

// The kind a letter of the kinds entry stands for; false for a letter that names none.
constexpr bool OptionKindFromLetter(char letter, OptionKind& kind) {
  switch (letter) {
    case 'C':
      kind = OptionKind::Correct;
      return true;
    case 'L':
      kind = OptionKind::Literal;
      return true;
    case 'R':
      kind = OptionKind::Related;
      return true;
    case 'U':
      kind = OptionKind::Unrelated;
      return true;
    case '-':
      kind = OptionKind::Unknown;
      return true;
    default:
      return false;
  }
}
