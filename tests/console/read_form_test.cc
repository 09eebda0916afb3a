// Forms: the settle order between fields, nesting, the mouse, the
// clipboard, the range check, secret fields and the Polish-letter keys.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "reader_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using testing_support::event;
using testing_support::HeadlessConsole;
using testing_support::ReaderConsole;
namespace key = console::key;

namespace {

// Three text fields that note every entry in `visits`.
struct ThreeFields {
  // Each value is three characters wide, so typing overwrites in place: X on the first character
  // of B gives "Xbb".
  std::string a = "aaa", b = "bbb", c = "ccc";
  // Field names appended in the order the pre-blocks ran, one letter per entry, so entering a
  // field again repeats its letter.
  std::string visits;
  std::vector<console::Field> fields;
  // The pre-blocks capture this, so each test builds a ThreeFields in place; a copy would keep
  // noting visits into the original.
  ThreeFields() {
    // Rows 3, 4 and 5 at column 10: the mouse test clicks row 3 column 11 to land on A's second
    // character, and the redisplay test finds "bbb" after ten blanks on row 4.
    fields.emplace_back("A", 3, 10, console::valueAccess(a));
    fields.emplace_back("B", 4, 10, console::valueAccess(b));
    fields.emplace_back("C", 5, 10, console::valueAccess(c));
    for (auto& f : fields)
      f.preBlock = [this](console::Field& fld) {
        visits += fld.name;
        return true;
      };
  }
};

TEST(ReadModal, SettleOrderFollowsTheExitKeys) {
  // Each case is a key script, the letters the pre-blocks must note, and the 1-based field to
  // start on.
  struct Case {
    std::string script, visits;
    int start = 1;
  } cases[] = {
      {"{Tab}{Tab}{Enter}", "ABC"},
      {"{Down}{Down}{Down}", "ABC"},
      {"{Enter}{Enter}{Enter}", "ABC"},
      {"{Down}{ShiftTab}{Down}{Down}{Enter}", "ABABC"},
      {"{Down}{Up}{Up}{PgDn}", "ABAA"},  // nothing above the first field
      {"{Down}{Down}{CtrlHome}{PgUp}", "ABCA"},
      {"{Ctrl-W}", "A"},
      {"{CtrlEnd}", "A"},
      {"{Esc}", "A"},
      {"{Enter}", "C", 3},
      {"{Up}{Up}{Esc}", "CBA", 3},
  };
  // In "{Down}{ShiftTab}{Down}{Down}{Enter}" Down enters B, ShiftTab goes back to A, then B and C,
  // and Enter on the last field ends, giving ABABC; Up on the first field enters A again, so
  // "{Down}{Up}{Up}{PgDn}" gives ABAA; CtrlHome jumps back to A, and Ctrl-W, CtrlEnd and Esc end
  // at once from A.
  for (const auto& t : cases) {
    // A fresh form per case, since the visits and the values change during a read.
    ThreeFields form;
    ReaderConsole rc(t.script);
    // -1 would mean the keys ran out while the read still waited, so each script has to end the
    // read by itself.
    EXPECT_NE(rc.read(form.fields, t.start), -1) << t.script;
    EXPECT_EQ(form.visits, t.visits) << t.script;
    // Whatever key ends the read, the cursor is left at row 23, column 0.
    EXPECT_EQ(rc.console.screen().row(), 23);
    EXPECT_EQ(rc.console.screen().col(), 0);
  }
}

TEST(ReadModal, ExitStatesAreTheDocumentedNumbers) {
  // Pairs each exit state with the number it must convert to.
  struct Case {
    std::string script;
    console::GetExit exit;
    int number;
  } cases[] = {
      {"{Up}{Esc}", console::GetExit::Escape, 7},
      {"{Enter}", console::GetExit::Enter, 5},
      {"{PgDn}", console::GetExit::Write, 6},
      {"{Down}", console::GetExit::Down, 2},
  };
  for (const auto& t : cases) {
    ReaderConsole rc(t.script);
    std::string v = "x";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 1, 1, console::valueAccess(v));
    // One field, so Down, Enter and PgDn leave the form at once; in "{Up}{Esc}" the Up does not
    // end the read, since the state left is Escape.
    rc.read(fields);
    EXPECT_EQ(fields[0].exitState, t.exit) << t.script;
    EXPECT_EQ(static_cast<int>(fields[0].exitState), t.number);
  }
}

