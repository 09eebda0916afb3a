// What a cell-addressed console (the Windows console) shows of the
// program's 80x25 screen, and what brings it up to date: rectangles of
// UTF-16 cells with their attribute words, a clear, the cursor. Touches no
// console, so it is tested anywhere; the Windows backend hands the result
// to WriteConsoleOutputW and friends.
//
// The attribute word is the screen's colour byte as it stands: the console
// keeps the PC's layout (foreground in the low nibble, background in the
// high one, blue 1, green 2, red 4, bright 8). Characters are the code
// page 852 glyphs in Unicode, so they show whatever the console's code page.
// A window smaller than 80x25 shows the terminal's notice instead, once
// per size, as on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen.h"

namespace console {

struct WideCell {
  char16_t ch = u' ';
  std::uint16_t attr = 0x07;
  bool operator==(const WideCell&) const = default;
};

// Inclusive corners; cells row by row.
struct CellRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<WideCell> cells;
};

struct ConsoleCursor {
  int row = 0, col = 0;
  bool visible = true;
  int sizePercent = 15;  // of the cell's height, from the bottom (1..100)
  bool operator==(const ConsoleCursor&) const = default;
};

struct ConsoleUpdate {
  bool clear = false;  // blank the whole buffer first (grey on black)
  std::vector<CellRect> rects;
  std::optional<ConsoleCursor> cursor;  // set when it changed
  bool empty() const { return !clear && rects.empty() && !cursor; }
};

class WindowsView {
 public:
  explicit WindowsView(int rows = Screen::kRows, int cols = Screen::kCols) : rows_(rows), cols_(cols) {}

  // The window now has `rows` x `cols` cells, its contents unknown: the
  // next update paints everything (or the notice).
  void resize(int rows, int cols);
  // The contents were lost: everything is painted again at the next update.
  void invalidate();
  bool tooSmall() const { return rows_ < Screen::kRows || cols_ < Screen::kCols; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // What makes the console show `screen`: the whole screen after a resize
  // or invalidate, else one rectangle per row for the span that changed.
  ConsoleUpdate update(const Screen& screen);
  // The same for the last screen given to update.
  ConsoleUpdate repaint();

  static WideCell wideCell(const Cell& cell);
  // The console's cursor for one of the screen's shapes (kCursorHidden, ...).
  static ConsoleCursor cursor(int shape, int row, int col);

 private:
  using Cells = std::array<Cell, Screen::kRows * Screen::kCols>;

  int rows_, cols_;
  Screen last_;
  Cells shown_{};
  bool shownValid_ = false;
  bool noticeShown_ = false;
  std::optional<ConsoleCursor> shownCursor_;
};

}  // namespace console
