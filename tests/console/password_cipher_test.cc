// The keyed password transformation, the stored form of passwords and the
// record signatures.
#include "console/password_cipher.h"

#include <gtest/gtest.h>

#include <cstdint>

using console::kPasswordKey;
using console::transformText;

namespace {

std::string hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : s) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The generator written out again from its description, to check the
// production code against: start 0xAAAA, seed with the first two key bytes
// and the key length, linear congruence 25173 / 13849, high byte used.
std::string reference(const std::string& text, const std::string& key) {
  unsigned state = 0xAAAA;
  state ^= ((static_cast<unsigned char>(key[0]) << 8 | static_cast<unsigned char>(key[1])) + key.size()) & 0xFFFF;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    state = (state * 25173 + 13849) & 0xFFFF;
    out += static_cast<char>(static_cast<unsigned char>(text[i]) ^ static_cast<unsigned char>(key[i % key.size()]) ^
                             (state >> 8));
  }
  return out;
}

TEST(PasswordTransformation, IsSymmetricForEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const std::string& text : {std::string(), std::string("KOT   "), std::string("ABC 10"), all, all + all}) {
    EXPECT_EQ(transformText(transformText(text)), text) << hex(text);
    EXPECT_EQ(transformText(transformText(text, "INNY"), "INNY"), text) << hex(text);
  }
}

TEST(PasswordTransformation, MatchesTheGeneratorAsDescribed) {
  for (const std::string& text :
       {std::string("KOT   "), std::string("      "), std::string("PIES12"), std::string("ABC 10")})
    EXPECT_EQ(hex(transformText(text)), hex(reference(text, std::string(kPasswordKey)))) << text;
  // Pinned: tables already written depend on these bytes.
  EXPECT_EQ(hex(transformText("KOT   ")), "8bffa4e72325");
  EXPECT_EQ(hex(transformText("      ")), "e090d0e72325");
}

TEST(PasswordTransformation, DependsOnTheKeyAndThePosition) {
  EXPECT_NE(transformText("KOT   "), transformText("KOT   ", "TAOGYX"));
  EXPECT_NE(transformText("KOT   "), transformText("KOT   ", "XAOGY "));
  EXPECT_NE(transformText("KOT   "), transformText("KOT   ", "TAOGY"));  // the length seeds too
  const std::string same = transformText("AAAAAA");
  EXPECT_NE(same[0], same[1]);  // a repeated letter does not repeat
}

TEST(StoredPassword, UpperCasedPaddedToSixThenTransformed) {
  struct Case {
    const char* typed;
    const char* plain;
  } cases[] = {{"kot", "KOT   "}, {"KOT", "KOT   "}, {"Pies12", "PIES12"}, {"pies123", "PIES12"}, {"", "      "}};
  for (const Case& t : cases) EXPECT_EQ(console::storedPassword(t.typed), transformText(t.plain)) << t.typed;
  // Polish letters are upper-cased in code page 852 (ą 0xA5 -> Ą 0xA4).
  EXPECT_EQ(console::storedPassword("\xA5"), transformText("\xA4     "));
}

TEST(StoredPassword, UnsetForms) {
  EXPECT_TRUE(console::isUnsetPassword(""));
  EXPECT_TRUE(console::isUnsetPassword("      "));
  EXPECT_TRUE(console::isUnsetPassword(console::storedPassword("")));
  EXPECT_TRUE(console::isUnsetPassword(console::storedPassword("") + "    "));
  EXPECT_FALSE(console::isUnsetPassword(console::storedPassword("A")));
  EXPECT_FALSE(
      console::isUnsetPassword("      "
                               "x"));
}

TEST(RecordSignature, CodeInFourAndPriorityInTwo) {
  struct Case {
    const char* code;
    int priority;
    const char* plain;
  } cases[] = {
      {"ABC", 10, "ABC 10"}, {"ABCDE", 5, "ABCD 5"}, {"12", 9, "12   9"}, {"", 0, "     0"}, {"X", 123, "X   **"}};
  for (const Case& t : cases)
    EXPECT_EQ(console::recordSignature(t.code, t.priority), transformText(t.plain)) << t.plain;
}

}  // namespace
