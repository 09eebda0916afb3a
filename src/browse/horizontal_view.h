// The horizontal view: one screen row per record of a work area, one
// screen column per browse column, with header lines, a head separator,
// column separators and optional footers. It never reads more of the table
// than the rows it shows: every refresh walks from the current record up
// and down through the skip routine, so rows added, changed or deleted by
// another station show at the next refresh.
//
// The view's rectangle (top, left, bottom, right) is the inside of the
// frame; the frame itself is drawn by the window (DRAWBOX).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_column.h"
#include "console/console.h"
#include "storage/runtime.h"

namespace browse {

class HorizontalView {
 public:
  HorizontalView(console::Console& c, storage::Runtime& rt, int area);

  // --- definition (set by CLASSEDIT) --------------------------------------
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<BrowseColumn> columns;
  std::string colSep, headSep, footSep;  // cp852
  std::string frame;                     // 12 characters, cp852
  bool insertMark = false;
  TraceCallback trace;
  Condition scope;                     // empty: every record
  Action goTopAction, goBottomAction;  // empty: the order's first / last
  // Whether a record is marked (its cells take colour pair {8, 2}).
  std::function<bool(std::uint32_t)> isMarked;

  void setColours(const std::string& colourString);
  const console::ColourSet& colours() const { return colours_; }

  // --- position -------------------------------------------------------------
  int rowPos = 1;       // 1-based row of the current record
  int colPos = 1;       // 1-based current column
  int leftVisible = 1;  // first unfrozen column shown
  int freeze = 0;       // leading columns always shown
  bool hitTop = false, hitBottom = false;

  int area() const { return area_; }
  storage::WorkArea& table();
  bool hasComments() const;

  // Header lines and data rows for the current definition.
  void configure();
  int headerRows() const { return headerRows_; }
  int dataTop() const;
  int rowCount() const;
  // The columns shown, in screen order, and the screen column of one
  // (-1 when it is not shown).
  std::vector<int> visibleColumns() const;
  int columnX(int col) const;
  // Screen position of the current cell.
  int cursorRow() const { return dataTop() + rowPos - 1; }
  int cursorCol() const;
  // Width of the separator after a shown column (0 after the last).
  int separatorAfter(int col) const;

  // The skip routine (SKIPPERHOR): moves the work area by up to n records
  // inside the scope and returns how many it moved.
  long skip(long n);
  bool inScope();
  // The work area stands at its end-of-table row.
  bool atEnd();

  // Rebuilds every row from the current record and draws the view.
  void refreshAll();
  // The current row only (the whole view is cheap enough to rebuild).
  void refreshCurrent() { refreshAll(); }

  // --- movement (each refreshes) ------------------------------------------
  void down();
  void up();
  void pageDown();
  void pageUp();
  void goTop();
  void goBottom();
  void rightColumn();
  void leftColumn();
  void home();
  void end();
  void panLeft();
  void panRight();
  void panHome();
  void panEnd();
  void ensureColumnVisible();

  // Text of the current cell as shown (for marking and the searches).
  std::string currentCellText();
  // Record numbers of the rows on screen (0: empty row).
  const std::vector<std::uint32_t>& rows() const { return rows_; }
  static constexpr std::uint32_t kEndRow = 0xFFFFFFFFu;

 private:
  void reposition(std::uint32_t recno, bool atEnd);
  void drawHeaders();
  void drawRow(int row, std::uint32_t recno);
  console::Attr cellAttr(int col, std::uint32_t recno, bool current);

  console::Console& c_;
  storage::Runtime& rt_;
  int area_;
  console::ColourSet colours_;
  int headerRows_ = 1;
  bool anyFooter_ = false;
  std::vector<std::uint32_t> rows_;
};

}  // namespace browse
