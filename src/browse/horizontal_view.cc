/*
 * Shows the records of one work area as a grid of rows and columns, limited to an optional scope,
 * and moves the cursor through it. configure derives the header height, footer space and row
 * buffer from the columns and screen bounds. refreshAll reads the records around the current one
 * into rows_ so the current record stays at rowPos, redraws, and leaves the work area back on that
 * record. Movement methods change rowPos, colPos or leftVisible, move the work area, then call
 * refreshAll. Frozen columns are laid out first; the rest scroll from leftVisible.
 */
#include "browse/horizontal_view.h"

#include <algorithm>

#include "browse/cell_value.h"

namespace browse {

namespace {

// Splits on ';' and keeps empty pieces: "A;;B" gives "A", "", "B", and an empty header gives one
// empty line.
std::vector<std::string> headerLines(const std::string& header) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const auto semi = header.find(';', start);
    lines.push_back(header.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return lines;
}

}  // namespace

HorizontalView::HorizontalView(console::Console& c, storage::Runtime& rt, int area) : c_(c), rt_(rt), area_(area) {}

// Looked up by area number on every call rather than held.
storage::WorkArea& HorizontalView::table() { return *rt_.workspace.area(area_); }

void HorizontalView::setColours(const std::string& colourString) { colours_ = console::ColourSet::parse(colourString); }

bool HorizontalView::hasComments() const {
  for (const auto& col : columns)
    if (!col.comment.empty()) return true;
  return false;
}

// Must run after columns or bounds change; refreshAll reruns it whenever rows_ no longer has
// rowCount() entries. The header height is the most ';' lines of any column, at least 1.
void HorizontalView::configure() {
  headerRows_ = 1;
  anyFooter_ = false;
  for (const auto& col : columns) {
    headerRows_ = std::max(headerRows_, static_cast<int>(headerLines(col.header).size()));
    anyFooter_ = anyFooter_ || col.footer.has_value();
  }
  colPos = std::clamp(colPos, 1, std::max(1, static_cast<int>(columns.size())));
  freeze = std::min(freeze, static_cast<int>(columns.size()));
  // rows_ holds one record number per screen row; 0 means an empty row.
  rows_.assign(static_cast<std::size_t>(std::max(rowCount(), 0)), 0);
  rowPos = std::clamp(rowPos, 1, std::max(1, rowCount()));
  ensureColumnVisible();
}

int HorizontalView::dataTop() const { return top + headerRows_ + (headSep.empty() ? 0 : 1); }

int HorizontalView::rowCount() const {
  // Two rows are kept for footers when any column has one, and the result is never below 1. With
  // top 0, bottom 20, two header lines and a headSep: dataTop 3, so 20-3+1-2 = 16 rows.
  const int n = bottom - dataTop() + 1 - (anyFooter_ ? 2 : 0);
  return std::max(n, 1);
}

// Frozen columns come first, then columns from leftVisible until one no longer fits. The first
// column shown is always added, even if wider than the window. At width 20 with separator 1 and
// widths 8, 8, 8: 8, then 17, then 26 > 20, so two columns.
std::vector<int> HorizontalView::visibleColumns() const {
  std::vector<int> shown;
  const int width = right - left + 1;
  const int sep = static_cast<int>(colSep.size());
  int used = 0;
  auto add = [&](int col) {
    const int need = columns[static_cast<std::size_t>(col - 1)].width + (shown.empty() ? 0 : sep);
    if (!shown.empty() && used + need > width) return false;
    shown.push_back(col);
    used += need;
    return true;
  };
  const int n = static_cast<int>(columns.size());
  for (int col = 1; col <= std::min(freeze, n); ++col) add(col);
  for (int col = std::max(leftVisible, freeze + 1); col <= n; ++col)
    if (!add(col)) break;
  return shown;
}

// Returns -1 for a column that is not shown; cursorCol then falls back to left.
int HorizontalView::columnX(int col) const {
  int x = left;
  for (int shown : visibleColumns()) {
    if (shown == col) return x;
    x += columns[static_cast<std::size_t>(shown - 1)].width + static_cast<int>(colSep.size());
  }
  return -1;
}

int HorizontalView::cursorCol() const {
  const int x = columnX(colPos);
  return x < 0 ? left : x;
}

// Zero for the last shown column or a hidden one.
int HorizontalView::separatorAfter(int col) const {
  const auto shown = visibleColumns();
  auto it = std::find(shown.begin(), shown.end(), col);
  if (it == shown.end() || it + 1 == shown.end()) return 0;
  return static_cast<int>(colSep.size());
}

// leftVisible is clamped to freeze+1..n, or to n when every column is frozen. A frozen colPos
// needs no scrolling. Otherwise the view scrolls left to colPos, or right one column at a time;
// stopping at leftVisible == colPos ends the loop even for a column wider than the window.
void HorizontalView::ensureColumnVisible() {
  const int n = static_cast<int>(columns.size());
  if (n == 0) return;
  colPos = std::clamp(colPos, 1, n);
  leftVisible = std::clamp(leftVisible, freeze + 1 <= n ? freeze + 1 : n, n);
  if (colPos <= freeze) return;
  if (colPos < leftVisible) leftVisible = colPos;
  for (;;) {
    auto shown = visibleColumns();
    if (std::find(shown.begin(), shown.end(), colPos) != shown.end() || leftVisible >= colPos) break;
    ++leftVisible;
  }
}

bool HorizontalView::inScope() {
  if (!scope) return true;
  storage::Workspace::SelectGuard select(rt_.workspace, area_);
  return scope();
}

bool HorizontalView::atEnd() { return table().eof(); }

// Moves one record at a time, stopping at eof, bof or the first record out of scope, and stepping
// back so the area stays on the last in-scope record. Returns the count moved, negative when
// moving backward. With n = 0 it re-reads the record, or goes to the phantom record and returns -1
// when at eof or out of scope.
long HorizontalView::skip(long n) {
  storage::WorkArea& a = table();
  storage::Workspace::SelectGuard select(rt_.workspace, area_);
  if (n == 0) {
    if (a.eof() || !inScope()) {
      a.goTo(a.lastRec() + 1);
      return -1;
    }
    a.skip(0);
    return 0;
  }
  long count = 0;
  if (n > 0) {
    const bool startedAtEnd = a.eof();
    while (count < n) {
      a.skip(1);
      if (a.eof()) {
        // Hitting eof steps back to the last record, unless the walk began at eof.
        if (!startedAtEnd) a.skip(-1);
        break;
      }
      if (!inScope()) {
        a.skip(-1);
        break;
      }
      ++count;
    }
    return count;
  }
  while (count < -n) {
    a.skip(-1);
    if (a.bof()) break;
    if (!inScope()) {
      a.skip(1);
      break;
    }
    ++count;
  }
  return -count;
}

void HorizontalView::reposition(std::uint32_t recno, bool atEnd) {
  storage::WorkArea& a = table();
  if (atEnd)
    a.goTo(a.lastRec() + 1);
  else
    a.goTo(recno);
}

void HorizontalView::refreshAll() {
  storage::WorkArea& a = table();
  storage::Workspace::SelectGuard select(rt_.workspace, area_);
  if (rows_.size() != static_cast<std::size_t>(rowCount())) configure();
  if (!a.eof()) {
    a.skip(0);  // re-read: another station may have changed or deleted it
    // A hidden deleted record is replaced by the next one, or by the one before when there is no
    // next.
    if (a.deleted() && rt_.settings.deletedHidden) {
      a.skip(1);
      if (a.eof()) a.skip(-1);
    }
  }
  const bool end = a.eof();
  const std::uint32_t current = a.recno();
  std::vector<std::uint32_t> above;
  // Collects up to rowPos-1 records above. Near the top there are fewer, and rowPos drops to
  // match: rowPos 5 with two records above becomes 3.
  for (int i = 1; i < rowPos; ++i) {
    if (skip(-1) == 0) break;
    above.push_back(a.recno());
  }
  reposition(current, end);
  std::fill(rows_.begin(), rows_.end(), 0);
  const int k = static_cast<int>(above.size());
  for (int i = 0; i < k; ++i) rows_[static_cast<std::size_t>(i)] = above[static_cast<std::size_t>(k - 1 - i)];
  rowPos = k + 1;
  // kEndRow marks the phantom row at end of file; nothing is read below it.
  rows_[static_cast<std::size_t>(k)] = end ? kEndRow : current;
  if (!end) {
    for (int i = k + 1; i < rowCount(); ++i) {
      if (skip(1) == 0) break;
      rows_[static_cast<std::size_t>(i)] = a.recno();
    }
  }
  ensureColumnVisible();
  c_.dispBegin();
  drawHeaders();
  for (int i = 0; i < rowCount(); ++i) drawRow(i, rows_[static_cast<std::size_t>(i)]);
  // Repeated because drawRow moves the work area to each row's record.
  reposition(current, end);
  c_.screen().setCursor(cursorRow(), cursorCol());
  c_.dispEnd();
}

// The first number of a pair is the slot for ordinary cells, the second for the current cell.
// Marked records use {8,2}, otherwise the column's colour callback, otherwise {1,2}. Slots are
// 1-based and clamped into the colour set.
console::Attr HorizontalView::cellAttr(int col, std::uint32_t recno, bool current) {
  std::pair<int, int> pair{1, 2};
  if (recno != 0 && recno != kEndRow && isMarked && isMarked(recno))
    pair = {8, 2};
  else if (columns[static_cast<std::size_t>(col - 1)].colour)
    pair = columns[static_cast<std::size_t>(col - 1)].colour();
  const int slot = (current ? pair.second : pair.first) - 1;
  return colours_.slot(std::clamp(slot, 0, console::ColourSet::kSlots - 1));
}

void HorizontalView::drawHeaders() {
  console::Screen& s = c_.screen();
  const console::Attr attr = colours_.standard();
  s.fill(top, left, dataTop() - 1, right, ' ', attr);
  const auto shown = visibleColumns();
  int x = left;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const BrowseColumn& col = columns[static_cast<std::size_t>(shown[i] - 1)];
    const auto lines = headerLines(col.header);
    for (int r = 0; r < headerRows_; ++r) {
      std::string text = r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : std::string();
      s.write(top + r, x, fitText(text, std::min(col.width, right - x + 1)), attr);
    }
    const int sepRow = top + headerRows_;
    if (!headSep.empty()) {
      // The separator row uses the last character of headSep as its fill.
      const char fillChar = headSep.back();
      s.fill(sepRow, x, sepRow, std::min(x + col.width - 1, right), static_cast<std::uint8_t>(fillChar), attr);
    }
    x += col.width;
    if (i + 1 < shown.size()) {
      for (int r = 0; r < headerRows_; ++r) s.write(top + r, x, colSep, attr);
      if (!headSep.empty()) {
        // "╦═": the first characters cross the column separator, the last fills.
        std::string cross = headSep.size() > 1 ? headSep.substr(0, headSep.size() - 1) : headSep;
        cross.resize(colSep.size(), headSep.back());
        s.write(sepRow, x, cross, attr);
      }
      x += static_cast<int>(colSep.size());
    }
  }
  // Extends the separator row past the last shown column to the right edge.
  if (!headSep.empty() && x <= right)
    s.fill(top + headerRows_, x, top + headerRows_, right, static_cast<std::uint8_t>(headSep.back()), attr);
}

