// Small helpers of start-up and the transfer run: the configuration's
// prefix comparisons of variables, table existence in a configured
// directory and the screen rows the run clears. The shared text helpers
// (storage/text_helpers.h) are taken into this namespace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "storage/runtime.h"
#include "storage/text_helpers.h"

namespace transfer {

using storage::startsWith;
using storage::varLogical;
using storage::varNumber;
using storage::varText;

// Whether a variable's text starts with `literal` (startsWith's rule).
bool varIs(storage::Runtime& rt, std::string_view name, std::string_view literal);

// A configured value the installation may keep as text or as a number (a
// register number, a bank digit): as text, a number giving its digits.
std::string codeText(const storage::Value& v);
// The same value fitted to a field of the selected table of `area` it is
// written into: a number into a character field as its digits from the
// left (as "3" stands in a C 3 field), a text into a numeric field as its
// number; a value of the field's own type as it is.
storage::Value valueForField(const storage::WorkArea& area, std::string_view field, const storage::Value& v);

// Whether the table file (".DBF" added when there is no extension) exists
// under a DOS-style or native path.
bool fileExists(storage::Runtime& rt, std::string_view path);

// Blanks rows top..bottom in the screen's standard colour.
void clearRows(console::Console& c, int top, int bottom);
// Writes text at (row, col) padded with blanks to `width`.
void sayPadded(console::Console& c, int row, int col, std::string_view text, int width);

// A whole screen row: blanked, then `text` from column 0.
void showRow(console::Console& c, int row, const std::string& text);

// Texts as an array value, for the working values rules read.
storage::Value textArray(const std::vector<std::string>& items);

}  // namespace transfer
