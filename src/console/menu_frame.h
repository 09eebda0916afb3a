// The screen frame around the cascading main menu: the title band, the
// information row with operator, station, date and clock, the stacked
// boxes of the open menu levels with their shadows, and the firm's name
// at the foot. Also the two small painting routines the frame uses.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "storage/date.h"

namespace console {

// Rewrites the attribute of every cell of the rectangle, keeping its
// characters.
void ATRYB(Screen& s, int top, int left, int bottom, int right, Attr attr);
// The shadow of a box: the two columns right of it, from the row below its
// top to the row below its bottom, and the row below it from two columns
// right of its left edge; nothing when the box touches the right or bottom
// edge of the screen.
void CIEN(Screen& s, int top, int left, int bottom, int right);

inline constexpr Attr kShadowAttr = makeAttr(8, 0);

struct MenuFrame {
  std::string info;            // centred on row 1
  std::string operatorCode;    // _OPERATOR
  std::string station;         // the workstation number as shown
  storage::Date today;
  std::string firm;            // _FIRMA, right-aligned on row 23
  std::vector<std::string> titles;  // one per open level, outermost first
  int optionRows = 0;          // rows of the innermost box's list
};

// Draws the whole frame in one display batch.
void drawMenuFrame(Console& c, const MenuFrame& f);

// First row of the option list of the innermost box at depth g (the
// number of open levels less one).
inline int firstOptionRow(int depth) { return depth == 0 ? 8 : 7 + 2 * depth; }

// The running clock of the frame: the time of day at row 4, column 70, a
// leading zero of the hour shown as a blank.
void drawMenuClock(Console& c);

}  // namespace console
