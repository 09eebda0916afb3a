/*
 * Builds browse windows and draws around them. CLASSEDIT reads the column definitions for a named
 * set from the EDIT table, and windowFromFields derives them from the current table's fields. Both
 * hand a ColumnOrder to buildWindow, which lays out the horizontal view and, when asked, a record
 * card, and fixes their screen rectangles from the options and the content widths. The DRAW
 * functions paint the frame, order name, trace line and column comment around whichever view is
 * active. DRAWINDEX, DRAWTRACE and DRAWCOMMENT put the cursor back where they found it.
 */
#include "browse/window.h"

#include <algorithm>
#include <filesystem>

#include "browse/browse_context.h"
#include "browse/cell_value.h"
#include "browse/column_model.h"
#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/error.h"
#include "storage/platform/file.h"

namespace browse {

using namespace storage::literals;

namespace {

constexpr int kLastRow = console::Screen::kRows - 1;
constexpr int kLastCol = console::Screen::kCols - 1;
constexpr std::string_view kEmptyText = "\"\"";

std::string textOf(const storage::Value& v) { return v.isCharacter() ? v.text() : std::string(); }

// Removes one leading '^' or '~' from headers and labels.
std::string dropMark(std::string s) {
  if (!s.empty() && (s[0] == '^' || s[0] == '~')) s.erase(0, 1);
  return s;
}

bool tableExists(storage::Runtime& rt, const std::string& path) {
  auto native = rt.workspace.resolveTable(path);
  return native && (storage::platform::fileExists(*native) || storage::platform::directoryExists(*native));
}

// Opens EDIT with its index in a free area; 0 when it cannot be opened.
int openEdit(BrowseContext& ctx) {
  storage::Runtime& rt = ctx.runtime;
  std::string dir = ctx.editPath;
  // Falls back to the default location when no edit path is set or that path holds no EDIT.DBF.
  if (dir.empty() || !tableExists(rt, dir + "EDIT.DBF")) dir.clear();
  rt.workspace.select(0);
  const int area = rt.workspace.selected();
  // A second alias is used when EDIT is already open in another area, so that the two opens do not
  // clash.
  const std::string alias = rt.workspace.areaOf("EDIT") == 0 ? "EDIT" : "EDIT_KOL";
  if (!console::USE_(ctx.console, rt, dir + "EDIT", "R", alias)) return 0;
  // A missing or unreadable index is built anew on BAZA instead of making the open fail.
  try {
    rt.workspace.openIndex(dir + "EDIT");
  } catch (const storage::Error&) {
    rt.workspace.createIndex(dir + "EDIT", "BAZA");
  }
  return area;
}

bool seekSet(storage::Runtime& rt, const std::string& set) {
  storage::WorkArea& edit = *rt.workspace.current();
  std::string key = set;
  const int pos = edit.fieldPos("BAZA");
  // The set name is padded with blanks to the BAZA field length, so "KL" in a 10-character field
  // is sought as "KL" plus 8 blanks.
  if (pos != 0 && static_cast<int>(key.size()) < edit.field(pos).length) key.resize(edit.field(pos).length, ' ');
  return edit.seek(storage::Value::character(key), false);
}

// An empty text and the two empty quoted literals all count as no expression.
bool isEmptyExpression(const std::string& text) { return text.empty() || text == kEmptyText || text == "''"; }

BrowseColumn makeColumn(storage::Runtime& rt, const ColumnDef& d) {
  BrowseColumn col;
  col.value = d.value;
  col.entry = d.entry;
  col.validation = d.validation;
  col.afterEdit = d.afterEdit;
  col.dictionary = d.dictionary;
  col.jump = d.jump;
  if (!isEmptyExpression(d.comment)) col.comment = d.comment;
  col.picture = textOf(evaluateText(rt, d.picture));
  return col;
}

void applyOptions(storage::Runtime& rt, const BrowseOptions& o, BrowseState& st) {
  // Layout mode means that neither editing nor appending is allowed.
  st.layoutMode = !o.editAllowed && !o.appendAllowed;
  st.appendAction = o.appendAction;
  st.appendAllowed = o.appendAllowed;
  st.confirmNewRow = o.confirmNewRow;
  st.editAllowed = o.editAllowed;
  st.deleteAllowed = o.deleteAllowed;
  st.selectionMode = o.selectionColumn.has_value();
  // A selection column of 0 is taken as 1. Without a selection column the value is 1, but
  // selection mode is off.
  st.selectionColumn = o.selectionColumn ? (*o.selectionColumn == 0 ? 1 : *o.selectionColumn) : 1;
  st.orders = o.orders;
  st.unrestricted = !o.scope;
  st.restoreScreen = o.restoreScreen;
  st.keyHook = o.keyHook;
  st.startHorizontal = o.startHorizontal;
  st.keepSlot = o.keepSlot;
  st.lockMode = o.lockMode;
  // Without a colour option, the _EDIT_BLO variable supplies the colours when it holds text;
  // otherwise the fixed default is used.
  st.colour = o.colour ? *o.colour : [&] {
    const storage::Value* v = rt.variables.find("_EDIT_BLO");
    return v && v->isCharacter() ? v->text() : std::string("W/N, N/W, N/N,,,,,W+/N");
  }();
  st.firstColumnColour = o.firstColumnColour;
}

}  // namespace

std::shared_ptr<Window> buildWindow(BrowseContext& ctx, const BrowseOptions& o, const ColumnOrder& order,
                                    bool insertMark);

int layoutWidthTotal(const HorizontalView& h) {
  int total = 0;
  // Each column counts its width plus 2. DRAWBOX shows this sum in layout mode.
  for (const auto& col : h.columns) total += col.width + 2;
  return total;
}

std::shared_ptr<Window> CLASSEDIT(BrowseContext& ctx, const BrowseOptions& o) {
  storage::Runtime& rt = ctx.runtime;
  console::Console& c = ctx.console;
  const int callerArea = rt.workspace.selected();

  BrowseState st;
  applyOptions(rt, o, st);

  std::string set = o.set;
  // A leading 'i' on the set name turns on the (Ins) mark and is not part of the name.
  const bool insertMark = !set.empty() && set[0] == 'i';
  if (insertMark) set.erase(0, 1);

  const int editArea = openEdit(ctx);
  if (editArea == 0) {
    rt.workspace.select(callerArea);
    return nullptr;
  }
  bool found = seekSet(rt, set);
  // If the seek fails, the index is rebuilt from the table's path minus its last 4 characters, and
  // the seek is tried once more.
  if (!found) {
    storage::WorkArea& edit = *rt.workspace.current();
    const std::string path = edit.table().path();
    rt.workspace.createIndex(path.substr(0, path.size() - 4), "BAZA");
    found = seekSet(rt, set);
  }
  if (!found) {
    console::QKE(c, "ZŁY EDIT Baza: "_cp + set);
    rt.workspace.close();
    rt.workspace.select(callerArea);
    return nullptr;
  }
  // Definitions are read while EDIT is selected. EDIT is then closed, so buildWindow takes the
  // caller's area as current.
  ColumnOrder order = GETORDER(rt, editArea, set, o.view, o.verticalView.value_or(std::string()), st.layoutMode);
  rt.workspace.select(editArea);
  rt.workspace.close();
  rt.workspace.select(callerArea);
  return buildWindow(ctx, o, order, insertMark);
}

std::shared_ptr<Window> windowFromFields(BrowseContext& ctx, const BrowseOptions& o) {
  storage::Runtime& rt = ctx.runtime;
  storage::WorkArea* a = rt.workspace.current();
  if (!a) return nullptr;
  ColumnOrder order;
  order.horizontalName = "V0";
  // Fields are 1-based. Pictures follow the field size: a numeric field of length 8 with 2
  // decimals gets "99999.99".
  for (int i = 1; i <= a->fieldCount(); ++i) {
    const storage::FieldLayout& f = a->field(i);
    std::string picture;
    switch (f.type) {
      case 'C':
        picture = std::string(static_cast<std::size_t>(f.length), 'X');
        break;
      case 'N':
        picture = f.decimals > 0 ? std::string(static_cast<std::size_t>(f.length - f.decimals - 1), '9') + "." +
                                       std::string(static_cast<std::size_t>(f.decimals), '9')
                                 : std::string(static_cast<std::size_t>(f.length), '9');
        break;
      case 'D':
        picture = "@D";
        break;
      case 'L':
        picture = "L";
        break;
      default:
        continue;  // memo texts are not shown in a row
    }
    ColumnDef d;
    d.header = GETFIELD(f.name);
    d.label = d.header;
    d.value = f.name;
    d.picture = GETFIELD(picture);
    d.validation = ".t.";
    d.entry = ".t.";
    d.afterEdit = ".f.";
    d.comment = "\"\"";
    order.defs.push_back(std::move(d));
    const int k = static_cast<int>(order.defs.size());
    order.horizontal.push_back({k, k});
  }
  return buildWindow(ctx, o, order, false);
}

std::shared_ptr<Window> buildWindow(BrowseContext& ctx, const BrowseOptions& o, const ColumnOrder& order,
                                    bool insertMark) {
  storage::Runtime& rt = ctx.runtime;
  console::Console& c = ctx.console;
  const int callerArea = rt.workspace.selected();
  auto w = std::make_shared<Window>();
  w->area = callerArea;
  applyOptions(rt, o, w->state);
  BrowseState& st = w->state;

  // DRAWBOX uses the first 8 characters of the frame for the box, and later ones for the trace
  // edge and its joins.
  const std::string frame = o.frame ? *o.frame : "╔═╗║╝═╚║ ╣╠╩"_cp;

  // --- horizontal view ---
  auto h = std::make_unique<HorizontalView>(c, rt, callerArea);
  h->frame = frame;
  h->insertMark = insertMark;
  h->trace = o.trace;
  h->scope = o.scope;
  h->goTopAction = o.goTop;
  h->goBottomAction = o.goBottom;
  h->colSep = st.layoutMode ? "║"_cp : "│"_cp;
  h->headSep = st.layoutMode ? "╦═"_cp : "══"_cp;
  h->footSep = "¤"_cp;
  int sum = 0;
  // The k values are 1-based indexes into order.defs.
  for (const auto& [position, k] : order.horizontal) {
    const ColumnDef& d = order.defs[static_cast<std::size_t>(k - 1)];
    BrowseColumn col = makeColumn(rt, d);
    col.header = dropMark(textOf(evaluateText(rt, d.header)));
    const int headerWidth = HOWLONG(col.header);
    int width = CHECKFORMAT(col.picture, rt.settings.dates);
    col.fitted = CHANGEFORMAT(col.picture, width, o.left, 0, o.right, st.selectionMode);
    if (!d.footer.empty()) {
      storage::Value f = evaluateText(rt, d.footer);
      col.footer = storage::expr::Picture(col.picture).format(f, rt.settings.dates);
    }
    // A column is as wide as its formatted value or its header, whichever is larger.
    col.width = std::max(width, headerWidth);
    if (h->columns.empty()) col.colour = o.firstColumnColour;
    sum += col.width;
    h->columns.push_back(std::move(col));
  }
  const int n = static_cast<int>(h->columns.size());
  // The total covers the columns, one separator per gap and 2 for the frame sides. For example,
  // widths 10 and 8 with a one-character separator give 10+8+1+2 = 21.
  const int total = sum + std::max(n - 1, 0) * static_cast<int>(h->colSep.size()) + 2;
  int left = o.left.value_or(0), right = o.right.value_or(kLastCol);
  const int m = st.selectionMode ? 3 : 0;
  // Missing edges come from the total. With neither edge given, the window starts at column 0.
  // With only left given, right is left plus the total. With only right given, left is the total
  // before it, keeping m columns for the selection mark.
  if (!o.left && !o.right) {
    left = 0;
    right = std::min(total, kLastCol);
  } else if (o.left && !o.right) {
    right = std::min(total + left, kLastCol);
  } else if (!o.left && o.right) {
    left = std::max(right - total - m, m);
  }
  int top = std::clamp(o.top, 0, kLastRow);
  int bottom = std::clamp(o.bottom.value_or(kLastRow), top, kLastRow);
  left = std::clamp(left, 0, kLastCol);
  right = std::clamp(right, left, kLastCol);
  // The view is the inside of the frame, one row or column in from each edge.
  h->top = top + 1;
  h->left = left + 1;
  h->right = std::max(right - 1, h->left);
  // The bottom loses one row for the frame, two for a trace and one for a comment line, but at
  // least three rows remain.
  h->bottom = std::max(bottom - (o.trace ? 2 : 0) - 1 - (h->hasComments() ? 1 : 0), h->top + 2);
  h->setColours(st.colour);
  // The lambda keeps a reference to ctx, so the context must outlive the window.
  h->isMarked = [&ctx](std::uint32_t r) { return ctx.isMarked(r); };
  h->configure();
  w->hor = std::move(h);

  // --- record card ---
  if (o.verticalView && !order.verticalName.empty()) {
    auto v = std::make_unique<VerticalView>(c, rt, callerArea);
    v->frame = frame;
    v->insertMark = insertMark;
    v->trace = o.verticalTrace;
    int labelWidth = 0;
    for (const auto& [position, k] : order.vertical) {
      const ColumnDef& d = order.defs[static_cast<std::size_t>(k - 1)];
      BrowseColumn row = makeColumn(rt, d);
      std::string label = textOf(evaluateText(rt, d.label));
      std::replace(label.begin(), label.end(), ';', ' ');
      row.label = dropMark(label);
      labelWidth = std::max(labelWidth, static_cast<int>(row.label.size()));
      v->rows.push_back(std::move(row));
    }
    int valueWidth = 0;
    for (auto& row : v->rows) {
      int width = CHECKFORMAT(row.picture, rt.settings.dates);
      // Card values start after the label and two blanks, so labelWidth + 2 is passed as the
      // offset.
      row.fitted = CHANGEFORMAT(row.picture, width, o.vLeft, labelWidth + 2, o.vRight, st.selectionMode);
      row.width = width;
      valueWidth = std::max(valueWidth, width);
    }
    // The card's width is the longest label, plus the widest value, plus 4 for the gap and the
    // frame sides.
    const int content = labelWidth + valueWidth + 4;
    int vl = o.vLeft.value_or(0), vr = o.vRight.value_or(kLastCol);
    if (!o.vLeft && !o.vRight) {
      vl = 0;
      vr = std::min(content, kLastCol);
    } else if (o.vLeft && !o.vRight) {
      vr = std::min(content, kLastCol);
    } else if (!o.vLeft && o.vRight) {
      // With only vRight given, the card is placed against the last screen column, whatever vRight
      // says.
      vl = std::max(0, kLastCol - content);
      vr = kLastCol;
    }
    const int vt = std::clamp(o.vTop, 0, kLastRow);
    const int rowsN = static_cast<int>(v->rows.size());
    // The default height fits every row plus the frame, trace and comment lines, capped at the
    // last screen row.
    const int vb = std::clamp(
        o.vBottom.value_or(std::min(vt + rowsN + 1 + (o.verticalTrace ? 2 : 0) + (v->hasComments() ? 1 : 0), kLastRow)),
        vt, kLastRow);
    v->labelWidth = labelWidth;
    v->top = vt + 1;
    v->left = std::clamp(vl, 0, kLastCol) + 1;
    v->right = std::max(std::clamp(vr, 0, kLastCol) - 1, v->left);
    v->bottom = std::max(vb - (o.verticalTrace ? 2 : 0) - 1 - (v->hasComments() ? 1 : 0), v->top);
    v->setColours(st.colour);
    w->vert = std::move(v);
  }
  // The card starts active unless a horizontal start was requested or there is no card.
  st.horizontalActive = st.startHorizontal || !w->vert;
  st.keys = KEY_ACTION(ctx);
  if (st.layoutMode) st.keys.pop_back();
  return w;
}

// --- drawing around the views ------------------------------------------------

namespace {

struct Rect {
  int top, left, bottom, right;
  const std::string* frame;
  bool insertMark;
  bool trace;
  console::Attr attr;
};

Rect activeRect(Window& w) {
  if (w.state.horizontalActive || !w.vert) {
    HorizontalView& h = *w.hor;
    return {
        h.top, h.left, h.bottom, h.right, &h.frame, h.insertMark, static_cast<bool>(h.trace), h.colours().standard()};
  }
  VerticalView& v = *w.vert;
  return {v.top, v.left, v.bottom, v.right, &v.frame, v.insertMark, static_cast<bool>(v.trace), v.colours().standard()};
}

std::uint8_t frameChar(const std::string& frame, int i) {
  // Takes a 1-based index into the frame string. An index past its end gives a blank.
  return i - 1 < static_cast<int>(frame.size()) ? static_cast<std::uint8_t>(frame[static_cast<std::size_t>(i - 1)])
                                                : static_cast<std::uint8_t>(' ');
}

}  // namespace

int DRAWBOX(BrowseContext& ctx, Window& w, int traceHeight) {
  console::Screen& s = ctx.console.screen();
  const Rect r = activeRect(w);
  const std::string& frame = *r.frame;
  s.box(r.top - 1, r.left - 1, r.bottom + 1, r.right + 1, frame.substr(0, 8), r.attr, false);
  int total = 0;
  // Layout mode writes the column-width sum into the top edge near its right end, e.g. "( 42)".
  if (w.state.layoutMode && w.state.horizontalActive) {
    total = layoutWidthTotal(*w.hor);
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%3d)", total);
    s.write(r.top - 1, r.right - 5, buf, r.attr);
  }
  if (r.insertMark) s.write(r.top - 1, r.left, "(Ins)", r.attr);
  if (r.trace) {
    // The trace box starts with three copies of frame character 6, followed by frame characters 4
    // to 8.
    std::string traceFrame(3, static_cast<char>(frameChar(frame, 6)));
    traceFrame += frame.substr(3, 5);
    s.box(r.bottom + 1, r.left - 1, r.bottom + 1 + traceHeight, r.right + 1, traceFrame, r.attr, true);
    // The two joins where the trace box meets the main frame get frame characters 11 and 10.
    s.put(r.bottom + 1, r.left - 1, frameChar(frame, 11), r.attr);
    s.put(r.bottom + 1, r.right + 1, frameChar(frame, 10), r.attr);
  }
  // Returns 0 except in layout mode on the horizontal view.
  return total;
}

