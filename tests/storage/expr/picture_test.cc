/*
 * Checks how a picture string turns a value into display text, and how a picture is parsed for
 * field editing. FormatsValues runs each row of picture, value and expected text through
 * Picture::format with default date settings. FunctionFlagsAndTemplate reads the flags, scroll
 * width and template of a parsed picture, and its per-position input rules. TransformFunction goes
 * through the expression evaluator's TRANSFORM function instead, so the evaluator and the
 * formatter must agree.
 */
#include "storage/expr/picture.h"

#include <gtest/gtest.h>

#include "expr_cases.h"

using storage::Value;
using storage::expr::Picture;

namespace {

// One row of FormatsValues. The expected text includes every leading and trailing blank, because
// the comparison is exact.
struct PictureCase {
  std::string picture;
  Value value;
  std::string expected;
};

TEST(Picture, FormatsValues) {
  storage::DateSettings dates;
  // The rows pin down the formatting rules. A number too wide for its template fills each digit
  // position with '*' but keeps the literals, so 1234 in "999.99" gives "***.**". "@E" swaps the
  // roles of comma and point. An empty picture falls back to the value's own width and decimals,
  // so number(2.5, 12, 2) gives twelve characters.
  const std::vector<PictureCase> cases = {
      {"999.99", Value::number(3.14159), "  3.14"},
      {"999.99", Value::number(-3.1), " -3.10"},
      {"999", Value::number(1234), "***"},
      {"999.99", Value::number(1234), "***.**"},
      {"99", Value::number(-5), "-5"},
      {"9", Value::number(-5), "*"},
      {"999,999.99", Value::number(1234.5), "  1,234.50"},
      {"999,999.99", Value::number(12.5), "     12.50"},
      {"@E 999,999,999,999.99", Value::number(1234567.891), "      1.234.567,89"},
      {"@E 999.99", Value::number(0.5), "  0,50"},
      {"@Z 99", Value::number(0), "  "},
      {"@Z 99", Value::number(7), " 7"},
      {"@B 9999", Value::number(42), "42  "},
      {"@C 999", Value::number(5), "  5 CR"},
      {"@X 999", Value::number(-5), "  5 DB"},
      {"@( 999", Value::number(-5), " (5)"},
      {"$999.99", Value::number(5), "$  5.00"},
      {"", Value::number(2.5, 12, 2), "        2.50"},
      {"@E", Value::number(2.5, 8, 2), "    2,50"},
      {"@!", Value::character("zażółć"), ""},
      {"!!!", Value::character("abcd"), "ABC"},
      {"@R 99-999", Value::character("12345"), "12-345"},
      {"99-999", Value::character("12345"), "12-45 "},
      {"XXXXX", Value::character("ab"), "ab   "},
      {"@K! XXXX", Value::character("abcd"), "ABCD"},
      {"", Value::logical(true), "T"},
      {"Y", Value::logical(false), "N"},
      {"", Value::date(storage::Date::fromYmd(2024, 5, 5)), "05.05.24"},
      {"@D", Value::date(storage::Date()), "        "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("picture: '" + c.picture + "' value: " + expr_test::describe(c.value));
    std::string expected = c.expected;
    // The "@!" row's literals are only placeholders. Both its input and its expected output are
    // replaced by cp852 bytes converted from the UTF-8 text, so upper-casing is checked on that
    // code page's letters.
    if (c.picture == "@!") expected = storage::cp852::fromUtf8("ZAŻÓŁĆ");
    Value v = c.value;
    if (c.picture == "@!") v = Value::character(storage::cp852::fromUtf8("zażółć"));
    // A fresh Picture is parsed for every row, so no state carries over between cases.
    EXPECT_EQ(Picture(c.picture).format(v, dates), expected);
  }
}

TEST(Picture, FunctionFlagsAndTemplate) {
  // The function part "@KS12!" runs up to the space and sets three flags: K, S with a width of 12,
  // and !. Everything after the space is the template.
  Picture p("@KS12! XXXXXXXXXXXXXXXXXXXX");
  EXPECT_TRUE(p.clearOnFirstKey());
  EXPECT_TRUE(p.upper());
  EXPECT_EQ(p.scrollWidth(), 12);
  EXPECT_EQ(p.templateText(), "XXXXXXXXXXXXXXXXXXXX");
  // accepts takes a zero-based position. Here '9' takes only digits, the '-' at position 2 is a
  // literal that takes nothing, and 'A' takes letters.
  Picture digits("99-AA");
  EXPECT_TRUE(digits.accepts(0, '5'));
  EXPECT_FALSE(digits.accepts(0, 'x'));
  EXPECT_FALSE(digits.accepts(2, '5'));  // a literal position
  EXPECT_TRUE(digits.accepts(3, 'x'));
  // transformTyped applies the template's '!' to one typed character, upper-casing it.
  EXPECT_EQ(Picture("!").transformTyped(0, 'a'), 'A');
}

TEST(Picture, TransformFunction) {
  storage::Runtime rt;
  // Each expected result is the value's type letter, a space, then its text. An empty picture pads
  // the number to its default width.
  expr_test::expectValues(rt, {
                                  {"TRANSFORM(1234.5, '@E 999,999.99')", "C   1.234,50"},
                                  {"TRANSFORM('abc', '@!')", "C ABC"},
                                  {"TRANSFORM(12, '')", "C         12"},
                                  {"TRANSFORM(.T., 'Y')", "C Y"},
                              });
}

}  // namespace
