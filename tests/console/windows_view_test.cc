/*
 * Tests WindowsView, which turns the 80x25 code page 852 Screen into ConsoleUpdate batches for the
 * Windows console. Each batch holds rectangles of WideCells (a UTF-16 character plus the attribute
 * byte), a clear flag and an optional cursor. The view remembers what it last showed, so the first
 * update sends the whole screen, and later updates send only the changed span of each row, plus
 * the cursor when it moved or changed shape. A window below 80x25 shows a size notice instead, and
 * repaint after invalidate, or after the window grows back, resends the whole last screen.
 */
#include "console/windows_view.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/screen.h"
#include "storage/codepage.h"

using console::CellRect;
using console::ConsoleCursor;
using console::ConsoleUpdate;
using console::Screen;
using console::WideCell;
using console::WindowsView;
using namespace storage::literals;

namespace {

std::u16string text(const CellRect& r) {
  std::u16string out;
  for (const WideCell& c : r.cells) out += c.ch;
  return out;
}

// Gives the raw Screen byte for the first character of a code page 852 literal.
std::uint8_t byte(const auto& literal) { return static_cast<std::uint8_t>(literal.bytes[0]); }

// A view that has shown `s` already, so the next update holds changes only.
WindowsView shownWith(const Screen& s) {
  // The first update sends the full screen and is discarded, which leaves the view's copy equal to
  // `s`.
  WindowsView view;
  view.update(s);
  return view;
}

}  // namespace

// Bytes map to Unicode: PC glyphs below 0x20 keep their picture, as 0x10 gives ►, and 0 becomes a
// blank. The attribute passes unchanged, with foreground in the low nibble, so makeAttr(14, 1)
// gives 0x1E.
TEST(WindowsView, CellsCarryUnicodeAndTheColourByteAsItStands) {
  struct Case {
    std::uint8_t ch;
    console::Attr attr;
    WideCell cell;
  } cases[] = {
      {'A', console::makeAttr(7, 0), {u'A', 0x07}},
      {byte("ą"_cp), console::makeAttr(14, 1), {u'ą', 0x1E}},  // yellow on blue
      {byte("Ł"_cp), console::makeAttr(0, 7), {u'Ł', 0x70}},
      {byte("╔"_cp), console::makeAttr(15, 4), {u'╔', 0x4F}},  // bright white on red
      {byte("▒"_cp), console::makeAttr(1, 15), {u'▒', 0xF1}},  // bright background
      {0x10, console::makeAttr(3, 0), {u'►', 0x03}},           // a PC glyph below 0x20
      {0x00, console::makeAttr(7, 0), {u' ', 0x07}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(WindowsView::wideCell(console::Cell{c.ch, c.attr}), c.cell);
  }
}

TEST(WindowsView, FirstUpdatePaintsTheWholeScreenAtOnce) {
  Screen s;
  s.write(0, 0, "Dołączenie"_cp, console::makeAttr(15, 1));
  s.write(24, 70, "koniec"_cp, console::makeAttr(7, 0));
  s.setCursor(5, 12);
  WindowsView view;
  const ConsoleUpdate u = view.update(s);
  // The update sets clear and sends one rectangle spanning rows 0 to 24 and columns 0 to 79, both
  // inclusive. The cursor is sent too, because none was shown before.
  EXPECT_TRUE(u.clear);
  ASSERT_EQ(u.rects.size(), 1u);
  const CellRect& all = u.rects[0];
  EXPECT_EQ(all.top, 0);
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.bottom, 24);
  EXPECT_EQ(all.right, 79);
  ASSERT_EQ(all.cells.size(), 25u * 80u);
  EXPECT_EQ(text(all).substr(0, 10), u"Dołączenie");
  EXPECT_EQ(all.cells[0].attr, 0x1F);
  EXPECT_EQ(text(all).substr(24 * 80 + 70, 6), u"koniec");
  ASSERT_TRUE(u.cursor);
  EXPECT_EQ(*u.cursor, (ConsoleCursor{5, 12, true, 15}));
}

TEST(WindowsView, OnlyTheChangedSpanOfEachRowIsWritten) {
  Screen s;
  WindowsView view = shownWith(s);
  s.write(3, 10, "ab"_cp, console::makeAttr(7, 0));
  s.put(3, 40, 'c', console::makeAttr(7, 0));
  s.recolour(10, 0, 10, 0, console::makeAttr(0, 7));  // a colour alone counts
  s.put(24, 79, byte("█"_cp), console::makeAttr(7, 0));
  const ConsoleUpdate u = view.update(s);
  EXPECT_FALSE(u.clear);
  EXPECT_FALSE(u.cursor);  // it did not move
  // The changes on one row merge into one span from the first changed column to the last. Row 3
  // changes at columns 10 to 11 and at 40, so it gives one rectangle from 10 to 40 with 28
  // unchanged blanks in between.
  ASSERT_EQ(u.rects.size(), 3u);
  EXPECT_EQ((std::array{u.rects[0].top, u.rects[0].left, u.rects[0].bottom, u.rects[0].right}),
            (std::array{3, 10, 3, 40}));
  EXPECT_EQ(text(u.rects[0]), u"ab" + std::u16string(28, u' ') + u"c");
  EXPECT_EQ((std::array{u.rects[1].top, u.rects[1].left, u.rects[1].right}), (std::array{10, 0, 0}));
  // A new colour on an unchanged blank still counts as a change.
  EXPECT_EQ(u.rects[1].cells[0], (WideCell{u' ', 0x70}));
  EXPECT_EQ((std::array{u.rects[2].top, u.rects[2].left, u.rects[2].right}), (std::array{24, 79, 79}));
  EXPECT_EQ(text(u.rects[2]), u"█");
  // Shown now: the same screen again writes nothing.
  EXPECT_TRUE(view.update(s).empty());
}

