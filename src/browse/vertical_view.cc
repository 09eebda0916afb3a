/*
 * Moves and draws the record card. Each entry of rows is one screen line: a label, then the cell
 * value of the current record in the view's work area. skip only changes the 1-based current row.
 * refreshAll clamps current and first so that the current row is visible, then repaints with the
 * view's area selected.
 */
#include "browse/vertical_view.h"

#include <algorithm>

#include "browse/cell_value.h"

namespace browse {

VerticalView::VerticalView(console::Console& c, storage::Runtime& rt, int area) : c_(c), rt_(rt), area_(area) {}

bool VerticalView::hasComments() const {
  for (const auto& r : rows)
    if (!r.comment.empty()) return true;
  return false;
}

int VerticalView::skip(int n) {
  if (n == 0 || rows.empty()) return 0;
  // Moves stop at the ends: with 5 rows and current 4, skip(3) sets current to 5 and returns 1.
  const int target = std::clamp(current + n, 1, rowCount());
  const int moved = target - current;
  current = target;
  return moved;
}

void VerticalView::refreshAll() {
  console::Screen& s = c_.screen();
  const console::Attr attr = colours_.standard();
  current = std::clamp(current, 1, std::max(1, rowCount()));
  // Scrolls the window just far enough. For example, current 12 with 10 visible rows makes first
  // 3.
  if (current < first) first = current;
  if (current >= first + visibleRows()) first = current - visibleRows() + 1;
  first = std::max(first, 1);
  storage::WorkArea& a = *rt_.workspace.area(area_);
  storage::Workspace::SelectGuard select(rt_.workspace, area_);
  if (!a.eof()) a.skip(0);
  c_.dispBegin();
  s.fill(top, left, bottom, right, ' ', attr);
  for (int i = 0; i < visibleRows(); ++i) {
    const int r = first + i;
    if (r > rowCount()) break;
    BrowseColumn& row = rows[static_cast<std::size_t>(r - 1)];
    s.write(top + i, left, fitText(row.label, std::min(labelWidth, right - left + 1)), attr);
    const int x = valueCol();
    if (x > right) continue;
    // At end of file the values are blank, but the labels still show.
    std::string text = a.eof() ? std::string() : cellText(rt_, row, row.fitted);
    const console::Attr cell = r == current ? colours_.enhanced() : attr;
    s.write(top + i, x, fitText(text, std::min(row.width, right - x + 1)), cell);
  }
  s.setCursor(cursorRow(), valueCol());
  c_.dispEnd();
}

}  // namespace browse