void DRAWINDEX(BrowseContext& ctx, Window& w) {
  console::Screen& s = ctx.console.screen();
  const int row = s.row(), col = s.col();
  const Rect r = activeRect(w);
  storage::WorkArea& a = *ctx.runtime.workspace.area(w.area);
  std::string text;
  const int order = a.order();
  // "<name>" is shown only for a 1-based order that has a named description. The rest of the
  // bottom edge is refilled with frame character 6, which also erases an earlier name.
  if (order > 0 && order <= static_cast<int>(w.state.orders.size()) &&
      !w.state.orders[static_cast<std::size_t>(order - 1)].name.empty())
    text = "<" + w.state.orders[static_cast<std::size_t>(order - 1)].name + ">";
  const int width = r.right - r.left + 1;
  text.resize(static_cast<std::size_t>(std::max(width, 0)), static_cast<char>(frameChar(*r.frame, 6)));
  s.write(r.bottom + 1, r.left, text, r.attr);
  s.setCursor(row, col);
}

void DRAWTRACE(BrowseContext& ctx, Window& w, int offset) {
  const bool hor = w.state.horizontalActive || !w.vert;
  const TraceCallback& trace = hor ? w.hor->trace : w.vert->trace;
  if (!trace) return;
  console::Screen& s = ctx.console.screen();
  const int row = s.row(), col = s.col();
  // The trace callback runs with the window's area selected while the guard lives.
  storage::Workspace::SelectGuard select(ctx.runtime.workspace, w.area);
  const Rect r = activeRect(w);
  // The text is written offset rows below the view's bottom and cut to the view's width. A
  // callback that gives no text leaves the row untouched.
  if (auto text = trace()) s.write(r.bottom + offset, r.left, fitText(*text, r.right - r.left + 1), r.attr);
  s.setCursor(row, col);
}

void DRAWCOMMENT(BrowseContext& ctx, Window& w) {
  const bool hor = w.state.horizontalActive || !w.vert;
  // Nothing is drawn when no column or row of the active view has a comment.
  if (hor ? !w.hor->hasComments() : !w.vert->hasComments()) return;
  BrowseColumn* col = nullptr;
  if (hor && !w.hor->columns.empty()) col = &w.hor->columns[static_cast<std::size_t>(w.hor->colPos - 1)];
  if (!hor && !w.vert->rows.empty()) col = &w.vert->rows[static_cast<std::size_t>(w.vert->current - 1)];
  std::string text;
  if (col && !col->comment.empty()) {
    storage::Workspace::SelectGuard select(ctx.runtime.workspace, w.area);
    text = textOf(evaluateText(ctx.runtime, col->comment));
  }
  console::Screen& s = ctx.console.screen();
  const int row = s.row(), c = s.col();
  // The comment goes on the screen's last row across its full width, so an empty comment blanks
  // that row.
  s.write(kLastRow, 0, fitText(text, console::Screen::kCols), ctx.console.standard());
  s.setCursor(row, c);
}

}  // namespace browse