TEST(ReadModal, AFormWhoseFieldsAllRefuseEndsAtOnce) {
  // An empty script makes any key read throw ProgramExit, which read() turns into -1, so a 0
  // result proves the read ended without waiting for a key.
  ReaderConsole rc("");  // no key may be read
  std::string a = "a", b = "b";
  std::vector<console::Field> fields;
  fields.emplace_back("A", 1, 1, console::valueAccess(a));
  fields.emplace_back("B", 2, 1, console::valueAccess(b));
  int asked = 0;
  for (auto& f : fields)
    f.preBlock = [&](console::Field&) {
      ++asked;
      return false;
    };
  // Both fields refused: each is asked once, both keep exit state When, and READMODAL returns
  // false.
  EXPECT_EQ(rc.read(fields), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(fields[0].exitState, console::GetExit::When);
  EXPECT_EQ(fields[1].exitState, console::GetExit::When);
  // Started on the second field it runs forward off the end.
  ReaderConsole rc2("");
  asked = 0;
  // Starting on field 2 asks only B: the reader runs forward off the end instead of wrapping back
  // to A.
  EXPECT_EQ(rc2.read(fields, 2), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(static_cast<int>(console::GetExit::When), 8);
}

TEST(ReadModal, EmptyListReturnsFalseWithTheCursorOnRow23) {
  ReaderConsole rc("");
  std::vector<console::Field> none;
  // With no fields the read returns false at once and still leaves the cursor on row 23.
  EXPECT_EQ(rc.read(none), 0);
  EXPECT_EQ(rc.console.screen().row(), 23);
}

TEST(ReadModal, RefusedFieldIsSkippedInTheDirectionOfTravel) {
  ThreeFields form;
  // B notes its refusal as a lower-case letter, so the trace shows each time the reader tried it.
  form.fields[1].preBlock = [&](console::Field&) {
    form.visits += "b";
    return false;
  };
  ReaderConsole rc("{Down}{Up}{Esc}");
  rc.read(form.fields);
  // Down from A skips the refused B to reach C (AbC), Up from C tries B again and carries on up to
  // A (bA), and Esc ends there.
  EXPECT_EQ(form.visits, "AbCbA");
}

TEST(ReadModal, UpdatedReportsAssignedChanges) {
  {
    ThreeFields form;
    ReaderConsole rc("{Down}X{Enter}{Enter}");
    // X lands on B's first character and the Enters move to C and end on the last field; the
    // changed value makes READMODAL return true and UPDATED report it.
    EXPECT_EQ(rc.read(form.fields), 1);
    EXPECT_EQ(form.b, "Xbb");
    EXPECT_TRUE(console::UPDATED(rc.console));
  }
  {
    ThreeFields form;
    ReaderConsole rc("{Down}{Down}{Enter}");
    // Only moving through the fields, with nothing typed, returns false and leaves UPDATED off.
    EXPECT_EQ(rc.read(form.fields), 0);
    EXPECT_FALSE(console::UPDATED(rc.console));
  }
}

TEST(ReadModal, ValidationKeepsTheOperatorInTheField) {
  // X gives "Xbc", Enter assigns it and the post-block refuses it, keeping the cursor in the
  // field; after {Ctrl-U} the Y goes on the first character and "Ybc" passes, two checks in all.
  ReaderConsole rc("X{Enter}{Ctrl-U}Y{Enter}");
  std::string v = "abc";
  std::vector<console::Field> fields;
  int checks = 0;
  fields.emplace_back("V", 1, 1, console::valueAccess(v));
  // The variable already holds the new value when the validation runs.
  fields[0].postBlock = [&](console::Field&) {
    ++checks;
    return v[0] != 'X';
  };
  EXPECT_EQ(rc.read(fields), 1);
  EXPECT_EQ(v, "Ybc");
  EXPECT_EQ(checks, 2);
}

TEST(ReadModal, NestedReadFromAKeyHandlerRestoresTheOuterRead) {
  // X goes into OUTER; F2 runs the handler, whose inner read takes "inner{Enter}"; the last Enter
  // ends the outer read.
  ReaderConsole rc("X{F2}inner{Enter}{Enter}");
  std::string outer = "outer", inner = "     ";
  std::vector<console::Field> fields;
  fields.emplace_back("OUTER", 1, 1, console::valueAccess(outer));
  std::string activeInHandler, activeAfter;
  rc.console.bindKey(key::F(2), [&](console::Console& c) {
    std::vector<console::Field> f2;
    f2.emplace_back("INNER", 2, 1, console::valueAccess(inner));
    console::READMODAL(c, f2);
    // Read after the inner READMODAL returns, while the outer read still runs, so it names the
    // field the outer read was on.
    activeAfter = console::GETACTIVE(c) ? console::GETACTIVE(c)->name : "-";
  });
  rc.read(fields);
  EXPECT_EQ(inner, "inner");
  EXPECT_EQ(outer, "Xuter");
  EXPECT_EQ(activeAfter, "OUTER");
  // Once the outermost read ends no field is active.
  EXPECT_EQ(console::GETACTIVE(rc.console), nullptr);
}

TEST(ReadModal, ReadKillEndsTheRead) {
  ThreeFields form;
  ReaderConsole rc("{F2}");
  // The handler kills the read; read() returns 0, not -1, so the read ended after F2 without
  // waiting on the empty script, and only A was entered.
  rc.console.bindKey(key::F(2), [](console::Console& c) {
    console::READKILL(c, true);
    c.pushKey(key::Right);
  });
  EXPECT_EQ(rc.read(form.fields), 0);
  EXPECT_EQ(form.visits, "A");
}

TEST(ReadModal, RedisplayDrawsEveryField) {
  ThreeFields form;
  ReaderConsole rc("");
  // REDISPLAY returns true and draws each field at its position, here B's value on row 4 from
  // column 10.
  EXPECT_TRUE(console::REDISPLAY(rc.console, form.fields));
  EXPECT_EQ(rc.console.screen().rowText(4), std::string(10, ' ') + "bbb");
}

TEST(Clipboard, CopyCutAndPasteStayApartFromTheirCursorKeys) {
  {
    ThreeFields form;
    // Ctrl-C copies A's value without changing A, Down moves to B and Ctrl-V overwrites all three
    // of its characters.
    ReaderConsole rc("{Ctrl-C}{Down}{Ctrl-V}{Enter}{Enter}");
    rc.read(form.fields);
    EXPECT_EQ(form.a, "aaa");
    EXPECT_EQ(form.b, "aaa");  // pasted over, the field full
    EXPECT_EQ(rc.console.clipboard, "aaa");
  }
  {
    ThreeFields form;
    form.c = "12345";
    // Ctrl-X turns A into blanks of the same width, and pasting the three cut characters into C's
    // five overwrites only the first three.
    ReaderConsole rc("{Ctrl-X}{Down}{Down}{Ctrl-V}{Enter}");
    rc.read(form.fields);
    EXPECT_EQ(form.a, "   ");
    EXPECT_EQ(form.c, "aaa45");
  }
  {
    // {PgDn}, {Down} and {Ins} are not the clipboard keys.
    ThreeFields form;
    // X ends up first in B and the clipboard stays empty, so none of these keys reached the
    // clipboard.
    ReaderConsole rc("{Down}{Ins}X{PgDn}");
    rc.read(form.fields);
    EXPECT_EQ(form.b, "Xbb");
    EXPECT_EQ(rc.console.clipboard, "");
  }
}

TEST(Clipboard, PasteIntoANumberFollowsThePicture) {
  ReaderConsole rc("{Ctrl-V}{Enter}");
  rc.console.clipboard = "12.5";
  double v = 0;
  std::vector<console::Field> fields;
  // A number eight wide with two decimals; the pasted "12.5" goes through the picture and is read
  // back as 12.5.
  fields.emplace_back("V", 1, 1, console::valueAccess(v, 8, 2));
  rc.read(fields);
  EXPECT_DOUBLE_EQ(v, 12.5);
}

TEST(Mouse, ClickMovesTheCursorOrChangesField) {
  ThreeFields form;
  // An event list gives the console a mouse backend; the first click is on A one column in, the
  // second on C one column in.
  ReaderConsole rc(std::vector<console::KeyEvent>{event(key::LeftDown, 0, 3, 11), event('Z'),
                                                  event(key::LeftDown, 0, 5, 11), event('Q'), event(key::Enter)});
  rc.read(form.fields);
  // The click inside A only moves the cursor, so Z replaces the second character.
  EXPECT_EQ(form.a, "aZa");
  EXPECT_EQ(form.c, "Qcc");  // the click on C left A with exit state MouseHit
  // B's pre-block never runs: the click jumps straight from A to C, and the cursor starts on C's
  // first character, so Q replaces it.
  EXPECT_EQ(form.visits, "AC");
  EXPECT_EQ(static_cast<int>(console::GetExit::MouseHit), 10);
}

TEST(Mouse, DoubleClickOnTheFirstCharacterOpensThePicker) {
  // Column 10 is the field's first character, column 12 its third.
  for (int col : {10, 12}) {
    std::string v = "abcdef";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(v));
    fields[0].reader = console::CPGETREADER;
    ReaderConsole rc(std::vector<console::KeyEvent>{event(key::LeftDouble, 0, 5, col), event('Z'), event(key::Enter)});
    int picked = 0;
    // F8 stands for the picker; counting its calls shows whether the double click turned into it.
    rc.console.bindKey(key::F(8), [&](console::Console&) { ++picked; });
    rc.read(fields);
    if (col == 10) {
      EXPECT_EQ(picked, 1);
      EXPECT_EQ(v, "Zbcdef");
    } else {
      EXPECT_EQ(picked, 0);  // elsewhere it only moves the cursor
      EXPECT_EQ(v, "abZdef");
    }
  }
}

TEST(Mouse, NoShortcutWithoutAMouse) {
  // A console without a mouse never turns a double click into F8.
  std::string v = "abc";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(v));
  fields[0].reader = console::CPGETREADER;
  // A script gives the plain headless backend, whose console has no mouse.
  ReaderConsole rc("{Enter}");
  int picked = 0;
  rc.console.bindKey(key::F(8), [&](console::Console&) { ++picked; });
  // Pushed before the read starts, with no position, so the reader meets the double click and the
  // script's Enter.
  rc.console.pushKey(key::LeftDouble);
  rc.read(fields);
  EXPECT_EQ(picked, 0);
}

