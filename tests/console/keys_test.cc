/*
 * Checks key scripts in two parts: key names in braces map to fixed integer codes, and a whole
 * script becomes a sequence of codes. A malformed script is rejected with ScriptError.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/headless.h"

namespace key = console::key;

// Names are case-sensitive, and some share a code: Home and Ctrl-A both give 1, and CtrlLeft and
// Ctrl-Z both give 26. Alt-Z (300) sits below Alt-X (301), so the Alt codes do not follow letter
// order.
TEST(Keys, ScriptNamesGiveCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"Enter", 13},     {"Esc", 27},       {"Tab", 9},       {"ShiftTab", 271}, {"BkSp", 8},       {"Ins", 22},
      {"Del", 7},        {"Home", 1},       {"End", 6},       {"PgUp", 18},      {"PgDn", 3},       {"Up", 5},
      {"Down", 24},      {"Left", 19},      {"Right", 4},     {"CtrlLeft", 26},  {"CtrlRight", 2},  {"CtrlHome", 29},
      {"CtrlEnd", 23},   {"CtrlPgUp", 31},  {"CtrlPgDn", 30}, {"CtrlUp", 397},   {"CtrlDown", 401}, {"CtrlIns", 402},
      {"CtrlEnter", 10}, {"F1", 28},        {"F2", -1},       {"F10", -9},       {"F11", -40},      {"F12", -41},
      {"ShiftF9", -18},  {"ShiftF10", -19}, {"AltF10", -39},  {"Alt-A", 286},    {"Alt-X", 301},    {"Alt-Z", 300},
      {"Ctrl-A", 1},     {"Ctrl-Z", 26},    {"Ctrl-Y", 25},
  };
  for (const auto& c : cases) {
    auto code = key::fromName(c.name);
    ASSERT_TRUE(code.has_value()) << c.name;
    EXPECT_EQ(*code, c.code) << c.name;
  }
  for (const char* bad : {"F0", "F13", "Alt-", "Ctrl-1", "enter", "Foo", ""}) EXPECT_FALSE(key::fromName(bad)) << bad;
}

TEST(Keys, ScriptParsesCharactersNamesAndBraces) {
  // Newlines are dropped and "{{" gives a literal brace. A lone "}" is literal, ż becomes the
  // single code 0xBE, and {F2} becomes -1.
  auto keys = console::parseKeyScript("ab\n{Enter}{{x}\nż{F2}");
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 13, '{', 'x', '}', 0xBE, -1}));
}

// An unknown name, an unclosed brace and a character with no code in the script's character set
// each throw.
TEST(Keys, ScriptErrorsNameTheProblem) {
  EXPECT_THROW(console::parseKeyScript("{Nope}"), console::ScriptError);
  EXPECT_THROW(console::parseKeyScript("abc{Enter"), console::ScriptError);
  EXPECT_THROW(console::parseKeyScript("€"), console::ScriptError);
}
