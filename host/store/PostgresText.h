#pragma once
// What the server store's files share of libpq's words.

#include <string>

namespace postgres_text {

// libpq's message on one line: its lines (a hint on a line of its own) joined by spaces; empty
// for null.
std::string OneLine(const char* message);

}  // namespace postgres_text
