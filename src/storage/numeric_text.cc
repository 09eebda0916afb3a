#include "storage/numeric_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace storage {

namespace {
constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                             1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
}

double roundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  if (decimals < 0) decimals = 0;
  if (decimals > 18) return value;
  double scale = kPow10[decimals];
  double scaled = value * scale;
  if (std::fabs(scaled) >= 9e15) return value;  // already beyond double's integer precision
  // Nudge by a few ulps of the scaled value so that 1.005 (stored as
  // 1.00499999...) rounds as the decimal amount it stands for.
  double nudge = std::fabs(scaled) * 4 * 2.220446049250313e-16;
  double r = scaled >= 0 ? std::floor(scaled + 0.5 + nudge) : -std::floor(-scaled + 0.5 + nudge);
  return r / scale + 0.0;  // +0.0 turns -0 into 0
}

std::optional<std::string> formatFixed(double value, int width, int decimals) {
  if (width <= 0 || !std::isfinite(value)) return std::nullopt;
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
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
  std::string buf;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) buf += s[i++];
  bool point = false, anyDigit = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') { buf += c; anyDigit = true; }
    else if (c == '.' && !point) { buf += c; point = true; }
    else break;
  }
  if (!anyDigit) return 0.0;
  return std::strtod(buf.c_str(), nullptr) + 0.0;
}

}  // namespace storage