TEST(RangeCheck, OutOfRangeShowsTheRangeOnRowZero) {
  // 77 is refused by the range check; after {Ctrl-U} the final Enter leaves v at 50.
  ReaderConsole rc("77{Enter}{Ctrl-U}{Enter}");
  double v = 50;  // out of range but unchanged: passes
  std::vector<console::Field> fields;
  // Three wide with no decimals, so 77 fits and is checked against 1 to 10.
  fields.emplace_back("V", 5, 10, console::valueAccess(v, 3, 0));
  console::Console* con = &rc.console;
  // The post-block reaches the console through a captured pointer; rc outlives the read.
  fields[0].postBlock = [con](console::Field& f) {
    return console::RANGECHECK(*con, f, storage::Value::number(1), storage::Value::number(10));
  };
  rc.read(fields);
  EXPECT_DOUBLE_EQ(v, 50);
  bool shown = false;
  // Every frame that shows the message must show it from column 60 of row 0.
  for (const auto& f : rc.frames()) {
    const std::string row0 = HeadlessConsole::row(f, 0);
    if (row0.find("Range") != std::string::npos) {
      EXPECT_EQ(row0, std::string(60, ' ') + "Range: 1 - 10");
      shown = true;
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(rc.console.screen().rowText(0), "");  // erased again
}

TEST(RangeCheck, BoundsAreInclusiveAndTheScoreboardCanBeOff) {
  struct Case {
    std::string script;
    double expected;
  } cases[] = {{"1{Enter}", 1}, {"10{Enter}", 10}, {"11{Enter}{Ctrl-U}{Enter}", 50}, {"0{Enter}{Ctrl-U}{Enter}", 50}};
  // 1 and 10 are kept, so both bounds count as in range; 11 and 0 are refused and undone back to
  // 50.
  for (const auto& t : cases) {
    for (bool scoreboard : {true, false}) {
      ReaderConsole rc(t.script);
      // With the scoreboard off the check still refuses 11 and 0, but no frame shows the range.
      rc.console.scoreboard = scoreboard;
      double v = 50;
      std::vector<console::Field> fields;
      fields.emplace_back("V", 5, 10, console::valueAccess(v, 3, 0));
      console::Console* con = &rc.console;
      fields[0].postBlock = [con](console::Field& f) {
        return console::RANGECHECK(*con, f, storage::Value::number(1), storage::Value::number(10));
      };
      rc.read(fields);
      EXPECT_DOUBLE_EQ(v, t.expected) << t.script;
      if (!scoreboard) {
        EXPECT_EQ(rc.framesFile().find("Range"), std::string::npos);
      }
    }
  }
}

TEST(RangeCheck, DatesShowInTheDateFormat) {
  // 010126 types the first of January, before the February range, so it is refused and the range
  // is shown; {Ctrl-U} and Enter then end the read.
  ReaderConsole rc("010126{Ctrl-U}{Enter}");
  storage::Date v = storage::Date::fromYmd(2026, 5, 5);
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(v));
  console::Console* con = &rc.console;
  fields[0].postBlock = [con](console::Field& f) {
    return console::RANGECHECK(*con, f, storage::Value::date(storage::Date::fromYmd(2026, 2, 1)),
                               storage::Value::date(storage::Date::fromYmd(2026, 2, 28)));
  };
  rc.read(fields);
  // Bounds appear as day, month and two-digit year, separated by dots.
  EXPECT_NE(rc.framesFile().find("Range: 01.02.26 - 28.02.26"), std::string::npos);
}

TEST(Password, StarsOnScreenAndTheRealTextInTheVariable) {
  // a and b, backspace drops b, then c and d; Left moves without changing text, so "acd" is
  // entered.
  ReaderConsole rc("ab{BkSp}cd{Left}{Enter}");
  std::string v = "      ";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(v));
  // GETPASSWORD shows a star for each character typed.
  fields[0].reader = console::GETPASSWORD;
  EXPECT_EQ(rc.read(fields), 1);
  // The variable takes the typed text alone, without the blanks it held before.
  EXPECT_EQ(v, "acd");
  EXPECT_EQ(fields[0].cargo.text(), "acd");
  const std::string all = rc.framesFile();
  // Three stars at column 10; no frame ever shows the letters, not even "ab" before the backspace.
  EXPECT_NE(all.find("          ***"), std::string::npos);
  EXPECT_EQ(all.find("acd"), std::string::npos);
  EXPECT_EQ(all.find("ab"), std::string::npos);
}

