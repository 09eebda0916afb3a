/*
 * Turns a Number into the fixed text that STR() and plain display use. str takes width and
 * decimals from its arguments or from the number itself, keeps them in range and passes them to
 * formatFixedOrStars; trimmedNumber uses the same formatter at width 40 and drops the leading
 * blanks.
 */
#include "storage/expr/number_format.h"

#include "storage/numeric_text.h"

namespace storage::expr {

int defaultWidth(const Number& n) {
  if (n.width > 0) return n.width;
  return 10 + (n.decimals > 0 ? n.decimals + 1 : 0);
}

std::string str(const Number& n, std::optional<int> width, std::optional<int> decimals) {
  int w = width ? *width : defaultWidth(n);
  // A width given without decimals shows none: str(n, 8) uses d = 0 even when n has 2 decimals,
  // while str(n) with n unsized and 2 decimals uses width 13.
  int d = decimals ? *decimals : (width ? 0 : n.decimals);
  if (w <= 0) return {};
  if (d < 0) d = 0;
  // Decimals that leave no room for a digit before the point are dropped.
  if (d > 0 && d + 2 > w) d = w > 2 ? w - 2 : 0;
  return formatFixedOrStars(n.value, w, d);
}

std::string trimmedNumber(const Number& n) {
  std::string s = formatFixedOrStars(n.value, 40, n.decimals);
  std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? s : s.substr(first);
}

}  // namespace storage::expr
