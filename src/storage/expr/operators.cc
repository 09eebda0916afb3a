#include "storage/expr/operators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "storage/expr/builtin_args.h"
#include "storage/expr/failure.h"

namespace storage::expr {

namespace {

// A date moved by a number of days (rounded). Any number may come from a
// stored text; a shift past every real date gives the empty date rather
// than an overflowing day number.
Date shifted(Date d, double days) {
  if (d.empty()) return Date();
  constexpr double kMaxShift = 10'000'000;  // days: beyond the year 9999 either way
  if (!(days > -kMaxShift && days < kMaxShift)) return Date();
  const std::int64_t jd = static_cast<std::int64_t>(d.julian()) + std::lround(days);
  return jd < 1 || jd > std::numeric_limits<std::int32_t>::max() ? Date()
                                                                 : Date::fromJulian(static_cast<std::int32_t>(jd));
}

// Sub-codes of the argument errors of each operator, as the error report
// numbers them.
int operatorSubCode(Tok op) {
  switch (op) {
    case Tok::Plus:
      return 1081;
    case Tok::Minus:
      return 1082;
    case Tok::Star:
      return 1083;
    case Tok::Slash:
      return 1084;
    case Tok::Percent:
      return 1085;
    case Tok::Power:
      return 1088;
    case Tok::Eq:
      return 1071;
    case Tok::NotEq:
      return 1072;
    case Tok::Less:
      return 1073;
    case Tok::LessEq:
      return 1074;
    case Tok::Greater:
      return 1075;
    case Tok::GreaterEq:
      return 1076;
    case Tok::ExactEq:
      return 1070;
    case Tok::Contains:
      return 1109;
    default:
      return sub::kArgument;
  }
}

[[noreturn]] void mismatch(Tok op) { argumentError(tokenName(op), operatorSubCode(op)); }

int digitsOf(double v) {
  double a = std::fabs(v);
  int d = 1;
  while (a >= 10.0 && d < 40) {
    a /= 10.0;
    ++d;
  }
  return d + (v < 0 ? 1 : 0);
}

// True when digitsOf(v) is surely at most `width`, known without its
// divisions: below 9 * 10^(width-2) the magnitude has at most width-1 digits
// whatever the rounding of the divisions, leaving room for a sign.
bool fitsWithin(double v, int width) {
  static constexpr double kLimit[] = {9e0,  9e1,  9e2,  9e3,  9e4,  9e5,  9e6,  9e7,  9e8, 9e9,
                                      9e10, 9e11, 9e12, 9e13, 9e14, 9e15, 9e16, 9e17, 9e18};
  int k = width - 2;
  if (k < 0 || k >= static_cast<int>(std::size(kLimit))) return false;
  return std::fabs(v) < kLimit[k];
}

// Width of a sum or difference: the wider integer part of the operands, grown
// when the result needs more room, plus the decimals.
Value sumResult(double v, const Number& a, const Number& b) {
  int dec = std::max(a.decimals, b.decimals);
  int width = 0;
  if (a.width > 0 || b.width > 0) {
    int intPart = std::max(integerWidth(a), integerWidth(b));
    if (!fitsWithin(v, intPart)) intPart = std::max(intPart, digitsOf(v));
    width = intPart + (dec > 0 ? dec + 1 : 0);
  }
  return Value::number(v, width, dec);
}

}  // namespace

int integerWidth(const Number& n) {
  if (n.width <= 0) return 10;
  int w = n.width - (n.decimals > 0 ? n.decimals + 1 : 0);
  return w > 0 ? w : 1;
}

Value add(const Value& a, const Value& b) {
  if (a.isNumeric() && b.isNumeric()) return sumResult(a.num() + b.num(), a.numeric(), b.numeric());
  if (a.isCharacter() && b.isCharacter()) {
    if (a.text().size() + b.text().size() > kMaxTextLength) stringOverflow("+");
    std::string s;
    s.reserve(a.text().size() + b.text().size());
    s += a.text();
    s += b.text();
    return Value::character(std::move(s));
  }
  if (a.isDate() && b.isNumeric()) return Value::date(shifted(a.dateValue(), b.num()));
  if (a.isNumeric() && b.isDate()) return add(b, a);
  mismatch(Tok::Plus);
}

Value subtract(const Value& a, const Value& b) {
  if (a.isNumeric() && b.isNumeric()) return sumResult(a.num() - b.num(), a.numeric(), b.numeric());
  if (a.isCharacter() && b.isCharacter()) {
    // The left text's trailing blanks move to the end of the result.
    if (a.text().size() + b.text().size() > kMaxTextLength) stringOverflow("-");
    const std::string& l = a.text();
    std::size_t keep = l.find_last_not_of(' ');
    keep = keep == std::string::npos ? 0 : keep + 1;
    std::string s = l.substr(0, keep);
    s += b.text();
    s.append(l.size() - keep, ' ');
    return Value::character(std::move(s));
  }
  if (a.isDate() && b.isDate())
    return Value::number(static_cast<double>(a.dateValue().julian() - b.dateValue().julian()));
  if (a.isDate() && b.isNumeric()) return Value::date(shifted(a.dateValue(), -b.num()));
  mismatch(Tok::Minus);
}

Value multiply(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) mismatch(Tok::Star);
  return Value::number(a.num() * b.num(), 0, std::min(a.numeric().decimals + b.numeric().decimals, 9));
}

