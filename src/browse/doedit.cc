/*
 * Runs the key loop of a browser window and the fixed-key actions it handles itself. DOEDIT
 * creates a LoopFrame, which records the console settings, cursor, Tab binding, table order and
 * record, and APOLAVR, and clears the marks. Its destructor undoes all of this on every exit,
 * including an exception. On each pass the loop redraws the markers, trace and comments, reads a
 * key (keys already queued come first) and may offer an append after the view ran off its bottom.
 * It then passes the key through the key hook. Built-in keys come next, then the window's key
 * table built by KEY_ACTION, then incremental search. The marks, sum, search buffer, active window
 * and keep slots live in BrowseContext and are shared with the editing routines.
 */
#include "browse/doedit.h"

#include <algorithm>
#include <cmath>

#include "browse/cell_value.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/expr/picture.h"
#include "storage/text_helpers.h"

namespace browse {

namespace key = console::key;
using storage::Value;

int dictionaryKey() { return key::ShiftF(8); }

namespace {

// Handled exactly like Ins by the loop: it toggles the mark on the current row.
constexpr int kAltM = 306;
// The marked sum is right-aligned on screen row 0; clearSum blanks from this column to the last
// one.
constexpr int kSumColumn = 60;
constexpr int kLastRow = console::Screen::kRows - 1;

// Returns the horizontal view only while it is the active one, so horizontal-only code can simply
// test the pointer for null.
HorizontalView* horizontal(Window& w) { return w.state.horizontalActive && w.hor ? w.hor.get() : nullptr; }

// Redraws whichever view is active; the caller must make sure that view exists.
void refreshActive(Window& w) {
  if (w.state.horizontalActive)
    w.hor->refreshAll();
  else
    w.vert->refreshAll();
}

// --- marking ------------------------------------------------------------

void clearSum(BrowseContext& ctx) {
  ctx.console.screen().fill(0, kSumColumn, 0, console::Screen::kCols - 1, ' ', ctx.console.standard());
}

void showSum(BrowseContext& ctx) {
  // Adds one extra 9 for each decimal beyond two: markedDecimals 4 gives "@E
  // 999,999,999,999.9999", and the value is formatted with max(2, decimals) decimals.
  std::string picture =
      "@E 999,999,999,999.99" + std::string(static_cast<std::size_t>(std::max(0, ctx.markedDecimals - 2)), '9');
  std::string text = storage::expr::Picture(picture).format(
      Value::number(ctx.markedSum, 0, std::max(2, ctx.markedDecimals)), ctx.runtime.settings.dates);
  console::Attr attr = console::ColourSet::parse(ctx.console.screenColour).standard();
  clearSum(ctx);
  // Right-aligns the text on row 0; text wider than the screen starts at column 0.
  const int col = console::Screen::kCols - static_cast<int>(text.size());
  ctx.console.screen().write(0, std::max(col, 0), text, attr);
}

// The value of a shown cell: E pictures have "." grouping and "," decimals.
std::pair<double, int> cellNumber(const std::string& shown, const std::string& picture) {
  std::string t = shown;
  if (picture.find('E') != std::string::npos || picture.find('e') != std::string::npos) {
    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
    std::replace(t.begin(), t.end(), ',', '.');
  }
  std::string kept;
  for (char ch : t)
    if (ch != ' ') kept += ch;
  const auto dot = kept.rfind('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(kept.size() - dot - 1);
  char* end = nullptr;
  const double v = std::strtod(kept.c_str(), &end);
  // When strtod consumes nothing, the cell counts as 0 but its decimals still count.
  return {end && end != kept.c_str() ? v : 0.0, decimals};
}

// Marks are keyed by record number. A second press removes the mark and subtracts the cell's
// currently shown value. Each add or remove reads the shown text of the current column, so the sum
// depends on the column the cursor is on at the time.
void toggleMark(BrowseContext& ctx, Window& w) {
  HorizontalView& h = *w.hor;
  storage::WorkArea& a = h.table();
  // Nothing happens on the end-of-file row or in a view without columns.
  if (a.eof() || h.columns.empty()) return;
  const std::uint32_t r = a.recno();
  auto [value, decimals] = cellNumber(h.currentCellText(), h.columns[static_cast<std::size_t>(h.colPos - 1)].fitted);
  auto it = std::find(ctx.marks.begin(), ctx.marks.end(), r);
  if (it != ctx.marks.end()) {
    ctx.marks.erase(it);
    ctx.markedSum -= value;
  } else if (ctx.marks.size() <= 1000) {
    ctx.marks.push_back(r);
    ctx.markedSum += value;
  }
  // The decimal count only grows, so the sum keeps the widest precision seen since marks were last
  // reset.
  ctx.markedDecimals = std::max(ctx.markedDecimals, decimals);
  ctx.publishMarks();
  showSum(ctx);
}

// --- the leaving sequence ----------------------------------------------------

struct Saved {
  // Screen pieces saved for restoring on exit: the view with its frame, the two trace rows under
  // it, and the bottom screen row used for comments.
  console::SavedRect around, traceRows, lastRow;
};

// Scope guard for one DOEDIT run. The constructor makes the window ctx.active and remembers the
// previous one. The destructor runs leave, swallowing any exception, and then puts the previous
// active window back, so a nested browser hands control back to its caller's window.
class LoopFrame {
 public:
  LoopFrame(BrowseContext& ctx, std::shared_ptr<Window> w) : ctx_(ctx), w_(std::move(w)), c_(ctx.console) {
    outer_ = ctx.active;
    ctx.active = w_.get();
    row_ = c_.screen().row();
    col_ = c_.screen().col();
    confirm_ = c_.confirm;
    scoreboard_ = c_.scoreboard;
    shape_ = c_.cursorShape();
    colour_ = c_.colourText();
    // Binding null returns the previous handler, so Tab has no handler during the loop until leave
    // rebinds it.
    tab_ = c_.bindKey(key::Tab, nullptr);
    storage::WorkArea& a = *ctx.runtime.workspace.area(w_->area);
    order_ = a.order();
    recno_ = a.recno();
    // Kept so that in layout mode the first element of the old APOLAVR array can lead the
    // published column list.
    apolavr_ = ctx.runtime.variables.find("APOLAVR") ? *ctx.runtime.variables.find("APOLAVR") : Value();
    // Each run starts with no marks, a zero sum and two decimals.
    ctx.marks.clear();
    ctx.markedSum = 0;
    ctx.markedDecimals = 2;
    ctx.publishMarks();
  }
  ~LoopFrame() {
    try {
      leave();
    } catch (...) {
    }
    ctx_.active = outer_;
  }
  // Each rectangle reaches one cell outside the view so that it covers the frame. Every call
  // replaces the saved surroundings, but the trace rows and the last row are replaced only when
  // their flag is set. The bottom frame line and its two edge columns are remembered for leave.
  void save(int top, int left, int bottom, int right, bool trace, bool comments) {
    console::Screen& s = c_.screen();
    saved_.around = s.save(top - 1, left - 1, bottom + 1, right + 1);
    if (trace) saved_.traceRows = s.save(bottom + 2, left - 1, bottom + 3, right + 1);
    if (comments) saved_.lastRow = s.save(kLastRow, 0, kLastRow, console::Screen::kCols - 1);
    bottomLine_ = bottom + 1;
    left_ = left - 1;
    right_ = right + 1;
  }

 private:
  // Order on exit: the trace rows are restored first and the corners of the frame's bottom line
  // are redrawn from frame characters 6 and 4. The last row comes next, and the whole surroundings
  // only when restoreScreen is set. Cursor, Tab, confirm, scoreboard, cursor shape and colour
  // follow.
  void leave() {
    Window& w = *w_;
    BrowseState& st = w.state;
    console::Screen& s = c_.screen();
    if (!saved_.traceRows.empty()) {
      s.restore(saved_.traceRows);
      const std::string& frame = w.hor->frame;
      if (frame.size() >= 7) {
        s.put(bottomLine_, left_, static_cast<std::uint8_t>(frame[6]), w.hor->colours().standard());
        s.put(bottomLine_, right_, static_cast<std::uint8_t>(frame[4]), w.hor->colours().standard());
      }
    }
    if (!saved_.lastRow.empty()) s.restore(saved_.lastRow);
    if (st.restoreScreen && !saved_.around.empty()) s.restore(saved_.around);
    s.setCursor(row_, col_);
    c_.bindKey(key::Tab, tab_);
    c_.confirm = confirm_;
    c_.scoreboard = scoreboard_;
    c_.setCursorShape(shape_);
    c_.setColour(colour_);
    storage::Runtime& rt = ctx_.runtime;
    storage::WorkArea* a = rt.workspace.area(w.area);
    // In selection mode the table's order and record are put back, so picking a row does not move
    // the caller's position.
    if (st.selectionMode && a) {
      a->setOrder(order_);
      a->goTo(recno_);
    }
    if (!ctx_.marks.empty() || ctx_.markedSum != 0) clearSum(ctx_);
    if (st.layoutMode && w.hor) {
      auto list = std::make_shared<storage::Array>();
      // The published list starts with the old first element, or nil if the old array was empty.
      // It gets no leading element when APOLAVR was not an array. Then comes each remaining
      // column's value text in its current order.
      if (apolavr_.isArray()) list->push_back(apolavr_.arrayValue()->empty() ? Value() : (*apolavr_.arrayValue())[0]);
      for (const auto& col : w.hor->columns) list->push_back(Value::character(col.value));
      rt.variables.setPublic("APOLAVR", Value::array(list));
    } else if (st.editAllowed && a) {
      storage::Workspace::SelectGuard select(rt.workspace, w.area);
      if (st.editAllowed()) a->commit();
    }
    const int slot = st.keepSlot;
    // Slots 2 and 3 always take this window; slot 1 takes it only while it is still empty.
    if (slot >= 1 && slot <= 3) {
      auto& kept = ctx_.kept[static_cast<std::size_t>(slot - 1)];
      if (slot != 1 || !kept) kept = w_;
    }
  }

  BrowseContext& ctx_;
  std::shared_ptr<Window> w_;
  console::Console& c_;
  Window* outer_;
  int row_, col_;
  bool confirm_, scoreboard_;
  int shape_;
  std::string colour_;
  console::Console::KeyHandler tab_;
  int order_ = 0;
  std::uint32_t recno_ = 0;
  Value apolavr_;
  Saved saved_;
  int bottomLine_ = 0, left_ = 0, right_ = 0;
};

void saveAroundActive(LoopFrame& frame, Window& w) {
  if (w.state.horizontalActive) {
    HorizontalView& h = *w.hor;
    frame.save(h.top, h.left, h.bottom, h.right, static_cast<bool>(h.trace), h.hasComments());
  } else {
    VerticalView& v = *w.vert;
    frame.save(v.top, v.left, v.bottom, v.right, static_cast<bool>(v.trace), v.hasComments());
  }
}

// Redraws the side frame characters (frame[7] on the left, frame[3] on the right, a space when the
// frame string is too short) over all data rows, erasing earlier markers. With on set, characters
// 16 and 17 are put on the cursor row in the enhanced colour.
void drawMarkers(Window& w, console::Console& c, bool on) {
  HorizontalView* h = horizontal(w);
  if (!h) return;
  console::Screen& s = c.screen();
  const console::Attr side = h->colours().standard();
  const std::uint8_t leftSide = h->frame.size() > 7 ? static_cast<std::uint8_t>(h->frame[7]) : ' ';
  const std::uint8_t rightSide = h->frame.size() > 3 ? static_cast<std::uint8_t>(h->frame[3]) : ' ';
  for (int r = h->dataTop(); r < h->dataTop() + h->rowCount(); ++r) {
    s.put(r, h->left - 1, leftSide, side);
    s.put(r, h->right + 1, rightSide, side);
  }
  if (!on) return;
  const console::Attr marker = h->colours().enhanced();
  s.put(h->cursorRow(), h->left - 1, 16, marker);
  s.put(h->cursorRow(), h->right + 1, 17, marker);
}

// --- selection ----------------------------------------------------------------

void select(BrowseContext& ctx, Window& w) {
  console::Console& c = ctx.console;
  HorizontalView& h = *w.hor;
  int col = w.state.selectionColumn;
  const bool enter = col < 0;
  const int n = std::abs(col);
  const bool list = n > 1000;
  const int index = list ? n - 1000 : n;
  // For an out-of-range column nothing is typed, but DOEDIT still returns 1.
  if (index < 1 || index > static_cast<int>(h.columns.size())) return;
  storage::Value v;
  {
    storage::Workspace::SelectGuard sel(ctx.runtime.workspace, w.area);
    v = columnValue(ctx.runtime, h.columns[static_cast<std::size_t>(index - 1)]);
  }
  std::string text = v.isCharacter() ? v.text() : storage::expr::Picture("").format(v, ctx.runtime.settings.dates);
  auto trimmedText = [&] { return storage::trimmed(text); };
  if (list) {
    c.pushKeys(trimmedText() + ",");
  } else if (console::Field* f = console::GETACTIVE(c)) {
    // A non-character field gets its buffer cleared and the trimmed text typed. A character field
    // is overtyped from Home with the text padded or cut to the current length of its variable.
    if (f->type() != 'C') {
      f->clearBuffer();
      c.pushKeys(trimmedText());
      c.pushKey(key::Home);
    } else {
      const storage::Value current = f->varGet();
      const std::size_t length = current.isCharacter() ? current.text().size() : text.size();
      std::string padded = text;
      padded.resize(length, ' ');
      c.pushKey(key::Home);
      c.pushKeys(padded);
      c.pushKey(key::Home);
    }
  } else {
    c.pushKeys(trimmedText());
    c.pushKey(key::Home);
  }
  if (enter) c.pushKey(key::Enter);
}

// --- F5 -----------------------------------------------------------------------

void nextOrder(BrowseContext& ctx, Window& w) {
  BrowseState& st = w.state;
  storage::WorkArea& a = *ctx.runtime.workspace.area(w.area);
  const int count = static_cast<int>(st.orders.size());
  const int start = a.order();
  int order = start;
  for (;;) {
    ++order;
    if (order > count) order = st.unrestricted ? 0 : 1;
    if (order == 0 || order == start) break;
    if (order <= a.orderCount() && !st.orders[static_cast<std::size_t>(order - 1)].name.empty()) break;
  }
  if (order == start || order > a.orderCount()) order = st.unrestricted ? 0 : std::min(1, a.orderCount());
  const std::uint32_t before = a.recno();
  a.setOrder(order);
  DRAWINDEX(ctx, w);
  if (HorizontalView* h = horizontal(w)) {
    h->refreshAll();
    // The view is reset to the top only when the order change moved the record or left it at end
    // of file.
    if (a.recno() != before || a.eof()) h->goTop();
  }
}

// --- layout mode --------------------------------------------------------------

void removeColumn(BrowseContext& ctx, Window& w) {
  HorizontalView& h = *w.hor;
  // The last column is never removed.
  if (h.columns.size() <= 1) return;
  h.columns.erase(h.columns.begin() + (h.colPos - 1));
  h.configure();
  h.refreshAll();
  const int total = layoutWidthTotal(h);
  char buf[16];
  // Shows the new total layout width, as "(%3d)", on the top frame line near the right edge.
  std::snprintf(buf, sizeof buf, "(%3d)", total);
  ctx.console.screen().write(h.top - 1, h.right - 5, buf, h.colours().standard());
}

void moveColumnLeft(Window& w) {
  HorizontalView& h = *w.hor;
  if (h.colPos <= 1) return;
  // The cursor follows the column it moved.
  std::swap(h.columns[static_cast<std::size_t>(h.colPos - 1)], h.columns[static_cast<std::size_t>(h.colPos - 2)]);
  --h.colPos;
  h.configure();
  h.refreshAll();
}

// --- F2 -----------------------------------------------------------------------

void switchViews(BrowseContext& ctx, Window& w) {
  if (!w.vert || !w.hor) return;
  console::Screen& s = ctx.console.screen();
  const console::Attr clear = console::ColourSet::parse(ctx.console.screenColour).standard();
  if (w.state.horizontalActive) {
    HorizontalView& h = *w.hor;
    s.fill(h.top - 1, h.left - 1, h.bottom + 1 + (h.trace ? 2 : 0), h.right + 1, ' ', clear);
    const std::string& value =
        h.columns.empty() ? std::string() : h.columns[static_cast<std::size_t>(h.colPos - 1)].value;
    w.state.horizontalActive = false;
    for (int i = 0; i < w.vert->rowCount(); ++i)
      if (w.vert->rows[static_cast<std::size_t>(i)].value == value) w.vert->current = i + 1;
  } else {
    VerticalView& v = *w.vert;
    s.fill(v.top - 1, v.left - 1, v.bottom + 1 + (v.trace ? 2 : 0), v.right + 1, ' ', clear);
    const std::string& value = v.rows.empty() ? std::string() : v.rows[static_cast<std::size_t>(v.current - 1)].value;
    w.state.horizontalActive = true;
    for (int i = 0; i < static_cast<int>(w.hor->columns.size()); ++i)
      if (w.hor->columns[static_cast<std::size_t>(i)].value == value) w.hor->colPos = i + 1;
    w.hor->configure();
  }
  DRAWBOX(ctx, w);
  DRAWINDEX(ctx, w);
  refreshActive(w);
}

// --- incremental search ----------------------------------------------------------

void incrementalSearch(BrowseContext& ctx, Window& w, int k) {
  storage::WorkArea& a = *ctx.runtime.workspace.area(w.area);
  const int order = a.order();
  // Works only with an active order whose key is character-typed.
  if (order == 0 || a.indexOrder(order).keyType != 'C') return;
  const std::uint32_t before = a.recno();
  const bool beforeEnd = a.eof();
  // Upper-cased via the code-page table, so the search buffer always holds capitals.
  ctx.searchBuffer += static_cast<char>(storage::cp852::toUpper(static_cast<unsigned char>(k)));
  storage::Workspace::SelectGuard sel(ctx.runtime.workspace, w.area);
  const bool found = a.seek(Value::character(ctx.searchBuffer), false);
  // A match outside the window's scope is treated as no match unless the window is unrestricted.
  if (found && (w.state.unrestricted || w.hor->inScope())) {
    const int next = ctx.console.nextKey();
    // The view is redrawn only when the next key code falls outside 33..121. Otherwise the redraw
    // is left for a later key.
    if (!(next >= 33 && next <= 121)) {
      if (HorizontalView* h = horizontal(w)) {
        h->rowPos = 1;
        h->refreshAll();
      } else {
        w.vert->refreshAll();
      }
    }
    return;
  }
  // On failure the record is restored (end of file through lastRec()+1) and the failed character
  // is dropped, so the buffer keeps the last prefix that matched.
  if (beforeEnd)
    a.goTo(a.lastRec() + 1);
  else
    a.goTo(before);
  ctx.searchBuffer.pop_back();
  refreshActive(w);
}

}  // namespace

// --- the key table ------------------------------------------------------------------

std::vector<KeyAction> KEY_ACTION(BrowseContext& ctx) {
  // Each entry holds the key, the horizontal action and the vertical action. A null action or noop
  // does nothing in that view; DOEDIT skips null entries. A vertical page skips 1000 rows.
  auto h = [](void (HorizontalView::*m)()) { return [m](Window& w) { (w.hor.get()->*m)(); }; };
  auto v = [](int n) {
    return [n](Window& w) {
      w.vert->skip(n);
      w.vert->refreshAll();
    };
  };
  // Ctrl-Up and Ctrl-Down in the vertical view move the record through the horizontal view. A
  // downward move that skips nothing offers a new row.
  auto remote = [&ctx](int n) {
    return [&ctx, n](Window& w) {
      HorizontalView& hv = *w.hor;
      if (hv.skip(n) == 0 && n > 0) APPEND(ctx, w);
      w.vert->refreshAll();
    };
  };
  auto vertTop = [](Window& w) { w.vert->goTop(); };
  auto vertBottom = [](Window& w) { w.vert->goBottom(); };
  auto noop = [](Window&) {};
  auto find = [&ctx](Window& w) { EDITFIND(ctx, w); };
  auto seek = [&ctx](Window& w) { EDITSEEK(ctx, w); };
  auto del = [&ctx](Window& w) { DELHOR(ctx, w); };
  auto editH = [&ctx](Window& w) { GETHOR(ctx, w); };
  auto editV = [&ctx](Window& w) { GETVERT(ctx, w); };
  const int page = 1000;
  return {
      {key::Down, h(&HorizontalView::down), v(1)},
      {key::Up, h(&HorizontalView::up), v(-1)},
      {key::PgDn, h(&HorizontalView::pageDown), v(page)},
      {key::PgUp, h(&HorizontalView::pageUp), v(-page)},
      {key::CtrlPgUp, h(&HorizontalView::goTop), vertTop},
      {key::CtrlPgDn, h(&HorizontalView::goBottom), vertBottom},
      {key::Right, h(&HorizontalView::rightColumn), noop},
      {key::Left, h(&HorizontalView::leftColumn), noop},
      {key::Home, h(&HorizontalView::home), noop},
      {key::End, h(&HorizontalView::end), noop},
      {key::CtrlLeft, h(&HorizontalView::panLeft), noop},
      {key::CtrlRight, h(&HorizontalView::panRight), noop},
      {key::CtrlHome, h(&HorizontalView::panHome), noop},
      {key::CtrlEnd, h(&HorizontalView::panEnd), noop},
      {key::CtrlUp, nullptr, remote(-1)},
      {key::CtrlDown, nullptr, remote(1)},
      {key::F(3), seek, seek},
      {key::F(4), find, find},
      {key::Del, del, del},
      {key::Enter, editH, editV},
  };
}

// --- mouse --------------------------------------------------------------------------

void HANDLEMOUSE(BrowseContext& ctx, Window& w, int k, int row, int col) {
  HorizontalView* h = horizontal(w);
  // Acts only on left-button events inside the data rows and the view's column span.
  if (!h || (k != key::LeftDown && k != key::LeftDouble && k != key::LeftUp)) return;
  if (row < h->dataTop() || row >= h->dataTop() + h->rowCount() || col < h->left || col > h->right) return;
  // dispBegin and dispEnd bracket the many single steps below.
  ctx.console.dispBegin();
  while (h->cursorRow() < row) {
    const int before = h->rowPos;
    h->down();
    // Stops when a step leaves rowPos unchanged and the view reports it hit its bottom (or top
    // below), so a click past the last record ends on it.
    if (h->rowPos == before && h->hitBottom) break;
  }
  while (h->cursorRow() > row) {
    const int before = h->rowPos;
    h->up();
    if (h->rowPos == before && h->hitTop) break;
  }
  // Cleared so that a click on the last row does not trigger the loop's automatic append.
  h->hitBottom = false;
  // Steps a column at a time until the click falls within the column and its following separator,
  // or the first or last visible column is reached. The 1000-step cap bounds the loop.
  for (int guard = 0; guard < 1000; ++guard) {
    const int x = h->columnX(h->colPos);
    const int width = h->columns[static_cast<std::size_t>(h->colPos - 1)].width;
    if (col < x) {
      const auto shown = h->visibleColumns();
      if (h->colPos == shown.front()) break;
      h->leftColumn();
    } else if (col >= x + width + h->separatorAfter(h->colPos)) {
      const auto shown = h->visibleColumns();
      if (h->colPos == shown.back()) break;
      h->rightColumn();
    } else {
      break;
    }
  }
  ctx.console.dispEnd();
  // A double click opens the edit of the clicked cell through the queued Enter.
  if (k == key::LeftDouble) ctx.console.pushKey(key::Enter);
}

// --- the loop ---------------------------------------------------------------------------

int DOEDIT(BrowseContext& ctx, std::shared_ptr<Window> wp) {
  if (!wp || (!wp->hor && !wp->vert)) return -1;
  Window& w = *wp;
  BrowseState& st = w.state;
  console::Console& c = ctx.console;
  storage::Runtime& rt = ctx.runtime;
  // With no horizontal columns the vertical view is required and becomes the active one.
  if (!w.hor || w.hor->columns.empty()) {
    if (!w.vert) return -1;
    st.horizontalActive = false;
  }
  // From here every return, and any exception, goes through LoopFrame's destructor.
  LoopFrame frame(ctx, wp);
  c.confirm = true;
  c.setCursorShape(console::kCursorHidden);
  c.scoreboard = false;
  c.setColour(st.colour);
  // The horizontal view gets four colour pairs beyond the window colour.
  if (w.hor) w.hor->setColours(st.colour + ",R+/N,RB+/N,GR+/N,BG+/N");
  if (w.vert) w.vert->setColours(st.colour);
  // Horizontal when it has columns and the state asks to start there, or when there is no vertical
  // view.
  st.horizontalActive = (w.hor && !w.hor->columns.empty() && st.startHorizontal) || !w.vert;
  saveAroundActive(frame, w);
  DRAWBOX(ctx, w);
  DRAWINDEX(ctx, w);
  if (w.hor) {
    w.hor->configure();
    storage::Workspace::SelectGuard sel(rt.workspace, w.area);
    // When skip(0) gives a nonzero result, the view restarts at its top: goTopAction if set, else
    // the table's goTop, with the cursor on the first row.
    if (w.hor->skip(0) != 0) {
      if (w.hor->goTopAction)
        w.hor->goTopAction();
      else
        w.hor->table().goTop();
      w.hor->rowPos = 1;
    }
  }
  refreshActive(w);

  int lastKey = 0;
  bool justMarked = false;
  for (;;) {
    drawMarkers(w, c, false);
    // Only keys the program queued itself are taken without waiting.
    int k = c.typeAheadSize() > 0 ? c.pollKey() : 0;
    HorizontalView* h = horizontal(w);
    // The append offer follows a step off the bottom. It is skipped right after a mark, because
    // marking moves the cursor down.
    if (!justMarked && h && h->hitBottom && st.appendAllowed) {
      h->hitBottom = false;
      if (k != 0) c.pushKey(k);  // the key waits for the next pass
      APPEND(ctx, w);
      continue;
    }
    if (h) h->hitBottom = false;
    justMarked = false;
    static const int kColumnKeys[] = {key::Right, key::Left, key::CtrlRight, key::CtrlLeft,
                                      key::Home,  key::End,  key::CtrlHome,  key::CtrlEnd};
    // The trace is not redrawn after pure column movements (left, right, pans, Home, End).
    if (std::find(std::begin(kColumnKeys), std::end(kColumnKeys), lastKey) == std::end(kColumnKeys)) DRAWTRACE(ctx, w);
    drawMarkers(w, c, true);
    DRAWCOMMENT(ctx, w);
    if (k == 0) k = c.waitKey();
    lastKey = k;

    if (st.keyHook) {
      // A hook may replace the key. A replacement of 255 redraws the view and clears the shown sum
      // while keeping the marked records. Code 255 is then ignored, as incremental search excludes
      // it.
      if (auto replaced = st.keyHook(k)) {
        k = *replaced;
        if (k == 255) {
          refreshActive(w);
          ctx.markedSum = 0;
          clearSum(ctx);
        }
      }
    }
    h = horizontal(w);
    if (k == key::Esc || k == key::F12) return 0;
    if (k == key::F(2)) {
      switchViews(ctx, w);
      // The new view has another rectangle, so the saved surroundings must follow it.
      saveAroundActive(frame, w);
      continue;
    }
    if (k == key::F(5) && !st.orders.empty()) {
      nextOrder(ctx, w);
      continue;
    }
    if (k == key::F(10) && st.layoutMode && h) {
      removeColumn(ctx, w);
      continue;
    }
    if (k == key::AltF10 && st.layoutMode && h) {
      moveColumnLeft(w);
      continue;
    }
    // Marking moves the cursor down. hitBottom is cleared and justMarked set, so the last row's
    // mark does not start an append.
    if ((k == kAltM || k == key::Ins) && h) {
      toggleMark(ctx, w);
      h->down();
      h->hitBottom = false;
      justMarked = true;
      continue;
    }
    if (k == key::CtrlIns && h) {
      ctx.marks.clear();
      ctx.markedSum = 0;
      ctx.publishMarks();
      clearSum(ctx);
      h->refreshAll();
      continue;
    }
    // The edit condition is evaluated with the browsed area selected, and only when one exists.
    const bool editable = st.editAllowed && [&] {
      storage::Workspace::SelectGuard sel(rt.workspace, w.area);
      return st.editAllowed();
    }();
    // Ctrl-Enter always selects; Enter selects only outside layout mode and when editing is not
    // allowed.
    if (st.selectionMode && h && (k == key::CtrlEnter || (k == key::Enter && !st.layoutMode && !editable))) {
      select(ctx, w);
      return 1;
    }
    if (k == key::F(6)) {
      ctx.searchBuffer.clear();
      refreshActive(w);
      continue;
    }
    // Queues a jump to the last row followed by one step down, which the next passes run through
    // the key table.
    if (k == key::F(7) && !st.layoutMode) {
      drawMarkers(w, c, false);
      c.pushKey(key::CtrlPgDn);
      c.pushKey(key::Down);
      continue;
    }
    if (k == key::ShiftF9 && h) {
      // Freeze stays within 0 and the number of columns.
      if (h->freeze < static_cast<int>(h->columns.size())) ++h->freeze;
      h->ensureColumnVisible();
      h->refreshAll();
      continue;
    }
    if (k == key::ShiftF10 && h) {
      if (h->freeze > 0) --h->freeze;
      h->ensureColumnVisible();
      h->refreshAll();
      continue;
    }
    if ((k == key::LeftUp || k == key::LeftDown || k == key::LeftDouble) && h) {
      drawMarkers(w, c, false);
      HANDLEMOUSE(ctx, w, k, c.mouseRow(), c.mouseCol());
      continue;
    }
    // The first table entry with this code wins, and the table's action for the active view runs.
    auto action = std::find_if(st.keys.begin(), st.keys.end(), [k](const KeyAction& a) { return a.code == k; });
    if (action != st.keys.end()) {
      const auto& run = st.horizontalActive ? action->horizontal : action->vertical;
      if (run) run(w);
      continue;
    }
    // Keys 32 to 254 extend the search.
    if (k >= 32 && k <= 255 && k != 255) incrementalSearch(ctx, w, k);
  }
}

}  // namespace browse