// Row 0 stays blank and does not move the work area; kEndRow goes to the phantom record and shows
// empty cells. Only the cell at colPos on row rowPos gets the current colour.
void HorizontalView::drawRow(int row, std::uint32_t recno) {
  console::Screen& s = c_.screen();
  storage::WorkArea& a = table();
  const int y = dataTop() + row;
  const console::Attr attr = colours_.standard();
  s.fill(y, left, y, right, ' ', attr);
  const bool hasRecord = recno != 0;
  if (hasRecord) {
    if (recno == kEndRow)
      a.goTo(a.lastRec() + 1);
    else
      a.goTo(recno);
  }
  const auto shown = visibleColumns();
  int x = left;
  const bool currentRow = row + 1 == rowPos;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    BrowseColumn& col = columns[static_cast<std::size_t>(shown[i] - 1)];
    const int width = std::min(col.width, right - x + 1);
    if (hasRecord) {
      std::string text = recno == kEndRow ? std::string() : cellText(rt_, col, col.picture);
      s.write(y, x, fitText(text, width), cellAttr(shown[i], recno, currentRow && shown[i] == colPos));
    }
    x += col.width;
    if (i + 1 < shown.size()) {
      s.write(y, x, colSep, attr);
      x += static_cast<int>(colSep.size());
    }
  }
}

