// The lists of a sales kind, taken from its configuration texts (already
// trimmed by start-up): series and document types in 3-character slots
// ("FA,FB"), sum codes in 6-character slots ("V7   ,N22  ,").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transfer::generators {

// The codes of fixed-width slots: the `width` characters at 0, step, 2·step,
// ... of the text; length / step rounded up of them. A short last slot is
// taken as it is ("N7" at the end of a sum-code list stays "N7").
std::vector<std::string> slotCodes(std::string_view text, std::size_t width, std::size_t step);

struct SalesLists {
  std::vector<std::string> series;  // 2 characters each; empty: every series
  std::vector<std::string> types;   // 2 characters each; empty: every type
  std::vector<std::string> sums;    // 5 characters each (a short last one stays short)
  // The list holds "NEX  " or "KNEX ": zero-rate exports are left to those
  // codes instead of being counted in the zero-rate sums.
  bool exportSplit = false;

  bool holds(std::string_view code) const;
};

SalesLists parseSalesLists(std::string_view series, std::string_view sums, std::string_view types);

// How a list entry selects a field value: the value begins with the code,
// as the source system's non-exact comparison of a field with a list code.
bool codeMatches(std::string_view value, std::string_view code);

// 1-based position of the first code `value` matches; 0 when none.
int positionIn(const std::vector<std::string>& codes, std::string_view value);

}  // namespace transfer::generators
