// Small text helpers every layer shares: blank trimming of fixed-width
// field texts, zero padding of serial numbers, prefix tests and the value
// of a public or private variable as text, number or logical.
#pragma once

#include <string>
#include <string_view>

#include "storage/runtime.h"

namespace storage {

// The text without leading and/or trailing blanks (fields are padded at
// the right; typed entries may carry blanks on both sides).
inline std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
inline std::string_view trimRightBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
inline std::string_view trimLeftBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
// Owned strings, for callers that keep or build on the result.
inline std::string trimmed(std::string_view s) { return std::string(trimBlanks(s)); }
inline std::string trimmedRight(std::string_view s) { return std::string(trimRightBlanks(s)); }

// `n` in at least `width` digits, zeros in front ("00042"); a negative
// number counts as 0, a longer one is never cut.
std::string zeroPadded(long long n, int width);

// A run of digits in groups of three from the right, `separator` between
// them ("1234567" -> "1 234 567").
std::string groupedDigits(std::string_view digits, char separator);

// The configuration compares flags with a literal over the literal's length
// only: "T" matches a field "T" and also "TAK".
inline bool startsWith(std::string_view value, std::string_view prefix) { return value.starts_with(prefix); }

// A variable's value: its text ("" or `fallback` when it is missing or not
// text), its number (0 otherwise) or its logical (false otherwise).
std::string varText(Runtime& rt, std::string_view name, std::string_view fallback = {});
double varNumber(Runtime& rt, std::string_view name);
bool varLogical(Runtime& rt, std::string_view name);

}  // namespace storage
