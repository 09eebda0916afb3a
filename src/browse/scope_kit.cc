/*
 * Scope helpers bounded by the key of the current work area's active order. FILTERVALID compares
 * the current record's key with a scope value. FILTERTOP and FILTERBOTTOM move to the first and
 * last record of that scope, and FILTERAPPEND and DODANIE add records. With no current area or no
 * active order (order 0), the three key helpers return false.
 */
#include "browse/scope_kit.h"

#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"
#include "storage/text_helpers.h"

namespace browse {

using namespace storage::literals;
using storage::Value;

namespace {

Value currentKey(storage::Runtime& rt) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a || a->order() == 0) return {};
  // Evaluates the active order's key expression on the current record, giving that record's key
  // value.
  return storage::expr::evaluate(rt, a->indexOrder(a->order()).order->index().header().keyExpression);
}

}  // namespace

bool FILTERVALID(storage::Runtime& rt, const Value& value, bool exact) {
  const Value key = currentKey(rt);
  // The types must match, so a numeric scope never matches a character key.
  if (key.isNil() || key.type() != value.type()) return false;
  if (key.isCharacter()) {
    if (exact) {
      return std::string(storage::trimRightBlanks(key.text())) == std::string(storage::trimRightBlanks(value.text()));
    }
    // This is a prefix match: key "ABC  " with value "AB" matches, and an empty value matches any
    // key.
    return key.text().compare(0, value.text().size(), value.text()) == 0;
  }
  if (key.isNumeric()) return key.num() == value.num();
  if (key.isDate()) return key.dateValue() == value.dateValue();
  if (key.isLogical()) return key.logicalValue() == value.logicalValue();
  return false;
}

bool FILTERTOP(storage::Runtime& rt, const Value& value) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a || a->order() == 0) return false;
  return a->seek(value, false);
}

bool FILTERBOTTOM(storage::Runtime& rt, const Value& value) {
  storage::WorkArea* a = rt.workspace.current();
  if (!a || a->order() == 0) return false;
  Value beyond;
  if (value.isCharacter()) {
    std::string t = value.text();
    if (t.empty()) {
      a->goBottom();
      return !a->eof();
    }
    // This builds the value just past the scope. "AB" becomes "AC", a number gets 1 added, a date
    // moves to the next day, and a logical is flipped.
    t.back() = static_cast<char>(static_cast<unsigned char>(t.back()) + 1);
    beyond = Value::character(t);
  } else if (value.isNumeric()) {
    beyond = Value::number(value.num() + 1);
  } else if (value.isDate()) {
    beyond = Value::date(storage::Date::fromJulian(value.dateValue().julian() + 1));
  } else if (value.isLogical()) {
    beyond = Value::logical(!value.logicalValue());
  } else {
    return false;
  }
  // A soft seek lands on the first key beyond the scope (or at end of file), and skip(-1) steps
  // back onto the last record inside it.
  a->seek(beyond, true);
  a->skip(-1);
  return !a->eof();
}

bool FILTERAPPEND(BrowseContext& ctx, const std::vector<Value>& values, const std::vector<std::string>& fields) {
  storage::WorkArea* a = ctx.runtime.workspace.current();
  if (!a) return false;
  if (!a->append()) {
    // When append fails, a message is shown and append is retried every half second until it
    // succeeds or Esc is pressed.
    console::QESC(ctx.console, "  Oczekiwanie na dostęp ... "_cp);
    bool added = false;
    for (;;) {
      if (ctx.console.waitKey(0.5) == console::key::Esc) break;
      if (a->append()) {
        added = true;
        break;
      }
    }
    console::QESC(ctx.console);
    if (!added) return false;
  }
  // Values and fields are paired by position, up to the shorter list. Names the table lacks
  // (fieldPos 0) are skipped.
  for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i) {
    if (a->fieldPos(fields[i]) != 0) a->put(fields[i], values[i]);
  }
  return true;
}

bool DODANIE(BrowseContext& ctx) {
  console::APPE_BLOK(ctx.console, ctx.runtime);
  if (Window* w = ctx.active) {
    if (w->state.horizontalActive)
      w->hor->colPos = 1;
    else if (w->vert)
      w->vert->current = 1;
  }
  // The queued Enter starts editing in the first column, or on the first card row, which was just
  // selected.
  ctx.console.pushKey(console::key::Enter);
  return true;
}

}  // namespace browse
