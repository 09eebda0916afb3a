#include "storage/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace storage {

namespace {
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr std::uint64_t kPow10Int[] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull};

// A value already multiplied by 10^decimals, rounded half away from zero to
// a whole number. Nudged by a few ulps so that 1.005 (stored as
// 1.00499999...) rounds as the decimal amount it stands for. The nudge is
// capped: for large values 4 ulps reach a whole unit, which turned 7e12 into
// 7000000000000.01; a whole number is returned as it is, since adding 0.5 to
// one beyond 2^52 rounds by itself.
double roundScaled(double scaled) {
  if (scaled == std::trunc(scaled)) return scaled;
  double nudge = std::min(std::fabs(scaled) * 4 * 2.220446049250313e-16, 1.0 / 32);
  return scaled >= 0 ? std::floor(scaled + 0.5 + nudge) : -std::floor(-scaled + 0.5 + nudge);
}

// Below 2^51 the rounded units R are exact, and the double nearest to
// R / 10^decimals is closer to it than half a unit of the last place, so
// printf would show exactly the digits of R: they are written directly.
constexpr double kDirectDigitsLimit = 2251799813685248.0;  // 2^51
}  // namespace

double roundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  if (decimals < 0) decimals = 0;
  if (decimals > 18) return value;
  double scale = kPow10[decimals];
  double scaled = value * scale;
  if (std::fabs(scaled) >= 9e15) return value;  // already beyond double's integer precision
  return roundScaled(scaled) / scale + 0.0;     // +0.0 turns -0 into 0
}

std::optional<std::string> formatFixed(double value, int width, int decimals) {
  if (width <= 0 || !std::isfinite(value)) return std::nullopt;
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (double scaled = value * kPow10[decimals]; std::fabs(scaled) < kDirectDigitsLimit) {
    double units = roundScaled(scaled);
    bool negative = units < 0;  // -0 (a negative value rounding to zero) is shown unsigned
    auto a = static_cast<std::uint64_t>(std::fabs(units));
    char buf[48];
    char* p = buf + sizeof buf;
    if (decimals > 0) {
      std::uint64_t fraction = a % kPow10Int[decimals];
      a /= kPow10Int[decimals];
      for (int i = 0; i < decimals; ++i, fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
      *--p = '.';
    }
    do {
      *--p = static_cast<char>('0' + a % 10);
      a /= 10;
    } while (a);
    if (negative) *--p = '-';
    auto n = static_cast<int>(buf + sizeof buf - p);
    if (n > width) return std::nullopt;
    std::string text(static_cast<std::size_t>(width), ' ');
    std::memcpy(text.data() + (width - n), p, static_cast<std::size_t>(n));
    return text;
  }
  double r = roundHalfAway(value, decimals);
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  if (n <= 0 || n >= static_cast<int>(sizeof buf)) return std::nullopt;
  std::string text(buf, static_cast<std::size_t>(n));
  if (text == "-0" || text.rfind("-0.", 0) == 0) {
    // A negative value that rounds to zero is written without its sign.
    bool allZero = text.find_first_not_of("-0.") == std::string::npos;
    if (allZero) text.erase(0, 1);
  }
  if (static_cast<int>(text.size()) > width) return std::nullopt;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string formatFixedOrStars(double value, int width, int decimals) {
  auto text = formatFixed(value, width, decimals);
  return text ? *text : std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
}

double parseNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  bool point = false;
  int digits = 0, fractionDigits = 0;
  std::uint64_t mantissa = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      fractionDigits += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0.0;
  if (digits <= 15) {
    // Both operands are exact doubles, so the quotient is the correctly
    // rounded value of the text, as strtod gives it.
    double v = static_cast<double>(mantissa) / kPow10[fractionDigits];
    return (negative ? -v : v) + 0.0;
  }
  std::string buf(s.substr(start, i - start));
  return std::strtod(buf.c_str(), nullptr) + 0.0;
}

}  // namespace storage