std::string HorizontalView::currentCellText() {
  // Empty when there are no columns or the area is at eof.
  if (columns.empty() || table().eof()) return {};
  storage::Workspace::SelectGuard select(rt_.workspace, area_);
  BrowseColumn& col = columns[static_cast<std::size_t>(colPos - 1)];
  return cellText(rt_, col, col.picture);
}

// --- movement ---------------------------------------------------------------

void HorizontalView::down() {
  hitBottom = false;
  // The view scrolls only once rowPos reaches the last row; before that the cursor moves down the
  // screen.
  if (skip(1) == 0)
    hitBottom = true;
  else
    rowPos = std::min(rowPos + 1, rowCount());
  refreshAll();
}

void HorizontalView::up() {
  hitTop = false;
  if (skip(-1) == 0)
    hitTop = true;
  else
    rowPos = std::max(rowPos - 1, 1);
  refreshAll();
}

void HorizontalView::pageDown() {
  hitBottom = false;
  // Asks for the rows below plus a screen less one: rowCount 10 at rowPos 3 gives 7+9 = 16, and
  // the reached record is drawn on the last row.
  const long want = rowCount() - rowPos + rowCount() - 1;
  const long moved = skip(std::max(want, 1L));
  if (moved == 0)
    hitBottom = true;
  else
    rowPos = rowCount();
  refreshAll();
}

