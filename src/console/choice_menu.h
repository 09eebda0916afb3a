// Choice menus: a one-line horizontal choice (the printing dialogs use it
// on the bottom row) and a framed vertical choice in the middle of the
// screen. Both return the 1-based position of the chosen option, 0 on Esc.
// Texts are code page 852.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

// Caption at (row, col), the options after it on the same row: the first
// one column after a non-empty caption (at `col` itself after an empty
// one), each next two columns after the end of the previous one.
// Arrows move (wrapping), Enter or an option's first letter chooses.
int HORIZMENU(Console& c, int row, int col, std::string_view caption, const std::vector<std::string>& options,
              int initial = 1);

// Double-framed list centred on the screen from row 10, the title on row
// 11, option i on row 11 + i; screen, colour and cursor come back after.
int VERTICMENU(Console& c, std::string_view title, const std::vector<std::string>& options, int initial = 1);

}  // namespace console
