#include "PropsText.h"

std::vector<std::pair<std::string, std::string>> ParsePropsText(const std::string& props) {
  // The module writes "name=value; " for every control and escapes nothing; a value with "; "
  // in it cannot be told from the next entry, and no control of the panel holds one.
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at < props.size()) {
    size_t end = props.find("; ", at);
    if (end == std::string::npos) end = props.size();
    const std::string entry = props.substr(at, end - at);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos && eq > 0)
      pairs.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    at = end + 2;
  }
  return pairs;
}
