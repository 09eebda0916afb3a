// Argument access for the built-in functions: a missing or wrongly typed
// argument raises the argument error naming the function.
#pragma once

#include <optional>
#include <string>

#include "storage/expr/failure.h"
#include "storage/function_table.h"
#include "storage/value.h"

namespace storage::expr {

inline bool given(Args a, std::size_t i) { return i < a.size() && !a[i].isNil(); }

inline const std::string& textArg(Args a, std::size_t i, const char* fn) {
  if (i >= a.size() || !a[i].isCharacter()) argumentError(fn);
  return a[i].text();
}

inline double numArg(Args a, std::size_t i, const char* fn) {
  if (i >= a.size() || !a[i].isNumeric()) argumentError(fn);
  return a[i].num();
}

inline std::optional<double> optNum(Args a, std::size_t i, const char* fn) {
  if (!given(a, i)) return std::nullopt;
  return numArg(a, i, fn);
}

// A number as an int, cut towards zero and saturated at the int range (NaN
// gives 0): stored texts may pass any number at all where a count, a
// position or an area is meant, and converting one out of range is undefined.
inline int toInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

inline int intArg(Args a, std::size_t i, const char* fn) { return toInt(numArg(a, i, fn)); }

inline Date dateArg(Args a, std::size_t i, const char* fn) {
  if (i >= a.size() || !a[i].isDate()) argumentError(fn);
  return a[i].dateValue();
}

inline bool logicalArg(Args a, std::size_t i, const char* fn) {
  if (i >= a.size() || !a[i].isLogical()) argumentError(fn);
  return a[i].logicalValue();
}

inline Array& arrayArg(Args a, std::size_t i, const char* fn) {
  if (i >= a.size() || !a[i].isArray()) argumentError(fn, sub::kNotArray);
  return *a[i].arrayValue();
}

// A count or length argument: never below zero.
inline std::size_t sizeArg(Args a, std::size_t i, const char* fn) {
  double n = numArg(a, i, fn);
  if (!(n > 0)) return 0;  // NaN too
  return n >= 9.0e15 ? static_cast<std::size_t>(9.0e15) : static_cast<std::size_t>(n);
}

// The longest text a function builds; a longer one is a string overflow
// (a stored text may ask for any width at all).
inline constexpr std::size_t kMaxTextLength = 16u << 20;

[[noreturn]] inline void stringOverflow(const char* fn) { fail(GenCode::StrOverflow, 1234, "String overflow", fn); }

// The length of a text to build: a count argument up to kMaxTextLength.
inline std::size_t lengthArg(Args a, std::size_t i, const char* fn) {
  std::size_t n = sizeArg(a, i, fn);
  if (n > kMaxTextLength) stringOverflow(fn);
  return n;
}

// A width of a number's text (STR, STRZERO): as intArg, up to kMaxTextLength.
inline int widthArg(Args a, std::size_t i, const char* fn) {
  int n = intArg(a, i, fn);
  if (n > static_cast<int>(kMaxTextLength)) stringOverflow(fn);
  return n;
}

inline Value text(std::string s) { return Value::character(std::move(s)); }
inline Value num(double v, int decimals = 0) { return Value::number(v, 0, decimals); }
inline Value logical(bool b) { return Value::logical(b); }

}  // namespace storage::expr
