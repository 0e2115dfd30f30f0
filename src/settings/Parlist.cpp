/*
 * Merges lists of name/value pairs by moving nodes, and turns a list into one line of text sorted
 * by name. CompareBytes underlies both orders, so merging and sorting agree on names; only merging
 * looks at values too.
 */
#include "settings/Parlist.h"

#include <algorithm>
#include <vector>

int CompareBytes(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    // Plain char may be signed, which would put bytes from 0x80 up before ASCII.
    const auto x = static_cast<unsigned char>(a[k]);
    const auto y = static_cast<unsigned char>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool ParamLess(const PARAM& a, const PARAM& b) {
  const int byName = CompareBytes(a.name, b.name);
  if (byName != 0) return byName < 0;
  return CompareBytes(a.value, b.value) < 0;
}

void MergeParams(LPAR& first, LPAR& second) {
  // Written out rather than std::list::merge, which requires both lists to be sorted; these
  // often are not, and the result must still be exactly the walk described above.
  auto at = first.begin();
  while (at != first.end() && !second.empty()) {
    if (ParamLess(second.front(), *at)) {
      // `at` stays on its entry, so the next front of `second` meets the same one: {b} with {a, c}
      // gives a, b, c.
      first.splice(at, second, second.begin());
    } else {
      ++at;
    }
  }
  first.splice(first.end(), second);
}

void ParamsToText(LPAR& list, std::string& out) {
  std::vector<PARAM> entries(std::make_move_iterator(list.begin()),
                             std::make_move_iterator(list.end()));
  // Entries of equal name may end up in either order, since std::sort is not stable.
  std::sort(entries.begin(), entries.end(),
            [](const PARAM& a, const PARAM& b) { return CompareBytes(a.name, b.name) < 0; });
  list.clear();
  out.clear();
  for (PARAM& entry : entries) {
    out += entry.name;
    out += '=';
    out += entry.value;
    out += "; ";
    list.push_back(std::move(entry));
  }
}
