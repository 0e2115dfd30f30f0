#pragma once
// Parameter lists: the settings panel's state as ordered name/value pairs of Windows-1250
// texts, turned into the one-line "Props" text of the training results record.

#include <list>
#include <string>
#include <utility>

struct PARAM {
  std::string name;
  std::string value;

  PARAM() = default;
  PARAM(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}

  bool operator==(const PARAM&) const = default;
};

// Entries in order; clear(), push_back() and iteration are the list's own.
using LPAR = std::list<PARAM>;

// Byte-wise comparison of unsigned 8-bit characters; a prefix sorts first. Upper-case ASCII
// comes before lower case, and Polish letters after all of ASCII.
int CompareBytes(const std::string& a, const std::string& b);
// Orders by name, and by value for equal names.
bool ParamLess(const PARAM& a, const PARAM& b);

// Moves every entry of `second` into `first` the way merging two ordered sequences does,
// whether or not they are ordered: an entry of `second` goes in front of the current entry of
// `first` when it is less, and whatever is left of `second` goes to the end. `second` is left
// empty.
void MergeParams(LPAR& first, LPAR& second);

// Sorts `list` by name (it stays sorted) and writes "name=value; " for each entry into `out`;
// an empty list gives the empty text. Nothing is quoted, escaped or trimmed.
void ParamsToText(LPAR& list, std::string& out);
