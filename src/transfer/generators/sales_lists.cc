/*
 * Splits a sales kind's configuration texts into fixed-width code lists and matches field values
 * against those codes by prefix. The sales generator uses this to select documents, pick series
 * slots and find summary rules.
 */
#include "transfer/generators/sales_lists.h"

#include <algorithm>

namespace transfer::generators {

std::vector<std::string> slotCodes(std::string_view text, std::size_t width, std::size_t step) {
  std::vector<std::string> codes;
  // substr clamps at the end of the text. For example, "FA,FB" with width 2 and step 3 gives "FA"
  // and "FB".
  for (std::size_t at = 0; at < text.size(); at += step) codes.emplace_back(text.substr(at, width));
  return codes;
}

bool SalesLists::holds(std::string_view code) const { return std::find(sums.begin(), sums.end(), code) != sums.end(); }

SalesLists parseSalesLists(std::string_view series, std::string_view sums, std::string_view types) {
  SalesLists l;
  l.series = slotCodes(series, 2, 3);
  l.types = slotCodes(types, 2, 3);
  l.sums = slotCodes(sums, 5, 6);
  // Set from the parsed sums, so it must follow them.
  l.exportSplit = l.holds("NEX  ") || l.holds("KNEX ");
  return l;
}

// An empty code matches every value, and a value shorter than the code never matches it.
bool codeMatches(std::string_view value, std::string_view code) { return value.substr(0, code.size()) == code; }

int positionIn(const std::vector<std::string>& codes, std::string_view value) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codeMatches(value, codes[i])) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace transfer::generators
