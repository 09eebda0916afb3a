// Number functions.
#include <algorithm>
#include <cmath>

#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/expr/operators.h"
#include "storage/numeric_text.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// Half away from zero; negative decimals round to tens, hundreds, ...
double roundTo(double v, int decimals) {
  // Non-negative decimals go straight to roundHalfAway.
  if (decimals >= 0) return roundHalfAway(v, decimals);
  double scale = std::pow(10.0, -decimals);
  // roundTo(1250, -2) scales to 12.5, rounds that to 13, and gives 1300.
  return roundHalfAway(v / scale, 0) * scale;
}

Value ROUND(Runtime&, Args a) {
  double v = numArg(a, 0, "ROUND");
  // intArg already saturates, and the clamp keeps pow's exponent small.
  int d = std::clamp(intArg(a, 1, "ROUND"), -18, 18);  // no digits left past 18 places
  // A negative d rounds to tens or more but shows no decimals.
  return num(roundTo(v, d), d > 0 ? d : 0);
}

// Adding 0.0 turns the -0.0 from trunc(-0.4) into 0.0.
Value INT(Runtime&, Args a) { return num(std::trunc(numArg(a, 0, "INT")) + 0.0); }

Value ABS(Runtime&, Args a) {
  numArg(a, 0, "ABS");
  // The operand's width and decimals are kept in the result.
  Number n = a[0].numeric();
  return Value::number(std::fabs(n.value), n.width, n.decimals);
}

// MAX/MIN of two numbers or two dates: the chosen operand as it is.
Value pick(Args a, const char* fn, bool larger) {
  // Only two numbers or two dates of the same type are accepted; a mix raises the argument error.
  if (a.size() != 2 || a[0].type() != a[1].type() || !(a[0].isNumeric() || a[0].isDate())) argumentError(fn);
  // On a tie firstLarger is true, so MAX returns the first operand and MIN the second.
  bool firstLarger = a[0].isNumeric() ? a[0].num() >= a[1].num() : a[0].dateValue() >= a[1].dateValue();
  return firstLarger == larger ? a[0] : a[1];
}

Value MAX(Runtime&, Args a) { return pick(a, "MAX", true); }
Value MIN(Runtime&, Args a) { return pick(a, "MIN", false); }

// MOD keeps the sign of the divisor (unlike the '%' operator).
Value MOD(Runtime&, Args a) {
  double x = numArg(a, 0, "MOD");
  double y = numArg(a, 1, "MOD");
  // A zero divisor raises the zero-divide failure directly rather than returning a value.
  if (y == 0.0) throw Failure{GenCode::ZeroDiv, 1341, "Zero divisor", "MOD", true, true};
  double r = std::fmod(x, y);
  // fmod keeps the dividend's sign, so it is shifted by y. MOD(-7, 3): fmod gives -1, and -1 + 3 =
  // 2. MOD(7, -3): 1 - 3 = -2.
  if (r != 0.0 && ((r < 0) != (y < 0))) r += y;
  // The result shows the larger of the two operands' decimals. Adding 0.0 clears a negative zero.
  return Value::number(r + 0.0, 0, std::max(a[0].numeric().decimals, a[1].numeric().decimals));
}

Value SQRT(Runtime&, Args a) {
  double v = numArg(a, 0, "SQRT");
  // Zero or a negative number gives 0 instead of NaN.
  return num(v <= 0 ? 0.0 : std::sqrt(v), kDivisionDecimals);
}

Value EXP(Runtime&, Args a) { return num(std::exp(numArg(a, 0, "EXP")), kDivisionDecimals); }

Value LOG(Runtime&, Args a) {
  double v = numArg(a, 0, "LOG");
  // Zero or a negative number raises the numeric error.
  if (v <= 0) fail(GenCode::Numeric, 1095, "Numeric error", "LOG");
  return num(std::log(v), kDivisionDecimals);
}

const FunctionDef kNumber[] = {
    {"ROUND", ROUND, 2, 2}, {"INT", INT, 1, 1},   {"ABS", ABS, 1, 1}, {"MAX", MAX, 2, 2}, {"MIN", MIN, 2, 2},
    {"MOD", MOD, 2, 2},     {"SQRT", SQRT, 1, 1}, {"EXP", EXP, 1, 1}, {"LOG", LOG, 1, 1},
};

}  // namespace

void registerNumberFunctions(FunctionTable& table) { table.add(kNumber); }

}  // namespace storage::expr