void HorizontalView::pageUp() {
  hitTop = false;
  // Mirrors pageDown; the reached record is drawn on the first row.
  const long want = rowPos - 1 + rowCount() - 1;
  const long moved = skip(-std::max(want, 1L));
  if (moved == 0)
    hitTop = true;
  else
    rowPos = 1;
  refreshAll();
}

void HorizontalView::goTop() {
  {
    storage::Workspace::SelectGuard select(rt_.workspace, area_);
    if (goTopAction)
      goTopAction();
    else
      table().goTop();
  }
  rowPos = 1;
  refreshAll();
}

void HorizontalView::goBottom() {
  {
    storage::Workspace::SelectGuard select(rt_.workspace, area_);
    if (goBottomAction)
      goBottomAction();
    else
      table().goBottom();
  }
  // refreshAll lowers rowPos when fewer records exist above the bottom one.
  rowPos = rowCount();
  refreshAll();
}

void HorizontalView::rightColumn() {
  if (colPos < static_cast<int>(columns.size())) ++colPos;
  ensureColumnVisible();
  refreshAll();
}

void HorizontalView::leftColumn() {
  if (colPos > 1) --colPos;
  ensureColumnVisible();
  refreshAll();
}

// Moves the cursor without scrolling, to the first shown column; end does the same with the last.
void HorizontalView::home() {
  const auto shown = visibleColumns();
  if (!shown.empty()) colPos = shown.front();
  refreshAll();
}

void HorizontalView::end() {
  const auto shown = visibleColumns();
  if (!shown.empty()) colPos = shown.back();
  refreshAll();
}

void HorizontalView::panLeft() {
  // When the cursor column has scrolled out of view, the cursor moves to the last shown column.
  if (leftVisible > freeze + 1) --leftVisible;
  const auto shown = visibleColumns();
  if (!shown.empty() && std::find(shown.begin(), shown.end(), colPos) == shown.end()) colPos = shown.back();
  refreshAll();
}

void HorizontalView::panRight() {
  const auto shown = visibleColumns();
  // Scrolls only while columns remain hidden on the right. A cursor that scrolls out moves to
  // leftVisible, the first scrolling column.
  if (!shown.empty() && shown.back() < static_cast<int>(columns.size())) {
    ++leftVisible;
    const auto now = visibleColumns();
    if (std::find(now.begin(), now.end(), colPos) == now.end()) colPos = std::max(leftVisible, now.front());
  }
  refreshAll();
}

void HorizontalView::panHome() {
  colPos = 1;
  leftVisible = freeze + 1;
  refreshAll();
}

void HorizontalView::panEnd() {
  colPos = static_cast<int>(columns.size());
  ensureColumnVisible();
  refreshAll();
}

}  // namespace browse
