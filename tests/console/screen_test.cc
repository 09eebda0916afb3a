/*
 * Checks the character grid behind the console: writes clip at the right edge and cells off the
 * grid are dropped, a saved region restores both characters and attributes, frame, arrow and
 * code-page text read back as UTF-8, and the cursor position and shape are kept.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/glyphs.h"
#include "storage/codepage.h"

using namespace storage::literals;
using console::makeAttr;
using console::Screen;

TEST(Screen, WriteClipsAtTheRightEdgeAndIgnoresOutside) {
  Screen s;
  // Six characters from column 76 keep four, so column 79 is the last one written and takes the
  // attribute too.
  s.write(3, 76, "abcdef", makeAttr(7, 1));
  EXPECT_EQ(s.rowText(3), std::string(76, ' ') + "abcd");
  EXPECT_EQ(s.at(3, 79).attr, makeAttr(7, 1));
  s.put(25, 0, 'x', 0);
  s.put(-1, 5, 'x', 0);
  s.put(0, 80, 'x', 0);
  for (int r = 0; r < Screen::kRows; ++r)
    if (r != 3) {
      EXPECT_EQ(s.rowText(r), "") << r;
    }
}

TEST(Screen, SaveAndRestoreBringBackCharactersAndColours) {
  Screen s;
  s.write(10, 0, "0123456789", makeAttr(2, 0));
  // Saves rows 9 to 11, columns 2 to 5, which the filled double frame then covers.
  auto saved = s.save(9, 2, 11, 5);
  s.box(9, 2, 11, 5, console::kDoubleFrame, makeAttr(0, 7), true);
  EXPECT_EQ(s.rowText(10), "01║  ║6789");
  s.restore(saved);
  EXPECT_EQ(s.rowText(10), "0123456789");
  for (int c = 0; c < 10; ++c) EXPECT_EQ(s.at(10, c).attr, makeAttr(2, 0)) << c;
}

TEST(Screen, FramesAndGlyphsShowInUtf8) {
  Screen s;
  s.box(0, 0, 2, 3, console::kDoubleFrame, 0x70, true);
  EXPECT_EQ(s.rowText(0), "╔══╗");
  EXPECT_EQ(s.rowText(2), "╚══╝");
  s.write(5, 0, std::string("\x18\x19\x1a\x1b\x10\x11", 6), 0x07);
  EXPECT_EQ(s.rowText(5), "↑↓→←►◄");
  s.write(6, 0, "Zażółć ▒█"_cp, 0x07);
  EXPECT_EQ(s.rowText(6), "Zażółć ▒█");
}

TEST(Screen, CursorStateIsKept) {
  Screen s;
  s.setCursor(4, 7);
  s.setCursorShape(console::kCursorInsert);
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.col(), 7);
  // The insert cursor shape is number 2.
  EXPECT_EQ(s.cursorShape(), 2);
}
