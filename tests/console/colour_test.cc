/*
 * Checks that colour-pair text such as "W+/B" parses into attributes, that comma-separated slots
 * fill a colour set while empty slots keep its defaults, and that the text made from any attribute
 * parses back to the same value.
 */
#include "console/colour.h"

#include <gtest/gtest.h>

using console::Attr;
using console::ColourSet;
using console::makeAttr;

TEST(Colour, PairsParseIntoAttributes) {
  struct Case {
    const char* text;
    Attr expected;
  } cases[] = {
      {"N/W", makeAttr(0, 7)},  {"W/N", makeAttr(7, 0)},     {"W+/B", makeAttr(15, 1)}, {"GR+/RB", makeAttr(14, 5)},
      {"BG/R", makeAttr(3, 4)}, {"g/n", makeAttr(2, 0)},     {"+W/N", makeAttr(15, 0)}, {"N/W*", makeAttr(0, 15)},
      {"RG/B", makeAttr(6, 1)}, {" W / B ", makeAttr(7, 1)},
  };
  for (const auto& c : cases) {
    Attr a = 0;
    ASSERT_TRUE(ColourSet::parsePair(c.text, &a)) << c.text;
    EXPECT_EQ(a, c.expected) << c.text << " gave " << console::attrText(a);
  }
}

TEST(Colour, BadPairIsRejected) {
  Attr a = 0;
  EXPECT_FALSE(ColourSet::parsePair("Q/W", &a));
  EXPECT_FALSE(ColourSet::parsePair("", &a));
}

TEST(Colour, SlotsFollowCommasAndEmptySlotsKeepDefaults) {
  // Slot 3 is left empty, so the unselected colour stays the default; the value after five commas
  // lands in slot 7.
  ColourSet s = ColourSet::parse("W/N, N/W, N/N,,,,,W+/N");
  EXPECT_EQ(s.standard(), makeAttr(7, 0));
  EXPECT_EQ(s.enhanced(), makeAttr(0, 7));
  EXPECT_EQ(s.slot(console::kBorder), makeAttr(0, 0));
  EXPECT_EQ(s.unselected(), ColourSet().unselected());
  EXPECT_EQ(s.slot(7), makeAttr(15, 0));

  // A single pair sets only the standard colour; enhanced keeps its default.
  ColourSet only = ColourSet::parse("GR+/B");
  EXPECT_EQ(only.standard(), makeAttr(14, 1));
  EXPECT_EQ(only.enhanced(), ColourSet().enhanced());
}

TEST(Colour, AttributeTextRoundTrips) {
  // All 256 attributes are tried, so every foreground and background pair, bright ones included,
  // has text that parses back.
  for (int a = 0; a < 256; ++a) {
    Attr back = 0;
    ASSERT_TRUE(ColourSet::parsePair(console::attrText(static_cast<Attr>(a)), &back)) << a;
    EXPECT_EQ(back, a) << console::attrText(static_cast<Attr>(a));
  }
}