Value divide(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) mismatch(Tok::Slash);
  if (b.num() == 0.0) throw Failure{GenCode::ZeroDiv, sub::kZeroDivide, "Zero divisor", "/", true, true};
  return Value::number(a.num() / b.num(), 0, std::max({a.numeric().decimals, b.numeric().decimals, kDivisionDecimals}));
}

Value modulo(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) mismatch(Tok::Percent);
  if (b.num() == 0.0) throw Failure{GenCode::ZeroDiv, 1341, "Zero divisor", "%", true, true};
  return Value::number(std::fmod(a.num(), b.num()), 0, std::max(a.numeric().decimals, b.numeric().decimals));
}

Value power(const Value& a, const Value& b) {
  if (!a.isNumeric() || !b.isNumeric()) mismatch(Tok::Power);
  return Value::number(std::pow(a.num(), b.num()), 0, std::max(a.numeric().decimals, kDivisionDecimals));
}

Value negate(const Value& a) {
  if (!a.isNumeric()) argumentError("-", 1080);
  Number n = a.numeric();
  return Value::number(-n.value + 0.0, n.width, n.decimals);
}

bool textEqualsNonExact(std::string_view left, std::string_view right, bool exact) {
  if (exact) {
    // With the exact setting on, trailing blanks do not count.
    auto trim = [](std::string_view s) {
      std::size_t e = s.find_last_not_of(' ');
      return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
    };
    return trim(left) == trim(right);
  }
  if (right.size() > left.size()) return false;
  return left.compare(0, right.size(), right) == 0;
}

int textOrder(std::string_view left, std::string_view right) {
  // The common part compares as bytes; the rest of the longer text against
  // the blanks the shorter one is padded with.
  std::size_t common = std::min(left.size(), right.size());
  if (common > 0)
    if (int c = std::memcmp(left.data(), right.data(), common)) return c < 0 ? -1 : 1;
  for (std::size_t i = common; i < left.size(); ++i)
    if (left[i] != ' ') return static_cast<unsigned char>(left[i]) < ' ' ? -1 : 1;
  for (std::size_t i = common; i < right.size(); ++i)
    if (right[i] != ' ') return ' ' < static_cast<unsigned char>(right[i]) ? -1 : 1;
  return 0;
}

bool compare(Tok op, const Value& a, const Value& b, const Settings& settings) {
  if (op == Tok::Contains) {
    if (!a.isCharacter() || !b.isCharacter()) mismatch(op);
    return b.text().find(a.text()) != std::string::npos;
  }
  // NIL compares equal only to NIL, with any operand; ordering it is an error.
  if (a.isNil() || b.isNil()) {
    bool same = a.isNil() && b.isNil();
    if (op == Tok::Eq || op == Tok::ExactEq) return same;
    if (op == Tok::NotEq) return !same;
    mismatch(op);
  }
  if (a.type() != b.type()) mismatch(op);
  int order = 0;       // -1, 0, 1
  bool equal = false;  // the equality that "=", "!=", "<=", ">=" use
  switch (a.type()) {
    case ValueType::Character: {
      if (op == Tok::ExactEq) return a.text() == b.text();
      // Each operator works out only the relations it needs.
      auto equalText = [&] { return textEqualsNonExact(a.text(), b.text(), settings.exact); };
      switch (op) {
        case Tok::Eq:
          return equalText();
        case Tok::NotEq:
          return !equalText();
        case Tok::Less:
          return textOrder(a.text(), b.text()) < 0 && !equalText();
        case Tok::LessEq:
          return textOrder(a.text(), b.text()) <= 0 || equalText();
        case Tok::Greater:
          return textOrder(a.text(), b.text()) > 0 && !equalText();
        case Tok::GreaterEq:
          return textOrder(a.text(), b.text()) >= 0 || equalText();
        default:
          mismatch(op);
      }
    }
    case ValueType::Numeric:
      order = a.num() < b.num() ? -1 : a.num() > b.num() ? 1 : 0;
      equal = order == 0;
      break;
    case ValueType::Date:
      order = a.dateValue() < b.dateValue() ? -1 : a.dateValue() > b.dateValue() ? 1 : 0;
      equal = order == 0;
      break;
    case ValueType::Logical:
      order = static_cast<int>(a.logicalValue()) - static_cast<int>(b.logicalValue());
      equal = order == 0;
      break;
    case ValueType::Array:
    case ValueType::Block:
      // Only identity: the same array or block.
      if (op == Tok::ExactEq || op == Tok::Eq) return a.identical(b);
      if (op == Tok::NotEq) return !a.identical(b);
      mismatch(op);
    case ValueType::Nil:
      break;
  }
  switch (op) {
    case Tok::Eq:
      return equal;
    case Tok::ExactEq:
      return order == 0;
    case Tok::NotEq:
      return !equal;
    case Tok::Less:
      return order < 0 && !equal;
    case Tok::LessEq:
      return order <= 0 || equal;
    case Tok::Greater:
      return order > 0 && !equal;
    case Tok::GreaterEq:
      return order >= 0 || equal;
    default:
      mismatch(op);
  }
}

}  // namespace storage::expr
