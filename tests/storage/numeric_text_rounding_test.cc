// Fixed-point text of numbers: the digits written directly from the rounded
// integer must be exactly what printf gives for the rounded value, and large
// values must not gain a unit from the rounding nudge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "storage/numeric_text.h"

namespace storage {
namespace {

// printf of the rounded value, the way fixed-point text was made before
// digits were written directly.
std::optional<std::string> viaPrintf(double value, int width, int decimals) {
  // 400 bytes covers %f output for these magnitudes, whose integer part has at most about 16
  // digits.
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, roundHalfAway(value, decimals));
  std::string text(buf, static_cast<std::size_t>(n));
  // Text made only of '-', '0' and '.' is a negative zero after rounding. Dropping the sign makes
  // -0.004 print as 0.00, as formatFixed does.
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  // Text too wide for the field maps to nullopt, the same "does not fit" answer formatFixed gives.
  if (static_cast<int>(text.size()) > width) return std::nullopt;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

struct FormatCase {
  double value;
  int width;
  int decimals;
  const char* expected;  // nullptr: does not fit
};

TEST(FormatFixed, KnownValues) {
  const FormatCase cases[] = {
      {1234.56, 12, 2, "     1234.56"},
      {-1234.56, 12, 2, "    -1234.56"},
      {1.005, 6, 2, "  1.01"},
      {2.675, 6, 2, "  2.68"},
      {-2.675, 6, 2, " -2.68"},
      {-0.004, 6, 2, "  0.00"},
      {-0.005, 6, 2, " -0.01"},
      {-0.5, 6, 2, " -0.50"},
      {0.0, 4, 0, "   0"},
      {-0.0, 5, 2, " 0.00"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {99999999.995, 11, 2, nullptr},
      {99999999.995, 12, 2, "100000000.00"},
      {99999999.994, 11, 2, "99999999.99"},
      {-9999999.99, 11, 2, "-9999999.99"},
      {-99999999.99, 11, 2, nullptr},
      {0.125, 5, 3, "0.125"},
      {1.0, 20, 18, "1.000000000000000000"},
      // Large values keep their whole units (the nudge once added one).
      {7e12, 16, 2, "7000000000000.00"},
      {1e13, 17, 2, "10000000000000.00"},
      {4503599627370497.0, 16, 0, "4503599627370497"},
      {123456789012.345, 16, 2, " 123456789012.35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.width << " decimals " << c.decimals);
    auto got = formatFixed(c.value, c.width, c.decimals);
    // A nullptr expectation means formatFixed must return an empty optional.
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << "got '" << got.value_or("") << "'";
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.expected);
    }
  }
}

TEST(FormatFixed, DirectDigitsEqualPrintfOfTheRoundedValue) {
  // The fixed seed makes any failing value reproducible.
  std::mt19937_64 rng(852);
  for (int i = 0; i < 200000; ++i) {
    // Decimals range over 0–6 and widths over 1–19, so both fitting and overflowing outputs get
    // compared.
    int decimals = static_cast<int>(rng() % 7);
    int width = 1 + static_cast<int>(rng() % 19);
    double value;
    switch (rng() % 3) {
      // An integer in [-1e12, 1e12) divided by 100 gives two-decimal amounts up to about ±1e10.
      case 0:  // amounts in grosze
        value =
            static_cast<double>(static_cast<std::int64_t>(rng() % 2'000'000'000'000ull) - 1'000'000'000'000) / 100.0;
        break;
      // (n + 0.5) / 10^decimals sits on a decimal half. For example, n = 123 with 2 decimals gives
      // 1.235, which binary cannot hold exactly.
      case 1:  // halves at the rounding place
        value = (static_cast<double>(static_cast<std::int64_t>(rng() % 2'000'000) - 1'000'000) + 0.5) /
                std::pow(10.0, decimals);
        break;
      default:  // any magnitude
        // A mantissa in [-0.5, 0.5) is scaled by 2^-30 to 2^49, giving tiny to large magnitudes.
        value = std::ldexp(static_cast<double>(rng() % 1'000'000) / 1e6 - 0.5, static_cast<int>(rng() % 80) - 30);
    }
    auto got = formatFixed(value, width, decimals);
    auto want = viaPrintf(value, width, decimals);
    // Hexfloat prints the exact bits of a failing value.
    ASSERT_EQ(got, want) << "value " << std::hexfloat << value << std::defaultfloat << " (" << value << ") width "
                         << width << " decimals " << decimals;
  }
}

// Whole numbers, even above 2^52, must come back unchanged at any number of decimals.
TEST(RoundHalfAway, WholeNumbersStayWhole) {
  for (double v : {7e12, 1e13, 5.5e14, 4503599627370497.0, -7e12, 123456789012345.0})
    for (int decimals : {0, 2, 4}) EXPECT_EQ(roundHalfAway(v, decimals), v) << v << " at " << decimals;
}

TEST(RoundHalfAway, DecimalAmountsRoundAsWritten) {
  // 1.005 is stored a little below 1.005, yet it rounds up as the decimal text reads.
  EXPECT_EQ(roundHalfAway(1.005, 2), 1.01);
  EXPECT_EQ(roundHalfAway(-1.005, 2), -1.01);
  EXPECT_EQ(roundHalfAway(1.0049, 2), 1.0);
  EXPECT_EQ(roundHalfAway(1234567.125, 2), 1234567.13);
  EXPECT_EQ(roundHalfAway(1234567.124, 2), 1234567.12);
}

struct ParseCase {
  const char* text;
  double expected;
};

// Leading blanks and tabs are skipped. Reading stops at a second point or a letter, and an empty
// text, a lone sign or a lone point reads as 0.
TEST(ParseNumber, Texts) {
  const ParseCase cases[] = {
      {"     1234.56", 1234.56},
      {"   -1234.56", -1234.56},
      {"", 0.0},
      {"      ", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"-.5", -0.5},
      {"+.5", 0.5},
      {"1.", 1.0},
      {"1.2.3", 1.2},
      {"  12.50xyz", 12.5},
      {"\t7", 7.0},
      {"000000000000001.5", 1.5},
      {"12345678901234567890", 12345678901234567890.0},
      {"9999999999999999.99", 9999999999999999.99},
      {"0.1", 0.1},
      {"123456789012345", 123456789012345.0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.expected) << "'" << c.text << "'";
  EXPECT_FALSE(std::signbit(parseNumber("  -0.00"))) << "negative zero must read as 0";
}

TEST(ParseNumber, EqualsStrtodOnFieldTexts) {
  std::mt19937_64 rng(1250);
  for (int i = 0; i < 200000; ++i) {
    int decimals = static_cast<int>(rng() % 10);
    double value = std::ldexp(static_cast<double>(rng() % 1'000'000) / 1e6 - 0.5, static_cast<int>(rng() % 60) - 10);
    char text[400];
    std::snprintf(text, sizeof text, "%20.*f", decimals, value);
    // Adding 0.0 turns strtod's -0.0 into +0.0, so the only allowed difference is the sign of
    // zero.
    double want = std::strtod(text, nullptr) + 0.0;
    ASSERT_EQ(parseNumber(text), want) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace storage
