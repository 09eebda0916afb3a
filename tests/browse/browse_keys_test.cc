// The browse loop's keys beyond moving and finding: the record card (F2),
// frozen columns, the mouse, selection into the active field, Tab in a
// cell, deleting, appending, the key hook and kept windows.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "console/keys.h"
#include "console/read_modal.h"

namespace {

using namespace browse_test;
namespace key = console::key;

class BrowseKeys : public BrowseTest {};

// Index order: ABC, ALFA, BETA, GAMMA, JAN KOWALSKI, XABC on rows 6 to 11.

TEST_F(BrowseKeys, F2ShowsTheRecordCardOfTheCurrentRowAndBack) {
  browse::BrowseOptions o = editable();
  // Naming a vertical view turns F2 on; the WithoutAVerticalView test shows the screen unchanged
  // without one.
  o.verticalView = "V0";
  const Run r = browse("{Down}{F2}{Down}{F2}{Esc}", o);
  // The five frames are the start, after Down, the card, Down on the card, and back.
  ASSERT_GE(r.frames.size(), 5u);
  // Frame 3: the card of ALFA, label column then values, the name current.
  const std::string& card = r.frames[2];
  // The label comes from NAG1 with its ';' shown as a space: "Nazwa;klienta" becomes "Nazwa
  // klienta".
  EXPECT_EQ(row(card, 2), "║Nazwa klienta  ALFA                 ║") << card;
  // The @E picture uses a dot for thousands and a comma for decimals: 1234.5 shows as 1.234,50.
  EXPECT_EQ(row(card, 3), "║Kwota            1.234,50           ║") << card;
  EXPECT_EQ(row(card, 4).rfind("╚<NAZWA>═", 0), 0u) << card;
  // Row 24 shows the KOMENTARZ of the current field's EDIT row, which is "Nazwa firmy" for NAZWA.
  EXPECT_EQ(row(card, 24), "Nazwa firmy") << "the current row's comment";
  EXPECT_EQ(card.find("│"), std::string::npos) << "no column separators on the card\n" << card;
  EXPECT_EQ(card.find("BETA"), std::string::npos) << "one record only\n" << card;
  // Down moved to the amount row; F2 back goes to the horizontal view on
  // the same record with that column current.
  const std::string& back = r.frames[4];
  EXPECT_EQ(row(back, 7), "►ALFA                │  1.234,50 ◄") << back;
  EXPECT_NE(back.find("Nazwa               │Kwota"), std::string::npos) << back;
}

TEST_F(BrowseKeys, TheRecordCardEditsTheCurrentRowsField) {
  browse::BrowseOptions o = editable();
  o.verticalView = "V0";
  // The window opens on the card of ABC, so Down moves to the amount field rather than to the next
  // record, and 77 is written to ABC only.
  o.startHorizontal = false;
  const Run r = browse("{Down}{Enter}77{Enter}{Esc}", o);
  // amountOf reads debugString, which uses a decimal point, unlike the screen.
  EXPECT_EQ(amountOf(r, "ABC"), "77.00");
  EXPECT_EQ(amountOf(r, "ALFA"), "1234.50");
}

TEST_F(BrowseKeys, WithoutAVerticalViewF2DoesNothing) {
  const Run r = browse("{F2}{Esc}", editable());
  ASSERT_GE(r.frames.size(), 2u);
  // Without a vertical view, the frames before and after F2 are identical.
  EXPECT_EQ(r.frames[0], r.frames[1]);
}

struct FreezeCase {
  const char* name;
  const char* keys;
  bool nameShown, amountShown, doubleShown;
};

class BrowseFreeze : public BrowseTest, public ::testing::WithParamInterface<FreezeCase> {};

// Three columns of 20, 10 and 10 in a view 33 wide: two fit at a time.
TEST_P(BrowseFreeze, FrozenColumnsStayWhenPanning) {
  const FreezeCase& c = GetParam();
  std::vector<EditRow> set = standardSet();
  // The third column is the expression KWOTA*2 with header Dwa, which needs no field of its own.
  set.push_back({"KL", 3, "KWOTA*2", "@E 999,999.99", "Dwa"});
  browse::BrowseOptions o = editable();
  o.left = 1;
  o.right = 33;
  const Run r = browse(std::string(c.keys) + "{Esc}", o, defaultRows(), set);
  ASSERT_FALSE(r.frames.empty());
  // Row 3 holds the column headers.
  const std::string header = row(r.frames.back(), 3);
  EXPECT_EQ(header.find("Nazwa") != std::string::npos, c.nameShown) << header;
  EXPECT_EQ(header.find("Kwota") != std::string::npos, c.amountShown) << header;
  EXPECT_EQ(header.find("Dwa") != std::string::npos, c.doubleShown) << header;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseFreeze,
    ::testing::Values(FreezeCase{"AtStart", "", true, true, false},
                      FreezeCase{"PanningDropsTheFirst", "{Right}{Right}", false, true, true},
                      FreezeCase{"FrozenFirstStays", "{ShiftF9}{Right}{Right}", true, false, true},
                      FreezeCase{"UnfrozenAgain", "{ShiftF9}{ShiftF10}{Right}{Right}", false, true, true},
                      FreezeCase{"CtrlEndKeepsTheFrozen", "{ShiftF9}{CtrlEnd}", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseKeys, AClickMovesToTheCellAndADoubleClickEditsIt) {
  // The mouse tokens take a row and a column: row 8 is BETA, row 9 is GAMMA, and column 25 lies in
  // the amount column. BETA keeps 10.00, so a single click only moves.
  const Run r = browse("{LeftDown@8,25}{LeftDouble@9,25}55{Enter}{Esc}{Esc}", editable());
  ASSERT_GE(r.frames.size(), 2u);
  EXPECT_EQ(row(r.frames[1], 8), "►BETA                │     10,00 ◄") << r.frames[1];
  EXPECT_EQ(amountOf(r, "GAMMA"), "55.00");
  EXPECT_EQ(amountOf(r, "BETA"), "10.00");
}

TEST_F(BrowseKeys, AClickOutsideTheRowsIsIgnored) {
  // Row 20 lies below the window's rows, and column 60 lies past the columns; neither moves the
  // cursor off ABC.
  const Run r = browse("{LeftDown@20,5}{LeftDown@8,60}{Esc}", editable());
  ASSERT_GE(r.frames.size(), 3u);
  EXPECT_EQ(row(r.frames[2], 6), "►ABC                 │      3,00 ◄");
}

struct SelectionCase {
  const char* name;
  int column;
  // With 0 the browse runs before the read, and no F8 is needed.
  char fieldType;  // 0: no field is being read
  const char* initial;
  const char* typedAfter;  // keys for the read after the browse
  const char* expected;    // what the read gets
};

class BrowseSelection : public BrowseTest, public ::testing::WithParamInterface<SelectionCase> {};

// The browse runs from F8 inside a read of one field (or, without a field,
// before a read), is left on ALFA with Enter and types its value.
TEST_P(BrowseSelection, TheChosenValueIsTypedIntoTheField) {
  const SelectionCase& c = GetParam();
  browse::BrowseOptions o = editable();
  // Editing is off, so Enter on a row selects the row instead of editing the cell.
  o.editAllowed = [] { return false; };
  o.selectionColumn = c.column;
  std::string got;
  int result = -2;
  // With a field, F8 opens the browse from inside READMODAL. Without one, the browse runs first,
  // and its value is typed into the read that follows.
  session(std::string(c.fieldType ? "{F8}" : "") + "{Down}{Enter}" + c.typedAfter, [&](browse::BrowseContext& ctx) {
    console::Console& con = ctx.console;
    auto pick = [&] {
      auto w = browse::CLASSEDIT(ctx, o);
      result = browse::DOEDIT(ctx, w);
    };
    storage::Value v =
        c.fieldType == 'N' ? storage::Value::number(std::atof(c.initial), 10, 2) : storage::Value::character(c.initial);
    std::vector<console::Field> fields;
    fields.emplace_back("POLE", 20, 2, console::valueAccess(v), c.fieldType == 'N' ? "9999999.99" : "");
    if (c.fieldType) {
      // F8 is bound only while the read is running.
      con.bindKey(key::F(8), [&](console::Console&) { pick(); });
    } else {
      pick();
    }
    console::READMODAL(con, fields);
    // Text values are compared as stored; numbers use debugString, as in "1234.50".
    got = v.isCharacter() ? v.text() : v.debugString();
    return 0;
  });
  // Leaving the window with Enter on a row gives 1.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseSelection,
    ::testing::Values(SelectionCase{"TextFieldGetsThePaddedValue", 1, 'C', "XYZXYZXYZX", "{Enter}", "ALFA      "},
                      SelectionCase{"NumberFieldIsEmptiedFirst", 2, 'N', "99.5", "{Enter}", "1234.50"},
                      SelectionCase{"NoFieldTypesTheTrimmedValue", 1, 0, "          ", "{Enter}", "ALFA      "},
                      SelectionCase{"NegativeColumnPressesEnter", -1, 'C', "XYZXYZXYZX", "", "ALFA      "},
                      SelectionCase{"ListColumnAddsAComma", 1001, 'C', "          ", "{Enter}", "ALFA,     "}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabCase {
  const char* name;
  const char* keys;
  const char* row;
  const char* amount;
};

class BrowseTab : public BrowseTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(BrowseTab, TabTakesTheValueOfTheRowAbove) {
  const TabCase& c = GetParam();
  const Run r = browse(c.keys, editable());
  EXPECT_EQ(amountOf(r, c.row), c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseTab,
    ::testing::Values(TabCase{"CopiesFromAbove", "{Down}{Down}{Right}{Enter}{Tab}{Enter}{Esc}{Esc}", "BETA", "1234.50"},
                      TabCase{"TopRowKeepsItsValue", "{Right}{Enter}{Tab}{Enter}{Esc}{Esc}", "ABC", "3.00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeleteCase {
  const char* name;
  bool allowed;
  const char* keys;
  bool asked;
  bool deleted;
};

class BrowseDelete : public BrowseTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(BrowseDelete, DelAsksAndDeletesTheCurrentRow) {
  const DeleteCase& c = GetParam();
  browse::BrowseOptions o = editable();
  if (c.allowed) o.deleteAllowed = [] { return true; };
  const Run r = browse(std::string("{Down}{Del}") + c.keys + "{Esc}", o);
  // The question is asked only when deleteAllowed is set; T confirms it and N declines it.
  EXPECT_EQ(anyFrameShows(r, "SKASOWAĆ WIERSZ ?"), c.asked);
  EXPECT_EQ(r.deleted, c.deleted ? std::vector<std::string>{"ALFA                "} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseDelete,
                         ::testing::Values(DeleteCase{"Yes", true, "T", true, true},
                                           DeleteCase{"No", true, "N", true, false},
                                           DeleteCase{"NotAllowed", false, "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseKeys, DownPastTheLastRowAppendsAndEditsTheNewRow) {
  browse::BrowseOptions o = editable();
  o.appendAllowed = [] { return true; };
  // CtrlPgDn goes to XABC, and Down past it asks for a new row. T confirms, ZETA fills the name
  // and 9 the amount, so the table grows by exactly one row.
  const Run r = browse("{CtrlPgDn}{Down}TZETA{Enter}9{Enter}{Esc}{Esc}", o);
  EXPECT_TRUE(anyFrameShows(r, "NOWY WIERSZ ?"));
  EXPECT_EQ(amountOf(r, "ZETA"), "9.00");
  EXPECT_EQ(r.table.size(), defaultRows().size() + 1);
}

TEST_F(BrowseKeys, DecliningTheNewRowAppendsNothing) {
  browse::BrowseOptions o = editable();
  o.appendAllowed = [] { return true; };
  const Run r = browse("{F7}N{Esc}", o);
  EXPECT_TRUE(anyFrameShows(r, "NOWY WIERSZ ?"));
  EXPECT_EQ(r.table.size(), defaultRows().size());
  // After the row is declined, the cursor is left on the last row, XABC.
  EXPECT_NE(r.frames.back().find("►XABC"), std::string::npos) << r.frames.back();
}

TEST_F(BrowseKeys, KeyHookReplacesKeys) {
  browse::BrowseOptions o = editable();
  std::vector<int> seen;
  // The hook sees each key first. It returns a replacement key, or nullopt to keep the key as it
  // is.
  o.keyHook = [&seen](int k) -> std::optional<int> {
    seen.push_back(k);
    if (k == 'q') return key::Esc;
    if (k == 'd') return key::Down;
    return std::nullopt;
  };
  // 'd' becomes Down, which moves the cursor to ALFA, and 'q' becomes Esc, which ends the loop, so
  // the scripted {Down} is never read.
  const Run r = browse("dq{Down}", o);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(seen, (std::vector<int>{'d', 'q'})) << "Esc from the hook ends the loop";
  EXPECT_NE(row(r.frames.back(), 7).find("►ALFA"), std::string::npos) << r.frames.back();
}

TEST_F(BrowseKeys, KeyHookAnswering255ClearsTheRunningSum) {
  browse::BrowseOptions o = editable();
  o.keyHook = [](int k) -> std::optional<int> {
    if (k == 'z') return 255;
    return std::nullopt;
  };
  // Ins on ABC's amount puts 3,00 on row 0. The hook's 255 for 'z' clears it, so the fourth frame
  // no longer shows it.
  const Run r = browse("{Right}{Ins}z{Esc}", o);
  ASSERT_GE(r.frames.size(), 4u);
  EXPECT_NE(row(r.frames[2], 0).find("3,00"), std::string::npos) << row(r.frames[2], 0);
  EXPECT_EQ(row(r.frames[3], 0).find("3,00"), std::string::npos) << row(r.frames[3], 0);
}

struct KeepCase {
  const char* name;
  int slot;
  bool secondSeesFirst;  // the second call finds the first window kept
};

class BrowseKeep : public BrowseTest, public ::testing::WithParamInterface<KeepCase> {};

// Two windows, the first left on ALFA; a kept slot hands the first one to
// the second call, which shows it as it was left.
TEST_P(BrowseKeep, KeptWindowsAreReusedAsLeft) {
  const KeepCase& c = GetParam();
  browse::BrowseOptions o = editable();
  o.keepSlot = c.slot;
  std::shared_ptr<browse::Window> first, reused;
  const Run r = session("{Down}{Esc}{Esc}{Esc}", [&](browse::BrowseContext& ctx) {
    first = browse::CLASSEDIT(ctx, o);
    browse::DOEDIT(ctx, first);
    // Slots 1 to 3 map to ctx.kept[0] to ctx.kept[2]; any other slot gives -1, and nothing is
    // looked up.
    const int index = c.slot >= 1 && c.slot <= 3 ? c.slot - 1 : -1;
    reused = index >= 0 ? ctx.kept[static_cast<std::size_t>(index)] : nullptr;
    // A kept window is passed to DOEDIT again instead of a new window being built.
    auto second = reused ? reused : browse::CLASSEDIT(ctx, o);
    browse::DOEDIT(ctx, second);
    // A third window in slot 1 does not replace the one kept there.
    auto third = browse::CLASSEDIT(ctx, o);
    browse::DOEDIT(ctx, third);
    // The result is 1 when the slot still holds the first window, 3 when it holds the third, and 0
    // otherwise.
    if (index >= 0 && ctx.kept[static_cast<std::size_t>(index)] == first) return 1;
    if (index >= 0 && ctx.kept[static_cast<std::size_t>(index)] == third) return 3;
    return 0;
  });
  EXPECT_EQ(reused == first, c.secondSeesFirst);
  ASSERT_GE(r.frames.size(), 3u);
  // Row 7 shows ALFA as current only when the second call reuses the first window.
  EXPECT_EQ(row(r.frames[2], 7).rfind("►ALFA", 0) == 0, c.secondSeesFirst) << r.frames[2];
  // Slot 1 keeps the first window, slots 2 and 3 end up holding the third, and with no slot the
  // result is 0.
  EXPECT_EQ(r.result, c.slot == 1 ? 1 : c.slot < 0 ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseKeep,
                         ::testing::Values(KeepCase{"None", -1, false}, KeepCase{"SlotOneKeepsTheFirst", 1, true},
                                           KeepCase{"SlotTwo", 2, true}, KeepCase{"SlotThree", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
