// Each key of the standard reading, applied to text, number and date
// fields through READMODAL with a key script.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "reader_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::ReaderConsole;

namespace {

struct TextCase {
  std::string initial;
  std::string picture;
  std::string script;
  std::string expected;
};

// The field edits value through valueAccess, so the returned string is what the read left. In
// these tests result is 1 when the read ends with a changed value, 0 when it ends unchanged, and
// -1 when the script runs out mid-read.
std::string readText(const TextCase& t, bool insert = false, bool confirm = false, int* result = nullptr) {
  ReaderConsole rc(t.script);
  rc.console.setInsertMode(insert);
  rc.console.confirm = confirm;
  std::string value = t.initial;
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value), t.picture);
  int r = rc.read(fields);
  if (result) *result = r;
  return value;
}

// Overtype is the default. Del pulls the tail left and pads, BkSp at the first position does
// nothing, Ctrl-Y clears from the cursor on, Ctrl-T deletes the word to the right, Ctrl-Backspace
// the word to the left, and Ctrl-U restores the start value. Filling the last position leaves the
// field without Enter. @K clears only when the first key comes at the start, and in "@! AAA-99"
// the digit 1 is dropped at a letter place while the dash is skipped.
TEST(TextField, EditingKeys) {
  const TextCase cases[] = {
      {"abcdef    ", "", "X{Enter}", "Xbcdef    "},
      {"abcdef    ", "", "{End}gh{Enter}", "abcdefgh  "},
      {"abcdef    ", "", "{Right}{Right}Z{Enter}", "abZdef    "},
      {"abcdef    ", "", "{End}{Left}Z{Enter}", "abcdeZ    "},
      {"abcdef    ", "", "{Right}{Home}Z{Enter}", "Zbcdef    "},
      {"abcdef    ", "", "{Del}{Enter}", "bcdef     "},
      {"abcdef    ", "", "{Right}{BkSp}{Enter}", "bcdef     "},
      {"abcdef    ", "", "{BkSp}{Enter}", "abcdef    "},
      {"abcdef    ", "", "{Right}{Right}{Right}{Ctrl-Y}{Enter}", "abc       "},
      {"one two three", "", "{CtrlRight}X{Enter}", "one Xwo three"},
      {"one two three", "", "{CtrlRight}{CtrlRight}{CtrlLeft}X{Enter}", "one Xwo three"},
      {"one two three", "", "{CtrlRight}{CtrlRight}{CtrlRight}X{Enter}", "one two Xhree"},
      {"one two three", "", "{Ctrl-T}{Enter}", "two three    "},
      {"one two three", "", "{CtrlRight}{CtrlRight}{CtrlBkSp}{Enter}", "one three    "},
      {"abcdef", "", "XY{Ctrl-U}{Enter}", "abcdef"},
      {"abcdef", "", "XY{Esc}", "abcdef"},
      {"abc", "", "xyz", "xyz"},  // a full field is left at once
      {"    ", "@!", "ąbc{Enter}", "ĄBC "_cp},
      {"abcdef", "@K", "X{Enter}", "X     "},
      {"abcdef", "@K", "{Right}X{Enter}", "aXcdef"},
      {"   ", "999", "a1b2{Enter}", "12 "},
      {"      ", "@! AAA-99", "x1yz12", "XYZ-12"},
      {"ab", "", "{Tab}", "ab"},
  };
  for (const auto& t : cases)
    EXPECT_EQ(readText(t), t.expected) << "initial '" << t.initial << "' picture '" << t.picture << "' keys "
                                       << t.script;
}

// Inserting pushes the tail right and cuts it at the fixed width: "abcdef" plus XY becomes
// "XYabcd".
TEST(TextField, InsertModeShiftsAndInsToggles) {
  EXPECT_EQ(readText(
                {
                    "abcdef    ",
                    "",
                    "X{Enter}",
                    "",
                },
                true),
            "Xabcdef   ");
  EXPECT_EQ(readText({"abcdef", "", "XY{Enter}", ""}, true), "XYabcd");
  // Ins flips the console's insert mode and the cursor with it.
  ReaderConsole rc("{Ins}X{Enter}");
  std::string value = "abc ";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value));
  rc.read(fields);
  EXPECT_EQ(value, "Xabc");
  EXPECT_TRUE(rc.console.insertMode());
}

