// The vertical view (record card): one screen row per column definition of
// the current record of the horizontal view's table, the label on the left
// and the formatted value on the right.
#pragma once

#include <string>
#include <vector>

#include "browse/browse_column.h"
#include "console/console.h"
#include "storage/runtime.h"

namespace browse {

class VerticalView {
 public:
  VerticalView(console::Console& c, storage::Runtime& rt, int area);

  int top = 0, left = 0, bottom = 0, right = 0;  // inside the frame
  std::vector<BrowseColumn> rows;                // label + value per row
  int labelWidth = 0;
  std::string frame;
  bool insertMark = false;
  TraceCallback trace;
  int current = 1;  // 1-based card row
  int first = 1;    // first card row shown

  void setColours(const std::string& colourString) { colours_ = console::ColourSet::parse(colourString); }
  const console::ColourSet& colours() const { return colours_; }
  int area() const { return area_; }
  bool hasComments() const;
  int rowCount() const { return static_cast<int>(rows.size()); }
  int visibleRows() const { return std::max(bottom - top + 1, 1); }

  // SKIPPERVERT: moves the current card row by up to n; the rows moved.
  int skip(int n);
  void goTop() {
    current = 1;
    refreshAll();
  }
  void goBottom() {
    current = rowCount();
    refreshAll();
  }
  void refreshAll();
  int cursorRow() const { return top + current - first; }
  // The column where values start.
  int valueCol() const { return left + labelWidth + 2; }

 private:
  console::Console& c_;
  storage::Runtime& rt_;
  int area_;
  console::ColourSet colours_;
};

}  // namespace browse
