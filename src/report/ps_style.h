// Font style bits of the page-description printing, added up as the
// library's font styles are.
#pragma once

namespace report {

enum StyleBits : int { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

}  // namespace report