// With confirm set, typing past the end overwrites the last position, so "xyzw" gives "xyw", and
// only Enter ends the read.
TEST(TextField, ConfirmKeepsAFullFieldUntilEnter) {
  int result = 0;
  // Without Enter the read is still waiting when the script ends.
  readText({"abc", "", "xyz", ""}, false, true, &result);
  EXPECT_EQ(result, -1);
  // Further typing stays on the last position.
  EXPECT_EQ(readText({"abc", "", "xyzw{Enter}", ""}, false, true, &result), "xyw");
  EXPECT_EQ(result, 1);
}

// With escapeEnabled false, Esc is ignored, so the later Enter keeps the edit and read returns 1.
TEST(TextField, EscWhenDisabledDoesNothing) {
  ReaderConsole rc("X{Esc}{Enter}");
  rc.console.escapeEnabled = false;
  std::string value = "abc";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value));
  EXPECT_EQ(rc.read(fields), 1);
  EXPECT_EQ(value, "Xbc");
}

// @S5 shows 5 of the 10 characters at column 10: the first frame shows "abcde", and after End it
// shows "fghij".
TEST(TextField, ScrollingShowsAWindowAroundTheCursor) {
  ReaderConsole rc("{End}{Enter}");
  std::string value = "abcdefghij";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value), "@S5");
  rc.read(fields);
  auto frames = rc.frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(testing_support::HeadlessConsole::row(frames[0], 5), std::string(10, ' ') + "abcde");
  EXPECT_EQ(testing_support::HeadlessConsole::row(frames[1], 5), std::string(10, ' ') + "fghij");
  EXPECT_EQ(value, "abcdefghij");
}

struct NumberCase {
  double initial;
  int width, decimals;
  std::string picture, script;
  double expected;
};

// A comma or point starts the decimals, a leading or trailing minus negates and letters are
// dropped. Seven digits fill the five integer and two decimal places, so the read ends with
// 12345.67. 500 shows as "  500.00", so three Rights reach the first 0, and 9 there makes 590.
// Under @E the comma is the decimal separator.
TEST(NumberField, EntryKeys) {
  const NumberCase cases[] = {
      {0, 8, 2, "", "123{Enter}", 123},
      {0, 8, 2, "", "12.5{Enter}", 12.5},
      {0, 8, 2, "", "12,5{Enter}", 12.5},
      {0, 8, 2, "", "-12{Enter}", -12},
      {0, 8, 2, "", "12-{Enter}", -12},
      {0, 8, 2, "", "1234567", 12345.67},  // fills the field and leaves it
      {45.5, 8, 2, "", "{Enter}", 45.5},
      {45.5, 8, 2, "", "9{Esc}", 45.5},
      {45.5, 8, 2, "", "9{Ctrl-U}{Enter}", 45.5},
      {45.5, 8, 2, "", ".25{Enter}", 45.25},
      {0, 8, 2, "", "ab7{Enter}", 7},
      {0, 3, 0, "@Z 99", "7{Enter}", 7},
      {0, 10, 2, "999,999.99", "1234{Enter}", 1234},
      {0, 10, 2, "999,999.99", "1234.5{Enter}", 1234.5},
      {0, 10, 2, "@E 999,999.99", "1234,5{Enter}", 1234.5},
      {0, 10, 2, "@E 999,999.99", "1234{Enter}", 1234},
      {500, 8, 2, "", "{Right}{Right}{Right}9{Enter}", 590},
  };
  for (const auto& t : cases) {
    ReaderConsole rc(t.script);
    double value = t.initial;
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(value, t.width, t.decimals), t.picture);
    rc.read(fields);
    EXPECT_DOUBLE_EQ(value, t.expected) << "initial " << t.initial << " picture '" << t.picture << "' keys "
                                        << t.script;
  }
}

