#pragma once
// The checks a therapist's material text gets before it is packed: everything the exercise
// would read differently from what the text seems to say (a task without its marked answer, a
// word or a line past the reader's limits, text after a semicolon that would be lost), named by
// line in Polish, the language of the people who write the texts.

#include <string>
#include <string_view>
#include <vector>

struct MaterialProblem {
  int line = 0;      // 1-based; 0 for the text as a whole
  std::string what;  // UTF-8, Polish: "brak oznaczenia <ca>"
};

// What a valid text holds, for the message that says it is valid.
struct MaterialSummary {
  int levels = 0;
  int tasks = 0;
};

// Checks a material text in UTF-8 (a leading byte order mark is allowed) against the rules of
// the material format: levels opened by "POZIOM", task lines of an expression, a dash and four
// options closed by ";", exactly one of them marked "<ca>", at most 40 words of at most 31
// bytes and 998 bytes a line in Windows-1250, every level with at least four tasks whose
// correct answers differ. Returns the problems in line order; none for a text that can be
// packed.
std::vector<MaterialProblem> CheckMaterial(std::string_view text, MaterialSummary& summary);

// "linia 12: brak oznaczenia <ca>", or the text alone for a problem of the whole text.
std::string FormatProblem(const MaterialProblem& problem);
