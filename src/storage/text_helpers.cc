/*
 * Number formatting helpers, and typed reads of runtime variables that fall back to a default when
 * the variable is missing or holds another type.
 */
#include "storage/text_helpers.h"

namespace storage {

std::string zeroPadded(long long n, int width) {
  // Negatives print as 0: zeroPadded(-5, 3) gives "000", and zeroPadded(42, 5) gives "00042".
  std::string s = std::to_string(n < 0 ? 0 : n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

std::string groupedDigits(std::string_view digits, char separator) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that leaves a multiple of three digits: "1234567" gives
    // "1,234,567" with ','.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

std::string varText(Runtime& rt, std::string_view name, std::string_view fallback) {
  const Value* v = rt.variables.find(name);
  return v && v->isCharacter() ? v->text() : std::string(fallback);
}

double varNumber(Runtime& rt, std::string_view name) {
  const Value* v = rt.variables.find(name);
  return v && v->isNumeric() ? v->num() : 0.0;
}

bool varLogical(Runtime& rt, std::string_view name) {
  const Value* v = rt.variables.find(name);
  return v && v->isLogical() && v->logicalValue();
}

}  // namespace storage
