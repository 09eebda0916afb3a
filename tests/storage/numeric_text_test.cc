/*
 * Fixed cases for the numeric text helpers: formatFixed rounds half away from zero and
 * right-justifies in a given width, or returns nullopt when the text does not fit.
 * formatFixedOrStars fills an overflowing field with asterisks. parseNumber reads the leading
 * number of a field and yields 0 when there is none.
 */
#include "storage/numeric_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using storage::formatFixed;
using storage::formatFixedOrStars;
using storage::parseNumber;

namespace {

struct FormatCase {
  double value;
  int width;
  int decimals;
  std::optional<std::string> expected;
};

TEST(NumericText, FormatFixedRoundsHalfAwayFromZero) {
  const FormatCase cases[] = {
      {1.005, 6, 2, "  1.01"},    {2.675, 6, 2, "  2.68"},     {1.015, 6, 2, "  1.02"},
      {0.285, 6, 2, "  0.29"},    {1.004999, 6, 2, "  1.00"},  {-0.005, 6, 2, " -0.01"},
      {-2.675, 6, 2, " -2.68"},   {-0.004, 6, 2, "  0.00"},  // rounds to zero: no "-0.00"
      {-0.4, 3, 0, "  0"},        {0.5, 3, 0, "  1"},          {-0.5, 3, 0, " -1"},
      {2.5, 3, 0, "  3"},         {-1234.5, 8, 0, "   -1235"}, {12.5, 8, 2, "   12.50"},
      {-3.257, 8, 2, "   -3.26"}, {0.0, 5, 0, "    0"},        {1234567.891, 12, 2, "  1234567.89"},
      {0.125, 5, 3, "0.125"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.width << " decimals " << c.decimals);
    EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.expected);
  }
}

TEST(NumericText, ExactFitAndOverflow) {
  const FormatCase cases[] = {
      {99999.99, 8, 2, "99999.99"},
      {-9999.99, 8, 2, "-9999.99"},
      {99999.995, 8, 2, std::nullopt},  // rounding carries into a ninth character
      {100000.0, 8, 2, std::nullopt},
      {-99999.99, 8, 2, std::nullopt},
      {999, 3, 0, "999"},
      {1000, 3, 0, std::nullopt},
      {-99, 3, 0, "-99"},
      {-100, 3, 0, std::nullopt},
      {1.0 / 0.0, 10, 2, std::nullopt},
      {5, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.width << " decimals " << c.decimals);
    EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.expected);
  }
  // The overflow is shown as one asterisk per column of the width.
  EXPECT_EQ(formatFixedOrStars(1000, 3, 0), "***");
  EXPECT_EQ(formatFixedOrStars(12.5, 6, 1), "  12.5");
}

TEST(NumericText, ParseReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"   12.50", 12.5}, {"        ", 0}, {"", 0},     {"  -3.25", -3.25}, {"+7", 7},  {"12abc", 12}, {"  1 2", 1},
      {"abc", 0},         {"-", 0},        {".5", 0.5}, {"1.2.3", 1.2},     {"***", 0}, {"\t 42", 42}, {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // EXPECT_DOUBLE_EQ treats -0 and 0 as equal, so "-0" passes whatever its sign. "***" reads as
    // 0, so an overflowed field parses back as zero.
    EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value);
  }
}

}  // namespace
