// The column model of the browser: how rows of the column definition table
// EDIT become column definitions, and the picture arithmetic that fits a
// column into a window. Pure helpers except GETORDER, which walks EDIT.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/runtime.h"

namespace browse {

// The length of the longest piece of `text` between separators.
int HOWLONG(std::string_view text, char separator = ';');
// Display width a picture asks for (0: the value decides).
int FORMATLEN(std::string_view picture);
// FORMATLEN, or the length of a date when the picture leaves it open.
int CHECKFORMAT(std::string_view picture, const storage::DateSettings& dates);
// Fits a picture between window edges: the width becomes the available
// width and the picture a scrolling one when it does not fit. A missing
// left is 3 in selection mode, 0 otherwise; a missing right the last column.
std::string CHANGEFORMAT(std::string_view picture, int& width, std::optional<int> left, int offset,
                         std::optional<int> right, bool selection);
// A text field of EDIT as expression text.
std::string GETFIELD(std::string_view value);

// The visibility rule of a column for operators who may not see purchase
// prices (fields as EDIT holds them, trimmed or not).
bool columnVisible(bool maySeePurchasePrices, std::string_view pole, std::string_view warunek, std::string_view baza);

// One column definition: expression texts evaluated later against the
// browsed table. Empty optional slots are "not given".
struct ColumnDef {
  std::string header;                     // 1
  std::string label;                      // 2
  std::string value;                      // 3
  std::string picture;                    // 4
  std::string footer;                     // 5 (empty: none)
  int jump = 0;                           // 6
  std::string validation;                 // 7
  std::optional<std::string> dictionary;  // 8
  std::string entry;                      // 9
  std::string afterEdit;                  // 10
  std::string comment;                    // 11
};

// (position, 1-based definition index)
using PositionList = std::vector<std::pair<double, int>>;

struct ColumnOrder {
  std::vector<ColumnDef> defs;
  PositionList horizontal;
  PositionList vertical;
  std::string horizontalName;  // the view names without their conditions
  std::string verticalName;
};

// Walks the EDIT rows of `set` from the current row of area `editArea`
// (positioned on the set's first row). `vview` empty: no vertical view.
// The row conditions are evaluated with EDIT selected. Layout mode leaves
// slots 6 to 10 empty.
ColumnOrder GETORDER(storage::Runtime& rt, int editArea, std::string_view set, std::string_view hview,
                     std::string_view vview, bool layoutMode);

}  // namespace browse
