/*
 * Formats numbers as text and zero-fills numeric code texts for stored expressions, and pushes
 * keys into the console's buffer. LICZBA formats through storage::formatFixed, widening the width
 * until the number fits. zeroFilled accepts only a text that isNumberText calls one number, then
 * re-prints its value right-aligned in the text's own length, with the decimals that decimalsOf
 * counts. SZ and SP run that zero-fill through a get/set pair that the field reader supplies.
 */
#include "console/small_routines.h"

#include <algorithm>
#include <cmath>

#include "storage/numeric_text.h"
#include "storage/text_helpers.h"

namespace console {

namespace {

// Decimal places written in a number text ("12.50" -> 2).
int decimalsOf(std::string_view text) {
  // Leading blanks are skipped so that "  -1.25" counts as 2 decimals; a text with no point, such
  // as "12", gives 0.
  text = storage::trimLeftBlanks(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i >= text.size() || text[i] != '.') return 0;
  int d = 0;
  for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++d;
  return d;
}

void zeroFill(const TextAccess& f) {
  // Without both accessors the field is left as it is.
  if (!f.get || !f.set) return;
  const std::string before = f.get();
  const std::string after = zeroFilled(before);
  if (after != before) f.set(after);
}

}  // namespace

std::string LICZBA(double number, int width, int decimals) {
  // A width of zero or less is replaced by 10, or by 11 plus the decimals when there are any (2
  // decimals give 13).
  if (width <= 0) width = decimals > 0 ? 11 + decimals : 10;
  std::optional<std::string> text = storage::formatFixed(number, width, decimals);
  // While formatFixed gives no text, the width grows one place at a time up to 64; past that the
  // result is "*".
  for (int w = width + 1; !text && w <= 64; ++w) text = storage::formatFixed(number, w, decimals);
  return std::string(storage::trimLeftBlanks(text ? *text : std::string("*")));
}

std::string LICZBA(const storage::Value& number) {
  // A non-numeric value gives an empty text.
  if (!number.isNumeric()) return {};
  const storage::Number& n = number.numeric();
  return LICZBA(n.value, n.width, n.decimals);
}

// The whole text (blanks around it aside) is one number.
bool isNumberText(std::string_view text) {
  text = storage::trimLeftBlanks(text);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Digits on both sides of the point are counted together, so ".5" and "12." pass while ".", "+"
  // and "" do not.
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  return digits > 0 && i == text.size();
}

std::string zeroFilled(std::string_view text) {
  // A code that is not a number ("AB", "12A") is kept: turning it into
  // zeros would lose what the operator typed.
  if (!isNumberText(text)) return std::string(text);
  const double value = storage::parseNumber(text);
  // The width is the whole original length, blanks included: "  12" (4 places) becomes "0012".
  const int width = static_cast<int>(text.size());
  std::optional<std::string> digits = storage::formatFixed(std::abs(value), width, decimalsOf(text));
  if (!digits) return std::string(text);
  std::string body(storage::trimLeftBlanks(*digits));
  // The sign is written only when the value, rounded to the text's own decimals, is still not
  // zero, so "-" never stands before all-zero digits.
  const bool negative = value < 0 && storage::roundHalfAway(value, decimalsOf(text)) != 0;
  // A minus takes one place of the length: "  -3" gives body "3", room 3, and the result "-003".
  const std::size_t room = text.size() - (negative ? 1 : 0);
  // When the digits alone need more places than the text has, the text comes back unchanged.
  if (body.size() > room) return std::string(text);
  return (negative ? "-" : "") + std::string(room - body.size(), '0') + body;
}

bool SZ(const TextAccess& variable) {
  zeroFill(variable);
  return true;
}

bool SP(const TextAccess& tableField) {
  zeroFill(tableField);
  return true;
}

bool KEY(Console& c, std::optional<std::string_view> text) {
  if (!text)
    c.clearTypeAhead();
  else
    c.pushKeys(*text);
  return true;
}

}  // namespace console