TEST(NumberField, GroupingCommasShowAsBlanksUntilThePointIsTyped) {
  ReaderConsole rc("1234.5{Enter}");
  double value = 0;
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value, 10, 2), "999,999.99");
  // CPGETREADER blanks the grouping commas while integer digits are typed; once the point is typed
  // it shows the number grouped.
  fields.back().reader = console::CPGETREADER;
  rc.read(fields);
  auto frames = rc.frames();
  ASSERT_GE(frames.size(), 7u);
  auto row = [&](int f) {
    return testing_support::HeadlessConsole::row(frames[static_cast<std::size_t>(f)], 5).substr(10);
  };
  // Frame 1 before any key; frames 2..5 after each digit.
  EXPECT_EQ(row(1), "1      .");
  EXPECT_EQ(row(4), "123 4  .");
  // After the point the number is shown grouped and left so.
  EXPECT_EQ(row(5), "  1,234.00");
  EXPECT_EQ(row(6), "  1,234.50");
  EXPECT_DOUBLE_EQ(value, 1234.5);
  // Without the comma-blanking reader the buffer keeps its commas.
  ReaderConsole plain("1234{Enter}");
  double v2 = 0;
  std::vector<console::Field> f2;
  f2.emplace_back("V", 5, 10, console::valueAccess(v2, 10, 2), "999,999.99");
  plain.read(f2);
  EXPECT_EQ(testing_support::HeadlessConsole::row(plain.frames()[4], 5).substr(10), "123,4  .");
  EXPECT_DOUBLE_EQ(v2, 1234);
}

struct DateCase {
  std::string script;
  storage::Date expected;
  int result;
};

// Entry is day, month and two-digit year: "010226" is 2026-02-01 and fills the field. Two Rights
// reach the first month digit, so 0 turns 12 into 02. End then 7 turns year 26 into 27. A letter
// or an impossible 31 February changes nothing, Ctrl-Y empties the date, and Esc discards.
TEST(DateField, EntryInTheDateFormat) {
  const storage::Date initial = storage::Date::fromYmd(2026, 12, 12);
  const DateCase cases[] = {
      {"{Enter}", initial, 0},
      {"010226", storage::Date::fromYmd(2026, 2, 1), 1},
      {"{Right}{Right}0{Enter}", storage::Date::fromYmd(2026, 2, 12), 1},
      {"a{Enter}", initial, 0},
      {"{Ctrl-Y}{Enter}", storage::Date(), 1},
      {"310226{Ctrl-U}{Enter}", initial, 0},  // the impossible date was refused
      {"310226{Home}28{Enter}", storage::Date::fromYmd(2026, 2, 28), 1},
      {"{End}7{Enter}", storage::Date::fromYmd(2027, 12, 12), 1},
      {"05{Esc}", initial, 0},
  };
  for (const auto& t : cases) {
    ReaderConsole rc(t.script);
    storage::Date value = initial;
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(value));
    EXPECT_EQ(rc.read(fields), t.result) << t.script;
    EXPECT_EQ(value, t.expected) << t.script << " gave " << value.toText({});
  }
}

// Setting century widens the field to ten places, so eight digits give day, month and the
// four-digit year 2031.
TEST(DateField, CenturyFormatHasTenPlaces) {
  ReaderConsole rc("01022031");
  storage::Date value;
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(value));
  fields.back().dates.century = true;
  rc.read(fields);
  EXPECT_EQ(value, storage::Date::fromYmd(2031, 2, 1));
}

// The single key "t" is read as yes for a logical field.
TEST(LogicalField, TakesYesAndNoLetters) {
  ReaderConsole rc("t");
  bool flag = false;
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(flag));
  rc.read(fields);
  EXPECT_TRUE(flag);
}

}  // namespace
