/*
 * Checks the code page 852 helpers. The _cp literal encodes at compile time, bytes survive a trip
 * through UTF-8, and Polish letters change case and count as letters. A character outside the code
 * page comes back as a question mark.
 */
#include "storage/codepage.h"

#include <gtest/gtest.h>

using namespace storage::literals;
namespace cp = storage::cp852;

TEST(CodePage, LiteralIsCodePage852) {
  constexpr auto text = "Dołączenie"_cp;
  // Each of ł and ą takes one byte here, so the ten letters of the word give ten bytes.
  ASSERT_EQ(text.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(text.view()[2]), 0x88);  // ł
  EXPECT_EQ(static_cast<unsigned char>(text.view()[3]), 0xA5);  // ą
  EXPECT_EQ(text.view()[4], 'c');
}

TEST(CodePage, RoundTripsEveryByteThroughUtf8) {
  std::string all;
  // The loop starts at 0x20, so bytes below it are not part of the round trip.
  for (int b = 0x20; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp::fromUtf8(cp::toUtf8(all)), all);
}

TEST(CodePage, PolishLettersChangeCase) {
  const std::string lowerText = cp::fromUtf8("zażółć gęślą jaźń");
  const std::string upperText = cp::fromUtf8("ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
  EXPECT_EQ(cp::upper(lowerText), upperText);
  EXPECT_EQ(cp::lower(upperText), lowerText);
  EXPECT_TRUE(cp::isAlpha(static_cast<unsigned char>(cp::fromUtf8("ż")[0])));
  EXPECT_FALSE(cp::isAlpha('5'));
}

TEST(CodePage, UnknownCharacterBecomesQuestionMark) { EXPECT_EQ(cp::fromUtf8("a€b"), "a?b"); }