TEST(Password, TheFieldLeftOnScreenStaysStars) {
  // One script leaves by Enter, the other by Esc; the trailing Enter in each is left for waitKey
  // below.
  for (const char* script : {"tajne{Enter}{Enter}", "taj{Esc}{Enter}"}) {
    ReaderConsole rc(script);
    std::string v = "      ";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(v));
    fields[0].reader = console::GETPASSWORD;
    rc.read(fields);
    rc.console.waitKey();  // one more frame, with the field as it was left
    const std::string last = rc.frames().back();
    const std::string row = testing_support::HeadlessConsole::row(last, 5);
    // Row 5 must hold nothing but blanks and stars.
    EXPECT_EQ(row.find_first_not_of(" *"), std::string::npos) << script << ": " << row;
    EXPECT_EQ(rc.framesFile().find("tajne"), std::string::npos) << script;
    EXPECT_EQ(rc.framesFile().find("taj"), std::string::npos) << script;
  }
}

TEST(Password, EscLeavesTheVariableAndTheTextStopsAtTheFieldWidth) {
  {
    // Esc on a secret field leaves the variable exactly as it was, blanks included.
    ReaderConsole rc("secr{Esc}");
    std::string v = "old   ";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(v));
    fields[0].reader = console::GETPASSWORD;
    rc.read(fields);
    EXPECT_EQ(v, "old   ");
  }
  {
    ReaderConsole rc("abcdefgh{Enter}");
    // With confirm set, the eight letters typed into a four-character variable keep only the first
    // four.
    rc.console.confirm = true;
    std::string v = "    ";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(v));
    fields[0].reader = console::GETPASSWORD;
    rc.read(fields);
    EXPECT_EQ(v, "abcd");
  }
}

