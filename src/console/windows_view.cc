/*
 * Turns the program's screen into console writes while keeping a copy of what the console already
 * shows. The first update after a resize or invalidate() clears and rewrites the whole screen.
 * Later updates send, for each row, only the span from its first to its last changed cell. The
 * cursor is sent only when its shape or place changes. While the window is too small, a notice is
 * shown once instead, and repaint() runs the last screen through update() again.
 */
#include "console/windows_view.h"

#include <algorithm>
#include <string>

#include "console/glyphs.h"
#include "console/terminal_view.h"
#include "storage/codepage.h"

namespace console {
namespace {

// Row-major index into shown_: row 2, column 5 is 2*kCols+5.
constexpr std::size_t index(int row, int col) { return static_cast<std::size_t>(row * Screen::kCols + col); }

CellRect rowSpan(const Screen& screen, int row, int left, int right) {
  CellRect rect{row, left, row, right, {}};
  rect.cells.reserve(static_cast<std::size_t>(right - left + 1));
  for (int c = left; c <= right; ++c) rect.cells.push_back(WindowsView::wideCell(screen.at(row, c)));
  return rect;
}

}  // namespace

// Clearing noticeShown_ makes a window that is still too small get the notice redrawn for its new
// size.
void WindowsView::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  noticeShown_ = false;
  invalidate();
}

void WindowsView::invalidate() {
  shownValid_ = false;
  shownCursor_.reset();
}

WideCell WindowsView::wideCell(const Cell& cell) { return WideCell{static_cast<char16_t>(glyph(cell.ch)), cell.attr}; }

// Row and column are clamped to the screen, so a cursor parked off the grid never reaches
// SetConsoleCursorPosition out of range.
ConsoleCursor WindowsView::cursor(int shape, int row, int col) {
  ConsoleCursor c;
  c.row = std::clamp(row, 0, Screen::kRows - 1);
  c.col = std::clamp(col, 0, Screen::kCols - 1);
  // The console fills the cell from the bottom: underline, lower half and
  // full block are exact; the upper half has no counterpart, so it becomes
  // a three-quarter block, still told apart from the other three.
  switch (shape) {
    case kCursorHidden:
      c.visible = false;
      c.sizePercent = 15;
      break;
    case kCursorInsert:
      c.sizePercent = 50;
      break;
    case kCursorBlock:
      c.sizePercent = 100;
      break;
    case kCursorUpper:
      c.sizePercent = 75;
      break;
    default:
      c.sizePercent = 15;
      break;
  }
  return c;
}

ConsoleUpdate WindowsView::update(const Screen& screen) {
  // repaint() passes last_ itself, so the copy is skipped to avoid self-assignment.
  if (&screen != &last_) last_ = screen;
  ConsoleUpdate out;
  if (tooSmall()) {
    if (noticeShown_) return out;
    noticeShown_ = true;
    // After the notice, shown_ no longer matches the console, so the next fitting update must
    // redraw everything.
    invalidate();
    out.clear = true;
    const std::string text = TerminalView::notice(rows_, cols_);
    CellRect line{0, 0, 0, -1, {}};
    // decodeUtf8 advances i past each character; the notice is cut to cols_ cells.
    for (std::size_t i = 0; i < text.size() && static_cast<int>(line.cells.size()) < std::max(cols_, 0);)
      line.cells.push_back(WideCell{static_cast<char16_t>(storage::cp852::decodeUtf8(text, i)), 0x07});
    line.right = static_cast<int>(line.cells.size()) - 1;
    if (!line.cells.empty()) out.rects.push_back(std::move(line));
    out.cursor = ConsoleCursor{0, 0, false, 15};
    return out;
  }
  noticeShown_ = false;
  if (!shownValid_) {
    // Everything at once: one write, no rows caught half drawn.
    out.clear = true;
    CellRect all{0, 0, Screen::kRows - 1, Screen::kCols - 1, {}};
    all.cells.reserve(shown_.size());
    for (int r = 0; r < Screen::kRows; ++r)
      for (int c = 0; c < Screen::kCols; ++c) all.cells.push_back(wideCell(screen.at(r, c)));
    out.rects.push_back(std::move(all));
  } else {
    for (int r = 0; r < Screen::kRows; ++r) {
      // Unchanged cells between two changes are rewritten too: changes at columns 5 and 70 give
      // one 66-cell span.
      int left = -1, right = -1;
      for (int c = 0; c < Screen::kCols; ++c) {
        if (shown_[index(r, c)] == screen.at(r, c)) continue;
        if (left < 0) left = c;
        right = c;
      }
      if (left >= 0) out.rects.push_back(rowSpan(screen, r, left, right));
    }
  }
  for (int r = 0; r < Screen::kRows; ++r)
    for (int c = 0; c < Screen::kCols; ++c) shown_[index(r, c)] = screen.at(r, c);
  shownValid_ = true;
  const ConsoleCursor wanted = cursor(screen.cursorShape(), screen.row(), screen.col());
  // invalidate() resets shownCursor_, so a full redraw always sends the cursor again.
  if (shownCursor_ != wanted) {
    out.cursor = wanted;
    shownCursor_ = wanted;
  }
  return out;
}

ConsoleUpdate WindowsView::repaint() { return update(last_); }

}  // namespace console