// Each shape maps to a visible flag and a size: normal 15, insert 50, block 100, upper 75. Hidden
// keeps 15 and clears visible. A column of 80 is clamped to 79.
TEST(WindowsView, CursorShapesAndMovesAreSentWhenTheyChange) {
  struct Case {
    int shape, row, col;
    ConsoleCursor cursor;
  } cases[] = {
      {console::kCursorNormal, 2, 3, {2, 3, true, 15}},
      {console::kCursorInsert, 2, 3, {2, 3, true, 50}},
      {console::kCursorBlock, 2, 3, {2, 3, true, 100}},
      {console::kCursorUpper, 2, 3, {2, 3, true, 75}},
      {console::kCursorHidden, 2, 3, {2, 3, false, 15}},
      {console::kCursorNormal, 24, 80, {24, 79, true, 15}},  // past the last column: kept inside
  };
  Screen s;
  s.setCursor(0, 0);
  WindowsView view = shownWith(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    s.setCursorShape(c.shape);
    s.setCursor(c.row, c.col);
    const ConsoleUpdate u = view.update(s);
    EXPECT_TRUE(u.rects.empty());
    ASSERT_TRUE(u.cursor);
    EXPECT_EQ(*u.cursor, c.cursor);
    // A second update with nothing changed sends no cursor.
    EXPECT_FALSE(view.update(s).cursor);
  }
}

TEST(WindowsView, ASmallWindowShowsTheNoticeOncePerSizeThenEverythingAgain) {
  Screen s;
  s.write(0, 0, "Menu"_cp, console::makeAttr(7, 0));
  WindowsView view = shownWith(s);

  view.resize(20, 60);
  ConsoleUpdate u = view.update(s);
  EXPECT_TRUE(u.clear);
  ASSERT_EQ(u.rects.size(), 1u);
  // The notice gives the size first as columns x rows, so resize(20, 60) shows "60x20". It is 36
  // characters long, which makes its right edge column 35.
  EXPECT_EQ(text(u.rects[0]), u"Powiększ okno do 80x25 (teraz 60x20)");
  EXPECT_EQ(u.rects[0].right, 35);
  ASSERT_TRUE(u.cursor);
  EXPECT_FALSE(u.cursor->visible);
  s.write(1, 0, "x"_cp, console::makeAttr(7, 0));
  // While the notice is shown, screen changes are held back, so the update is empty.
  EXPECT_TRUE(view.update(s).empty());  // the notice stays as it is

  // resize(25, 20) gives 25 rows but only 20 columns, so the notice is cut to 20 characters.
  view.resize(25, 20);  // narrower than the notice: cut to the window
  u = view.update(s);
  ASSERT_EQ(u.rects.size(), 1u);
  EXPECT_EQ(text(u.rects[0]), u"Powiększ okno do 80x");

  view.resize(30, 100);  // large enough again: the whole last screen
  // repaint sends the last screen, including the "x" written at row 1, column 0 (offset 80) while
  // the notice was up.
  u = view.repaint();
  EXPECT_TRUE(u.clear);
  ASSERT_EQ(u.rects.size(), 1u);
  EXPECT_EQ(u.rects[0].cells.size(), 25u * 80u);
  EXPECT_EQ(text(u.rects[0]).substr(80, 1), u"x");
  ASSERT_TRUE(u.cursor);
  EXPECT_TRUE(u.cursor->visible);
}

TEST(WindowsView, InvalidateRepaintsWhatWasShown) {
  Screen s;
  s.write(12, 30, "Zapisano"_cp, console::makeAttr(10, 0));
  WindowsView view = shownWith(s);
  // After invalidate, repaint sets clear and sends the full screen along with the cursor.
  view.invalidate();
  const ConsoleUpdate u = view.repaint();
  EXPECT_TRUE(u.clear);
  ASSERT_EQ(u.rects.size(), 1u);
  EXPECT_EQ(text(u.rects[0]).substr(12 * 80 + 30, 8), u"Zapisano");
  EXPECT_TRUE(u.cursor);
}
