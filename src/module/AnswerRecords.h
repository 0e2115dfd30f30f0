#pragma once
// An answer entry of the journal in the extension's C layout (Extension.h), as the answer
// callback hands it to the host, and a host's task identity back as the engine's text.

#include <string>
#include <vector>

#include "material/AnswerJournal.h"
#include "module/Extension.h"

// The C records of one entry. They point into the entry's own texts, so they are valid while
// both this object and the entry live, and the object stays where it was made.
class CAnswerRecords {
 public:
  explicit CAnswerRecords(const CAnswerEntry& entry);
  CAnswerRecords(const CAnswerRecords&) = delete;
  CAnswerRecords& operator=(const CAnswerRecords&) = delete;

  const ANSWER_ENTRY& Entry() const { return entry_; }

 private:
  std::vector<ANSWER_TASK> tasks_;
  std::vector<ANSWER_ATTEMPT> attempts_;
  ANSWER_ENTRY entry_{};
};

// The identity a TASK_ID holds: its text up to the first NUL, or all 16 bytes without one.
std::string TaskIdText(const TASK_ID& id);
// The identity as a TASK_ID, NUL-padded (cut at 15 bytes, which no identity reaches).
TASK_ID ToTaskId(const std::string& identity);
