// The dictionary picker as a form meets it: F8 (or Ctrl-T) in a field bound
// by SLGET opens the list, sized to the dictionary; rows may be added and,
// during the same pick only, corrected or deleted; marked rows are
// collected into the field; without the key SL validates by a lookup.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "picker_fixture.h"

namespace {

using namespace picker_test;

// SL's arguments up to the top row, the rest given per test.
std::string sl(const std::string& tail) { return "SL('GRUPY','GR','V1',1,1,NIL,NIL," + tail + ")"; }

struct BottomCase {
  const char* name;
  int records;
  int top;
  int bottomRow;
};

class PickerBottom : public PickerTest, public ::testing::WithParamInterface<BottomCase> {};

TEST_P(PickerBottom, TheListIsSizedToTheDictionary) {
  const BottomCase& c = GetParam();
  const std::string call = sl(".F.,2,1," + std::to_string(c.top));
  const Run r = form("{F8}{Esc}{Esc}", "SLGET" + call.substr(2), "", groups(c.records));
  const std::string f = listFrame(r.frames, c.top);
  ASSERT_FALSE(f.empty()) << c.name;
  EXPECT_NE(row(f, c.bottomRow).find("└"), std::string::npos) << c.name << "\n" << f;
  for (int above = c.top + 1; above < c.bottomRow; ++above)
    EXPECT_EQ(row(f, above).find("└"), std::string::npos) << c.name << " row " << above << "\n" << f;
  EXPECT_NE(f.find("01 "), std::string::npos) << f;
}

INSTANTIATE_TEST_SUITE_P(Rows, PickerBottom,
                         ::testing::Values(BottomCase{"FiveRecordsAtTopZero", 5, 0, 11},
                                           BottomCase{"FiveRecordsAtTopTwo", 5, 2, 13},
                                           BottomCase{"NineteenRecordsFillTheScreen", 19, 0, 23},
                                           BottomCase{"SeventeenRecordsAtTopTwo", 17, 2, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

class DictionaryPicker : public PickerTest {};

TEST_F(DictionaryPicker, SlgetMarksTheCursorAndCtrlTOpensTheListToo) {
  const std::string bind = "SLGET" + sl(".F.,2,1,0").substr(2);
  // Ctrl-T, then Enter on the third row chooses 03; the lookup accepts it.
  const Run r = form("{Ctrl-T}{Down}{Down}{Enter}{Enter}", bind, sl(".F.,2,1,0"));
  ASSERT_FALSE(r.cursorShapes.empty());
  const int shape = r.cursorShapes.front();
  EXPECT_TRUE(shape == console::kCursorUpper || shape == console::kCursorBlock) << shape;
  EXPECT_FALSE(listFrame(r.frames, 0).empty());
  EXPECT_EQ(r.variable, "03    ");
}

struct LookupCase {
  const char* name;
  const char* keys;
  const char* variable;
  bool listShown;
};

class PickerLookup : public PickerTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(PickerLookup, WithoutThePickerKeyTheValueIsLookedUp) {
  const LookupCase& c = GetParam();
  const Run r = form(c.keys, "", sl(".F.,2,1,0"));
  EXPECT_EQ(r.variable, c.variable) << c.name;
  EXPECT_EQ(!listFrame(r.frames, 0).empty(), c.listShown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Values, PickerLookup,
                         ::testing::Values(
                             // 04 exists: the form closes on Enter.
                             LookupCase{"KnownCodeIsAccepted", "04{Enter}", "04    ", false},
                             // 09 does not: Enter keeps the operator in the field,
                             // Esc then gives up and leaves the variable as it was.
                             LookupCase{"UnknownCodeKeepsTheOperatorInTheField", "09{Enter}{Esc}", "      ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictionaryPicker, ARowAppendedDuringThePickCanBeCorrectedAndDeleted) {
  // Edit flag set: F7 offers a new row; 06 is typed, then corrected to 07
  // from its first column; Del asks and deletes it.
  const std::string bind = "SLGET" + sl(".T.,0,1,0").substr(2);
  const Run r = form("{F8}{F7}T06{Enter}{Left}{Enter}07{Enter}{Enter}SZOSTA{Enter}{Del}T{Esc}{Esc}", bind, "");
  ASSERT_EQ(r.table.size(), 6u);
  EXPECT_EQ(r.table[5].kod, "07");
  EXPECT_EQ(r.table[5].nazwa, "SZOSTA              ");
  EXPECT_TRUE(r.table[5].deleted);
  EXPECT_TRUE(anyFrameHas(r.frames, "SKASOWAĆ WIERSZ ?"));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(r.table[static_cast<std::size_t>(i)].deleted) << i;
}

TEST_F(DictionaryPicker, OlderRowsNeverWhateverTheEditFlagAlsoThoseOfAnEarlierPick) {
  const std::string bind = "SLGET" + sl(".T.,0,1,0").substr(2);
  // First pick: 06 is added. Second pick: 06 is now an older row; Del on it
  // and on 01 asks nothing; Ctrl-Enter chooses 01 (Enter would not edit
  // either: it chooses the row).
  const std::string keys =
      "{F8}{F7}T06{Enter}{Esc}"
      "{F8}{CtrlPgDn}{Del}{CtrlPgUp}{Del}{Enter}{Esc}";
  const Run r = form(keys, bind, "");
  ASSERT_EQ(r.table.size(), 6u);
  for (const auto& g : r.table) EXPECT_FALSE(g.deleted) << g.kod;
  EXPECT_EQ(r.table[5].kod, "06");
  EXPECT_FALSE(anyFrameHas(r.frames, "SKASOWAĆ WIERSZ ?"));
  EXPECT_EQ(r.table[0].kod, "01");
  EXPECT_EQ(r.table[0].nazwa, "GRUPA 01            ");
}

TEST_F(DictionaryPicker, MultiSelectCollectsMarkedCodesCutToTheVariable) {
  // Field 1 (KOD) collected: 1001; multi-select on.
  const std::string call = "SL('GRUPY','GR','V1',1001,1,NIL,NIL,.F.,2,1,0,NIL,NIL,.T.,NIL,.T.)";
  const Run r = form("{F8}{Ins}{Ins}{Ins}{Esc}{Enter}", "SLGET" + call.substr(2), "");
  EXPECT_EQ(r.variable, "01,02,");
}

TEST_F(DictionaryPicker, MultiSelectKeepsWhatFitsOfThePreviousValue) {
  const std::string call = "SL('GRUPY','GR','V1',1001,1,NIL,NIL,.F.,2,1,0,NIL,NIL,.T.,NIL,.T.)";
  const Run r = form("{F8}{Down}{Down}{Ins}{Esc}{Enter}", "SLGET" + call.substr(2), "", groups(5), "AB    ");
  EXPECT_EQ(r.variable, "03,AB ");
}

}  // namespace
