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

inline int intArg(Args a, std::size_t i, const char* fn) { return static_cast<int>(numArg(a, i, fn)); }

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
  return n <= 0 ? 0 : static_cast<std::size_t>(n);
}

inline Value text(std::string s) { return Value::character(std::move(s)); }
inline Value num(double v, int decimals = 0) { return Value::number(v, 0, decimals); }
inline Value logical(bool b) { return Value::logical(b); }

}  // namespace storage::expr
