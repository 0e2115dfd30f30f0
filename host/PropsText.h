#pragma once
// The settings text of a results record, as the module writes it ("name=value; name=value; "),
// read back into the pairs it was made of.

#include <string>
#include <utility>
#include <vector>

// The text's name/value pairs in order. A piece without a name before its "=" is dropped.
std::vector<std::pair<std::string, std::string>> ParsePropsText(const std::string& props);
