/*
 * Prepares and undoes the surroundings every pick list shares, and builds the window options the
 * lists have in common. PickFrame's constructor takes over F8, Ctrl-T and the dictionary key by
 * binding them to nothing, and for settlement pickers also Tab and a saved copy of the last screen
 * row; it then sets the pick colour. Its destructor re-selects the caller's area and puts each
 * saved handler, the row and the colour back, so they return on every exit from the scope.
 * pickListOptions collects the shared options, and pickWindow reuses a browser kept in a slot
 * before building a new one.
 */
#include "browse/pickers/pick_frame.h"

#include "browse/doedit.h"
#include "browse/pickers/pickers.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/expr/failure.h"

namespace browse {

namespace key = console::key;

namespace {
constexpr int kLastRow = console::Screen::kRows - 1;
}

int ctrlT() { return key::ctrl('t'); }

// Three keys open a list: F8, Ctrl-T and the dictionary key.
bool isPickerKey(int k) { return k == key::F(8) || k == ctrlT() || k == dictionaryKey(); }

const std::string& pickFrame() {
  // The frame is converted from UTF-8 to code page 852 once and kept for the life of the program.
  static const std::string frame = storage::cp852::fromUtf8("┌─┐│┘─└│ ┤├┴");
  return frame;
}

// With 19 - top or more records, the list reaches row 23. Otherwise, e.g. 5 records with top 2,
// the bottom is 24 - (18 - 5 - 2) = 13.
int pickerBottom(int records, int top) {
  if (records >= 19 - top) return 23;
  return 24 - (18 - records - top);
}

// With 19 or more records the bottom is 24; with 10 it is 24 - 8 = 16. A trace line adds one row,
// never past 24.
int recordPickerBottom(int records, bool trace) {
  int bottom = records >= 19 ? 24 : 24 - (18 - records);
  if (trace) bottom = std::min(bottom + 1, 24);
  return bottom;
}

PickFrame::PickFrame(BrowseContext& ctx, bool settlement)
    : ctx_(ctx), callerArea_(ctx.runtime.workspace.selected()), settlement_(settlement) {
  console::Console& c = ctx.console;
  f8_ = c.bindKey(key::F(8), nullptr);
  ctrlT_ = c.bindKey(ctrlT(), nullptr);
  dict_ = c.bindKey(dictionaryKey(), nullptr);
  if (settlement_) {
    tab_ = c.bindKey(key::Tab, nullptr);
    // The settlement pickers write their payment prompt on the last row, so it is saved here and
    // restored by the destructor.
    lastRow_ = c.screen().save(kLastRow, 0, kLastRow, console::Screen::kCols - 1);
  }
  // setColour returns the colour it replaces, which the destructor sets again.
  colour_ = c.setColour("N/W,W/N");
}

PickFrame::~PickFrame() {
  console::Console& c = ctx_.console;
  // The caller's area is selected again first, whatever the list left selected.
  ctx_.runtime.workspace.select(callerArea_);
  c.bindKey(key::F(8), f8_);
  c.bindKey(ctrlT(), ctrlT_);
  c.bindKey(dictionaryKey(), dict_);
  if (settlement_) {
    c.bindKey(key::Tab, tab_);
    c.screen().restore(lastRow_);
  }
  c.setColour(colour_);
}

int PickFrame::selectDictionary(const std::string& alias) {
  storage::Workspace& ws = ctx_.runtime.workspace;
  const int area = ws.areaOf(alias);
  // areaOf gives 0 for an alias that is not open; fail then raises code 1002 with the alias.
  if (area == 0) storage::expr::fail(storage::GenCode::NoAlias, 1002, "Alias does not exist", alias);
  ws.select(area);
  return area;
}

DictionaryPosition::~DictionaryPosition() {
  if (!restore_) return;
  // Errors while putting the dictionary back are swallowed so that they never escape the
  // destructor.
  try {
    a_.setOrder(order_);
    a_.goTo(recno_);
  } catch (...) {
  }
}

std::optional<std::string> pickColour(storage::Runtime& rt) {
  const storage::Value* v = rt.variables.find("_SLOW_BLO");
  // Any value other than character text leaves the list's colour unset.
  if (v && v->isCharacter()) return v->text();
  return std::nullopt;
}

TraceCallback traceOf(storage::Runtime& rt, const std::string& expression) {
  if (expression.empty()) return {};
  // The expression is evaluated at each call through the captured runtime, which must outlive the
  // callback. A non-character result shows no trace line.
  return [&rt, expression]() -> std::optional<std::string> {
    storage::Value v = storage::expr::evaluate(rt, expression);
    if (v.isCharacter()) return v.text();
    return std::nullopt;
  };
}

BrowseOptions pickListOptions(BrowseContext& ctx, const std::string& set, const std::string& view,
                              const std::string& trace, const std::vector<OrderDescription>& orders,
                              int selectionColumn, int lockMode, int keepSlot) {
  BrowseOptions o;
  o.right = console::Screen::kCols - 1;
  o.set = set;
  o.view = view;
  o.trace = traceOf(ctx.runtime, trace);
  o.frame = pickFrame();
  o.colour = pickColour(ctx.runtime);
  o.orders = orders;
  o.selectionColumn = selectionColumn;
  o.lockMode = lockMode;
  o.keepSlot = keepSlot;
  return o;
}

std::shared_ptr<Window> pickWindow(BrowseContext& ctx, const BrowseOptions& o) {
  // Slots 1 to 3 map to kept[0] to kept[2]. An empty slot, or any other number such as the default
  // -1, builds a new browser with CLASSEDIT.
  if (o.keepSlot >= 1 && o.keepSlot <= 3) {
    if (auto kept = ctx.kept[static_cast<std::size_t>(o.keepSlot - 1)]) return kept;
  }
  return CLASSEDIT(ctx, o);
}

}  // namespace browse
