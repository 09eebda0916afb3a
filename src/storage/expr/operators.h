// What the operators of the language do with values: arithmetic with the
// display width and decimals its result carries, text joining, date
// arithmetic and the comparisons. Mismatched types raise a Failure naming
// the operator.
#pragma once

#include "storage/expr/token.h"
#include "storage/settings.h"
#include "storage/value.h"

namespace storage::expr {

// Decimals a division result carries (the runtime's default of two).
inline constexpr int kDivisionDecimals = 2;

Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
Value divide(const Value& a, const Value& b);  // a zero divisor raises GenCode::ZeroDiv
Value modulo(const Value& a, const Value& b);  // sign of the dividend, as '%'
Value power(const Value& a, const Value& b);
Value negate(const Value& a);

// Any of = == != < <= > >= $ (op from the lexer).
bool compare(Tok op, const Value& a, const Value& b, const Settings& settings);

// The comparison of two numbers, as compare() makes it; `op` is not `$`.
inline bool compareNumbers(Tok op, double a, double b) {
  int order = a < b ? -1 : a > b ? 1 : 0;
  switch (op) {
    case Tok::Eq:
    case Tok::ExactEq:
      return order == 0;
    case Tok::NotEq:
      return order != 0;
    case Tok::Less:
      return order < 0;
    case Tok::LessEq:
      return order <= 0;
    case Tok::Greater:
      return order > 0;
    default:
      return order >= 0;  // Tok::GreaterEq
  }
}

// Texts: non-exact "=" (left begins with right; an empty right matches),
// and the ordering of byte values with the shorter text blank-padded.
bool textEqualsNonExact(std::string_view left, std::string_view right, bool exact);
int textOrder(std::string_view left, std::string_view right);

// Integer-part width a number shows with (10 when it carries none).
int integerWidth(const Number& n);

}  // namespace storage::expr