TEST(Polskie, AltLettersFollowShiftAndCapsLock) {
  // An Alt letter, the shift state, and the expected letter in UTF-8.
  struct Case {
    char letter;
    unsigned shift;
    std::string expected;
  } cases[] = {
      {'s', console::kAlt, "ś"},
      {'s', console::kAlt | console::kShift, "Ś"},
      {'s', console::kAlt | console::kCapsLock, "Ś"},
      {'s', console::kAlt | console::kShift | console::kCapsLock, "ś"},  // Caps Lock + Shift
      {'a', console::kAlt, "ą"},
      {'c', console::kAlt, "ć"},
      {'e', console::kAlt, "ę"},
      {'l', console::kAlt, "ł"},
      {'n', console::kAlt, "ń"},
      {'o', console::kAlt, "ó"},
      {'z', console::kAlt, "ż"},
      {'x', console::kAlt, "ź"},
      {'x', console::kAlt | console::kShift, "Ź"},
      {'l', console::kAlt | console::kCapsLock, "Ł"},
  };
  // Caps Lock and Shift cancel each other as for plain letters; x gives ź and z gives ż.
  for (const auto& t : cases) {
    // Built from events, because a script cannot carry a shift state.
    ReaderConsole rc(std::vector<console::KeyEvent>{event(key::alt(t.letter), t.shift), event(key::Enter)});
    // POLSKIE returns the setting before the call, off here, and turning it on disables the cancel
    // key.
    EXPECT_FALSE(console::POLSKIE(rc.console, true));
    EXPECT_FALSE(rc.console.cancelKeyEnabled);
    std::string v = " ";
    std::vector<console::Field> fields;
    fields.emplace_back("V", 5, 10, console::valueAccess(v));
    rc.read(fields);
    // The field holds code-page text, converted to UTF-8 to compare.
    EXPECT_EQ(storage::cp852::toUtf8(v), t.expected) << t.letter << " shift " << t.shift;
  }
}

