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

// The two archive entries a material text becomes.
struct MaterialEntries {
  // The material entry: the text in Windows-1250 without its byte order mark and its kind
  // marks, every other byte as it was, so that it is exactly what the exercise has always read.
  std::string text;
  // The kinds entry: "#" comment lines, then one line per task in material order,
  // LEVEL<TAB>IDENTITY<TAB>KINDS, the 1-based level, the task's identity (TaskIdentity.h) and
  // one letter per option in option order: C correct, L literal reading, R related meaning,
  // U unrelated, "-" not marked. Windows-1250, lines ended by LF.
  std::string kinds;
};

// Checks a material text in UTF-8 (a leading byte order mark is allowed) against the rules of
// the material format: levels opened by "POZIOM", task lines of an expression, a dash and four
// options closed by ";", exactly one of them marked "<ca>", the kinds of the wrong options
// marked for all three or for none (KindMarks.h), at most 40 words of at most 31 bytes and 998
// bytes a line in Windows-1250 once the kind marks are out, every level with at least four tasks
// whose correct answers differ. Returns the problems in line order; none for a text that can be
// packed, and then `entries` holds what to pack.
std::vector<MaterialProblem> CheckMaterial(std::string_view text, MaterialSummary& summary,
                                           MaterialEntries& entries);
std::vector<MaterialProblem> CheckMaterial(std::string_view text, MaterialSummary& summary);

// "linia 12: brak oznaczenia <ca>", or the text alone for a problem of the whole text.
std::string FormatProblem(const MaterialProblem& problem);
