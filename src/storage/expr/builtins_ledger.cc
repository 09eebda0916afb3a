// The system's own functions that posting rules call.
#include <algorithm>
#include <cmath>

#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/numeric_text.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// SW(distinguisher): the settlement key part. Without a blank the text as it
// is; otherwise its beginning up to and including the first blank, padded
// to 14 characters (so an all-blank distinguisher gives 14 blanks).
Value SW(Runtime&, Args a) {
  const std::string& s = textArg(a, 0, "SW");
  std::size_t blank = s.find(' ');
  if (blank == std::string::npos) return text(s);
  std::string head = s.substr(0, blank + 1);
  if (head.size() < 14) head.append(14 - head.size(), ' ');
  return text(std::move(head));
}

// ZAOKR(value, decimals): rounded both as a number and through its text of
// width 15, and the result farther from zero taken, so that a half the
// binary form puts just below the midpoint still rounds away from zero.
// Negative decimals round to tens, hundreds, ... (the text form has no
// such places, so only the numeric rounding applies).
Value ZAOKR(Runtime&, Args a) {
  double v = numArg(a, 0, "ZAOKR");
  // Past 18 places either way a double has no digits left to round.
  int d = std::clamp(intArg(a, 1, "ZAOKR"), -18, 18);
  if (d < 0) {
    double scale = std::pow(10.0, -d);
    return num(roundHalfAway(v / scale, 0) * scale);
  }
  double scale = std::pow(10.0, d);
  double r1 = (v >= 0 ? std::floor(v * scale + 0.5) : -std::floor(-v * scale + 0.5)) / scale + 0.0;
  double r2 = parseNumber(formatFixedOrStars(v, 15, d));
  double r = v >= 0 ? std::max(r1, r2) : std::min(r1, r2);
  return num(r, d);
}

const FunctionDef kLedger[] = {{"SW", SW, 1, 1}, {"ZAOKR", ZAOKR, 2, 2}};

}  // namespace

void registerLedgerFunctions(FunctionTable& table) { table.add(kLedger); }

void registerStandardFunctions(FunctionTable& table) {
  registerTextFunctions(table);
  registerNumberFunctions(table);
  registerDateFunctions(table);
  registerTypeFunctions(table);
  registerArrayFunctions(table);
  registerAreaFunctions(table);
  registerOrderFunctions(table);
  registerLedgerFunctions(table);
}

}  // namespace storage::expr