TEST(Polskie, OffUnbindsTheKeys) {
  ReaderConsole rc("{Alt-S}x{Enter}");
  console::POLSKIE(rc.console, true);
  // After on then off, the call reports the previous on state, the cancel key is back and Alt-S
  // has no binding.
  EXPECT_TRUE(console::POLSKIE(rc.console, false));
  EXPECT_TRUE(rc.console.cancelKeyEnabled);
  EXPECT_FALSE(rc.console.isBound(key::alt('s')));
  std::string v = "  ";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(v));
  rc.read(fields);
  // Alt-S typed nothing, so x lands first.
  EXPECT_EQ(v, "x ");
}

TEST(Polskie, ScriptAltKeyTypesTheLowerLetter) {
  // Script Alt keys carry no shift, so both letters come out lower case before the picture acts.
  ReaderConsole rc("{Alt-S}{Alt-C}{Enter}");
  console::POLSKIE(rc.console, true);
  std::string v = "   ";
  std::vector<console::Field> fields;
  fields.emplace_back("V", 5, 10, console::valueAccess(v), "@!");
  rc.read(fields);
  EXPECT_EQ(v, "ŚĆ "_cp);  // @! raises them
}

TEST(FieldAccess, RuntimeVariablesAreReadAndWritten) {
  storage::Variables vars;
  vars.setPublic("NAZWA", storage::Value::character("abc"));
  ReaderConsole rc("X{Enter}");
  std::vector<console::Field> fields;
  // Looked up as "nazwa" and found as NAZWA, so the name match ignores case; X overwrites the
  // first character.
  fields.emplace_back("NAZWA", 5, 10, console::variableAccess(vars, "nazwa"));
  rc.read(fields);
  EXPECT_EQ(vars.find("NAZWA")->text(), "Xbc");
}

}  // namespace
