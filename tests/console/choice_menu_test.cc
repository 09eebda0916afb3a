/*
 * Drives the horizontal and vertical choice menus through a headless console fed a key script,
 * then checks the returned choice, the drawn row or framed box, and that screen, colour, wrap and
 * cursor shape are as they were afterwards. Choices count from 1 and Esc gives 0, as the cases
 * show. The last test reaches both menus from stored expressions once the toolkit functions are
 * registered on a runtime.
 */
#include "console/choice_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/toolkit_functions.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"

using namespace storage::literals;
using testing_support::HeadlessConsole;

namespace {

// The options the horizontal-menu tests share; their first letters W, D and K differ, which the
// first-letter cases below rely on.
const std::vector<std::string> kPrintMenu = {"WYDRUK", "DRUKARKA", "KONIEC"};

// Column of the first cell drawn in the enhanced colour on a row: where the
// menu's light bar stands.
int litColumn(const console::Console& c, int row) {
  // The enhanced attribute is read from the console's current colour set, so the result follows
  // whatever set was active when the menu drew; -1 means no cell on the row carried it.
  const console::Attr lit = c.colours().enhanced();
  for (int col = 0; col < console::Screen::kCols; ++col)
    if (c.screen().at(row, col).attr == lit) return col;
  return -1;
}

}  // namespace

TEST(HORIZMENU, OptionsFollowTheCaptionTwoColumnsApart) {
  struct Case {
    const char* caption;
    int col;
    const char* row;  // the menu row as shown
    int firstOption;  // where the light bar stands
  };
  // With caption "Wybierz:" at column 2 the caption fills columns 2..9, so the first option starts
  // at 11, two columns past the caption's last letter; without a caption the options start at the
  // given column itself.
  const Case cases[] = {
      {"", 0, "WYDRUK  DRUKARKA  KONIEC", 0},
      {"", 5, "     WYDRUK  DRUKARKA  KONIEC", 5},
      {"Wybierz:", 2, "  Wybierz: WYDRUK  DRUKARKA  KONIEC", 11},
  };
  for (const Case& k : cases) {
    // A lone Enter accepts the option the bar starts on, so every case expects 1.
    HeadlessConsole h("{Enter}");
    EXPECT_EQ(console::HORIZMENU(h.console, 24, k.col, k.caption, kPrintMenu), 1) << k.caption;
    EXPECT_EQ(h.console.screen().rowText(24), k.row) << k.caption;
    EXPECT_EQ(litColumn(h.console, 24), k.firstOption) << k.caption;
  }
}

TEST(HORIZMENU, KeysMoveWrapAndChoose) {
  struct Case {
    const char* keys;
    int initial;
    int chosen;
  };
  // The initial choice counts from 1; e.g. {End}{Home} from 2 goes to the last and then back to 1,
  // and {Down} steps like {Right}.
  const Case cases[] = {
      {"{Right}{Enter}", 1, 2},
      {"{Right}{Right}{Right}{Enter}", 1, 1},  // from the last back to the first
      {"{Left}{Enter}", 1, 3},
      {"{End}{Home}{Enter}", 2, 1},
      {"k", 1, 3},  // the first letter chooses at once, either case
      {"D", 3, 2},
      {"x{Down}{Enter}", 1, 2},  // a letter no option starts with is ignored
      {"{Right}{Esc}", 1, 0},
      {"{Enter}", 7, 1},  // an initial choice out of range starts on the first
  };
  for (const Case& k : cases) {
    HeadlessConsole h(k.keys);
    EXPECT_EQ(console::HORIZMENU(h.console, 24, 0, "", kPrintMenu, k.initial), k.chosen) << k.keys;
  }
}

