#pragma once
// A training's answer entries as JSON, the same fields and names as the module's entries in
// --answers-json (without the training's two host values, which the training has): for a
// patient's exported data and for a training that waits in the spool. And an entry of the
// module's extension as the workstation keeps it.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "module/Extension.h"
#include "store/StoredAnswer.h"

nlohmann::ordered_json AnswerToJson(const StoredAnswer& entry);
// False with `error` set for a value that is not such an entry.
bool AnswerFromJson(const nlohmann::json& value, StoredAnswer& entry, std::string& error);

nlohmann::ordered_json AnswersToJson(const std::vector<StoredAnswer>& entries);
bool AnswersFromJson(const nlohmann::json& value, std::vector<StoredAnswer>& entries,
                     std::string& error);

// The entry as the workstation keeps it: texts in UTF-8, the kinds by name. Everything it
// points at is copied.
StoredAnswer ToStoredAnswer(const ANSWER_ENTRY& entry);
