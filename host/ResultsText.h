#pragma once
// The training results record in the two forms the host gives it: one JSON object (for the
// results file, strings as UTF-8) and readable Polish lines for the therapist (Windows-1250).

#include <string>

#include "record/TrnResults.h"

// One line of JSON, no newline. Every field of the record under its own name; the three
// date-time values also as readable text and the two durations also in seconds.
std::string ResultsToJson(const TRN_RESULTS& record);

// The record field by field, one "label: value" line each, in Windows-1250.
std::string ResultsToText(const TRN_RESULTS& record);

// JSON string escaping of UTF-8 text (quotes, backslashes and control characters).
std::string JsonQuote(const std::string& utf8);