TEST(HORIZMENU, WrapAndCursorComeBackAfterEsc) {
  HeadlessConsole h("{Esc}");
  // Both are set away from what the menu itself uses, so that seeing them unchanged after Esc
  // shows the menu put back what it found.
  h.console.wrap = false;
  h.console.setCursorShape(console::kCursorInsert);
  EXPECT_EQ(console::HORIZMENU(h.console, 24, 0, "", kPrintMenu), 0);
  EXPECT_FALSE(h.console.wrap);
  EXPECT_EQ(h.console.cursorShape(), console::kCursorInsert);
}

TEST(VERTICMENU, FramedInTheMiddleAndRestored) {
  HeadlessConsole h("{Down}{Enter}");
  // Every cell is filled with dots in a known attribute, so any cell the box fails to restore
  // would differ from the snapshot taken next.
  for (int r = 0; r < console::Screen::kRows; ++r)
    h.console.screen().write(r, 0, std::string(80, '.'), console::makeAttr(7, 1));
  const std::string before = console::frameText(h.console.screen());
  h.console.setColour("W/B");
  EXPECT_EQ(console::VERTICMENU(h.console, "Wariant wydruku"_cp, {"Pierwszy", "Drugi", "Trzeci"}), 2);
  // W = 17 (title + 2), c = 31: frame columns 30..48, rows 10..15.
  const std::string f = h.frames().front();
  EXPECT_EQ(HeadlessConsole::row(f, 10), std::string(30, '.') + "╔═════════════════╗" + std::string(31, '.'));
  EXPECT_EQ(HeadlessConsole::row(f, 11), std::string(30, '.') + "║ Wariant wydruku ║" + std::string(31, '.'));
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(30, '.') + "║  Pierwszy       ║" + std::string(31, '.'));
  EXPECT_EQ(HeadlessConsole::row(f, 14), std::string(30, '.') + "║  Trzeci         ║" + std::string(31, '.'));
  EXPECT_EQ(HeadlessConsole::row(f, 15), std::string(30, '.') + "╚═════════════════╝" + std::string(31, '.'));
  // After the choice the whole screen matches the snapshot and the colour set text is back to
  // "W/B".
  EXPECT_EQ(console::frameText(h.console.screen()), before);
  EXPECT_EQ(h.console.colourText(), "W/B");
}

TEST(VERTICMENU, WidthFollowsTheLongestOptionAndEscGivesZero) {
  HeadlessConsole h("{Up}{Esc}");
  // The title "T" is shorter than the option, so the width comes from the option; the option row
  // has two leading spaces and reaches the right border with none after it.
  EXPECT_EQ(console::VERTICMENU(h.console, "T", {"Bardzo długa opcja wyboru"_cp}), 0);
  // W = 27 (option + 2), c = 26: frame columns 25..53, rows 10..13.
  const std::string f = h.frames().front();
  EXPECT_EQ(HeadlessConsole::row(f, 13), std::string(25, ' ') + "╚═══════════════════════════╝");
  EXPECT_EQ(HeadlessConsole::row(f, 12), std::string(25, ' ') + "║  Bardzo długa opcja wyboru║");
}

TEST(ChoiceMenus, StoredExpressionsCallThem) {
  HeadlessConsole h("{Right}{Enter}{Enter}");
  // A runtime with an empty drive map is enough for the evaluator to call the registered
  // functions.
  storage::Runtime rt{storage::DriveMap{}};
  console::registerToolkitFunctions(h.console, rt);
  // One key script serves both calls in order: {Right}{Enter} picks the second option here, and
  // the last {Enter} accepts VERTICMENU's initial choice of 2.
  EXPECT_EQ(storage::expr::evaluate(rt, R"(HORIZMENU(24, 0, "", {"A", "B"}))").num(), 2);
  EXPECT_EQ(storage::expr::evaluate(rt, R"(VERTICMENU("Tytul", {"X", "Y"}, 2))").num(), 2);
  // A plain string where the option array belongs raises storage::Error instead of showing a menu.
  EXPECT_THROW(storage::expr::evaluate(rt, R"(HORIZMENU(24, 0, "", "A"))"), storage::Error);
}
