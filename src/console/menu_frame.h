// The screen frame around the main menu: the information box at the top,
// the operator, station, date and clock line, one box per open menu level
// (each two columns further right, each with its shadow), the firm names
// and the shaded background.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace console {

struct MenuFrame {
  std::string info;          // centred on row 1
  std::string operatorCode;  // its first three characters are shown
  int station = 0;           // two digits
  std::string date;          // "dd.mm.yyyy"
  std::string time;          // "hh:mm:ss", a leading zero shown as a blank
  std::string firm;          // _FIRMA, on row 23 ending at column 77
  std::string menuFirm;      // _FIRMA_MENU, under the title at level 0
  // Titles of the stacked levels, outermost (the program) first; the
  // innermost is the level shown. REQUIRES: at least one.
  std::vector<std::string> titles;
  int optionCount = 0;  // rows of the innermost list
};

// Row of the first option of the innermost level, and its left column
// (the box's left border).
int menuFirstOptionRow(const MenuFrame& f);
int menuBoxLeft(const MenuFrame& f);

// Draws the whole frame (texts code page 852) in `attr`; shadows in
// attribute 8 on a colour screen, 0 on a monochrome one.
void drawMenuFrame(Screen& s, const MenuFrame& f, Attr attr, bool colourScreen = true);

}  // namespace console
