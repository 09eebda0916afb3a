// The browser's routines as stored expressions call them, registered under
// their own names when a browse context is created.
#include <algorithm>

#include "browse/browse_context.h"
#include "browse/cell_value.h"
#include "browse/column_model.h"
#include "browse/doedit.h"
#include "browse/pickers/picker_functions.h"
#include "browse/scope_kit.h"
#include "browse/stored_arguments.h"
#include "console/function_args.h"
#include "storage/error.h"
#include "storage/expr/evaluator.h"

namespace browse {

using storage::Args;
using storage::Value;

namespace {

using console::args::argumentError;
using console::args::given;
using console::args::integer;
using console::args::text;

// A block or an expression text as a callable.
std::function<Value()> callable(storage::Runtime& rt, const Value* v) {
  // No argument gives an empty function, which callers read as "not given". A block runs with no
  // arguments and a text is evaluated again on each call. A logical is returned as a constant, and
  // any other type also gives an empty function.
  if (!v) return {};
  if (v->isBlock()) {
    Value block = *v;
    return [&rt, block] { return storage::expr::evalBlock(rt, block, {}); };
  }
  if (v->isCharacter()) {
    std::string t = v->text();
    return [&rt, t] { return storage::expr::evaluate(rt, t); };
  }
  if (v->isLogical()) {
    Value constant = *v;
    return [constant] { return constant; };
  }
  return {};
}

// Only a logical true result counts as true; a result of any other type counts as false. An empty
// callable stays an empty condition, so the option keeps its "not given" default.
Condition condition(storage::Runtime& rt, const Value* v) {
  auto f = callable(rt, v);
  if (!f) return {};
  return [f] {
    Value r = f();
    return r.isLogical() && r.logicalValue();
  };
}

// Builds a three-element array {"OKNO", index, part}. windowOf reads only element 1, so the
// handles published as _HOR, _VERT and _REST all resolve to the same window.
Value handle(int index, const char* part) {
  return Value::array(std::make_shared<storage::Array>(
      storage::Array{Value::character("OKNO"), Value::number(index), Value::character(part)}));
}

// Element 1 is truncated to an index into ctx.handles. A missing value, a non-array, an array
// shorter than two, a non-numeric index or an index not below the handle count gives nullptr.
std::shared_ptr<Window> windowOf(BrowseContext& ctx, const Value* v) {
  if (!v || !v->isArray() || v->arrayValue()->size() < 2) return nullptr;
  const Value& n = (*v->arrayValue())[1];
  if (!n.isNumeric()) return nullptr;
  const auto i = static_cast<std::size_t>(n.num());
  return i < ctx.handles.size() ? ctx.handles[i] : nullptr;
}

// Maps the positional CLASSEDIT arguments 0 to 30 onto BrowseOptions; an argument not given keeps
// the member's default. integer and text take the routine name for their argument errors.
BrowseOptions optionsFrom(storage::Runtime& rt, Args a) {
  constexpr const char* R = "CLASSEDIT";
  BrowseOptions o;
  // top has a plain default of 1, so it changes only when given; left, bottom and right stay
  // optional and are copied as they are.
  if (auto v = integer(a, 0, R)) o.top = *v;
  o.left = integer(a, 1, R);
  o.bottom = integer(a, 2, R);
  o.right = integer(a, 3, R);
  o.set = text(a, 4, R);
  o.view = text(a, 5, R, "V0");
  // A trace result that is not character leaves the trace line empty for that call.
  if (auto f = callable(rt, given(a, 6)))
    o.trace = [f]() -> std::optional<std::string> {
      Value v = f();
      if (v.isCharacter()) return v.text();
      return std::nullopt;
    };
  if (given(a, 7)) o.frame = text(a, 7, R);
  if (given(a, 8)) o.colour = text(a, 8, R);
  if (auto v = integer(a, 9, R)) o.vTop = *v;
  o.vLeft = integer(a, 10, R);
  o.vBottom = integer(a, 11, R);
  o.vRight = integer(a, 12, R);
  // Only a logical false starts in the vertical card; a given non-logical value still means
  // horizontal.
  if (const Value* v = given(a, 13)) o.startHorizontal = v->isLogical() ? v->logicalValue() : true;
  if (given(a, 14)) o.verticalView = text(a, 14, R);
  if (auto f = callable(rt, given(a, 15)))
    o.verticalTrace = [f]() -> std::optional<std::string> {
      Value v = f();
      if (v.isCharacter()) return v.text();
      return std::nullopt;
    };
  o.editAllowed = condition(rt, given(a, 16));
  o.appendAllowed = condition(rt, given(a, 17));
  o.deleteAllowed = condition(rt, given(a, 18));
  // A block receives the key as its only argument. A text is evaluated without the key, and any
  // other value evaluates "NIL". Only a numeric result replaces the key, truncated to int.
  if (const Value* hook = given(a, 19)) {
    Value block = *hook;
    o.keyHook = [&rt, block](int k) -> std::optional<int> {
      Value arg = Value::number(k);
      Value r = block.isBlock() ? storage::expr::evalBlock(rt, block, storage::Args(&arg, 1))
                                : storage::expr::evaluate(rt, block.isCharacter() ? block.text() : "NIL");
      if (r.isNumeric()) return static_cast<int>(r.num());
      return std::nullopt;
    };
  }
  // Only a logical false keeps the screen as the browse left it; any other given value restores
  // it.
  if (const Value* v = given(a, 20)) o.restoreScreen = !v->isLogical() || v->logicalValue();
  if (const Value* v = given(a, 21)) o.orders = orderDescriptions(rt, *v);
  o.selectionColumn = integer(a, 22, R);
  o.scope = condition(rt, given(a, 23));
  if (auto f = callable(rt, given(a, 24))) o.goTop = [f] { f(); };
  if (auto f = callable(rt, given(a, 25))) o.goBottom = [f] { f(); };
  o.confirmNewRow = condition(rt, given(a, 27));
  // Set only when a condition was built, so a missing or unusable argument leaves appendAction
  // empty and the default append applies.
  if (auto f = condition(rt, given(a, 28))) o.appendAction = f;
  if (auto v = integer(a, 29, R)) o.lockMode = *v;
  if (auto v = integer(a, 30, R)) o.keepSlot = *v;
  return o;
}

Window* activeWindow(BrowseContext& ctx) { return ctx.active; }

}  // namespace

// A non-array list gives no orders. A character entry gives only a name. An array entry gives
// name, picture, a conversion block and the key type's first letter. Entries of any other type
// still add an empty description, which has no name and so is not offered.
std::vector<OrderDescription> orderDescriptions(storage::Runtime& rt, const Value& list) {
  std::vector<OrderDescription> out;
  if (!list.isArray()) return out;
  for (const Value& d : *list.arrayValue()) {
    OrderDescription od;
    if (d.isCharacter()) {
      od.name = d.text();
    } else if (d.isArray()) {
      const auto& p = *d.arrayValue();
      if (!p.empty() && p[0].isCharacter()) od.name = p[0].text();
      if (p.size() > 1 && p[1].isCharacter()) od.picture = p[1].text();
      if (p.size() > 2 && p[2].isBlock()) {
        Value block = p[2];
        od.convert = [&rt, block](const Value& key) {
          return storage::expr::evalBlock(rt, block, storage::Args(&key, 1));
        };
      }
      if (p.size() > 3 && p[3].isCharacter() && !p[3].text().empty()) od.keyType = p[3].text()[0];
    }
    out.push_back(std::move(od));
  }
  return out;
}

// Linear search over the marks in the order they were made.
bool BrowseContext::isMarked(std::uint32_t recno) const {
  return std::find(marks.begin(), marks.end(), recno) != marks.end();
}

// Replaces _ZAZNACZONE with a fresh array of record numbers, in marking order.
void BrowseContext::publishMarks() {
  auto list = std::make_shared<storage::Array>();
  for (std::uint32_t r : marks) list->push_back(Value::number(r));
  runtime.variables.setPublic("_ZAZNACZONE", Value::array(list));
}

// Every registered routine captures this context by reference, so the context must stay alive as
// long as the runtime's function table can call them.
BrowseContext::BrowseContext(console::Console& c, storage::Runtime& rt) : console(c), runtime(rt) {
  BrowseContext& ctx = *this;
  auto& f = rt.functions;
  // The visibility rule reads POLE, WARUNEK and BAZA of the current record in the selected area.
  // With no area or no such field the text is empty, and a true _UDOCEZAK lets every column
  // through.
  f.add("V_CZAK", [](storage::Runtime& r, Args) {
    const Value* flag = r.variables.find("_UDOCEZAK");
    const bool maySee = flag && flag->isLogical() && flag->logicalValue();
    storage::WorkArea* a = r.workspace.current();
    auto field = [a](const char* name) -> std::string {
      if (!a || a->fieldPos(name) == 0) return {};
      Value v = a->get(name);
      return v.isCharacter() ? v.text() : std::string();
    };
    return Value::logical(columnVisible(maySee, field("POLE"), field("WARUNEK"), field("BAZA")));
  });
  // Returns the previous path and changes it only when a character argument is given, so
  // EDITPATH() just reads it.
  f.add("EDITPATH", [&ctx](storage::Runtime&, Args a) {
    Value previous = Value::character(ctx.editPath);
    if (const Value* v = given(a, 0); v && v->isCharacter()) ctx.editPath = v->text();
    return previous;
  });
  f.add(
      "HOWLONG",
      [](storage::Runtime&, Args a) {
        // Only the first character of the separator is used; an empty separator falls back to ';'.
        const std::string sep = text(a, 1, "HOWLONG", ";");
        return Value::number(HOWLONG(text(a, 0, "HOWLONG"), sep.empty() ? ';' : sep[0]));
      },
      1, 2);
  f.add(
      "FORMATLEN", [](storage::Runtime&, Args a) { return Value::number(FORMATLEN(text(a, 0, "FORMATLEN"))); }, 1, 1);
  f.add(
      "CHECKFORMAT",
      [](storage::Runtime& r, Args a) {
        return Value::number(CHECKFORMAT(text(a, 0, "CHECKFORMAT"), r.settings.dates));
      },
      1, 1);
  f.add(
      "CHANGEFORMAT",
      [](storage::Runtime&, Args a) {
        // A missing width counts as 0. Argument 5 selects the selection column only when it is a
        // logical true. Only the picture is returned, not the width CHANGEFORMAT may narrow.
        int width = integer(a, 1, "CHANGEFORMAT").value_or(0);
        const bool selection = given(a, 5) && a[5].isLogical() && a[5].logicalValue();
        return Value::character(CHANGEFORMAT(text(a, 0, "CHANGEFORMAT"), width, integer(a, 2, "CHANGEFORMAT"),
                                             integer(a, 3, "CHANGEFORMAT").value_or(0), integer(a, 4, "CHANGEFORMAT"),
                                             selection));
      },
      1, 6);
  // The screen cursor column. When the active window shows the vertical card, it is shifted right
  // by the label width plus two.
  f.add("CPCOL", [&ctx](storage::Runtime&, Args) {
    Window* w = activeWindow(ctx);
    int col = ctx.console.screen().col();
    if (w && !w->state.horizontalActive && w->vert) col += w->vert->labelWidth + 2;
    return Value::number(col);
  });
  f.add("CPROW", [&ctx](storage::Runtime&, Args) { return Value::number(ctx.console.screen().row()); });
  f.add("CPPOZIOM", [&ctx](storage::Runtime&, Args) {
    Window* w = activeWindow(ctx);
    return Value::logical(w && w->state.horizontalActive);
  });
  // One repaint shared by four names. It redraws every row of whichever view is showing and does
  // nothing without an active window.
  auto refresh = [&ctx](storage::Runtime&, Args) {
    if (Window* w = activeWindow(ctx)) {
      if (w->state.horizontalActive)
        w->hor->refreshAll();
      else
        w->vert->refreshAll();
    }
    return Value::number(0);
  };
  f.add("CPSWIEZYREKORD", refresh);
  f.add("CPSWIEZATABELA", refresh);
  f.add("CPSTABILIZUJ", refresh);
  f.add("FORCESTABLE", refresh);
  // The value expression of the column under the cursor; colPos is 1-based, so column 1 is element
  // 0.
  f.add("CPNAZWA", [&ctx](storage::Runtime&, Args) {
    Window* w = activeWindow(ctx);
    if (!w || !w->hor || w->hor->columns.empty()) return Value::character("");
    return Value::character(w->hor->columns[static_cast<std::size_t>(w->hor->colPos - 1)].value);
  });
  f.add(
      "BLOKUJ",
      [&ctx](storage::Runtime&, Args a) { return Value::logical(BLOKUJ(ctx, integer(a, 0, "BLOKUJ").value_or(1))); }, 0,
      1);
  f.add(
      "FILTERVALID",
      [](storage::Runtime& r, Args a) {
        if (a.empty()) argumentError("FILTERVALID");
        const bool exact = given(a, 1) && a[1].isLogical() && a[1].logicalValue();
        return Value::logical(FILTERVALID(r, a[0], exact));
      },
      1, 2);
  f.add(
      "FILTERTOP", [](storage::Runtime& r, Args a) { return Value::logical(FILTERTOP(r, a[0])); }, 1, 1);
  f.add(
      "FILTERBOTTOM", [](storage::Runtime& r, Args a) { return Value::logical(FILTERBOTTOM(r, a[0])); }, 1, 1);
  f.add(
      "FILTERAPPEND",
      [&ctx](storage::Runtime&, Args a) {
        // A non-character field name becomes an empty string, so field positions stay aligned with
        // their values.
        std::vector<Value> values;
        std::vector<std::string> fields;
        if (given(a, 0) && a[0].isArray()) values = *a[0].arrayValue();
        if (given(a, 1) && a[1].isArray())
          for (const Value& v : *a[1].arrayValue()) fields.push_back(v.isCharacter() ? v.text() : std::string());
        return Value::logical(FILTERAPPEND(ctx, values, fields));
      },
      2, 2);
  f.add("DODANIE", [&ctx](storage::Runtime&, Args) { return Value::logical(DODANIE(ctx)); });
  // Each window built is appended and never removed here, so an index published earlier stays
  // valid. The three publics point at the new index. NIL is returned whether or not a window was
  // built.
  f.add("CLASSEDIT", [&ctx](storage::Runtime& r, Args a) {
    auto w = CLASSEDIT(ctx, optionsFrom(r, a));
    if (!w) return Value();
    const int index = static_cast<int>(ctx.handles.size());
    ctx.handles.push_back(w);
    r.variables.setPublic("_HOR", handle(index, "H"));
    r.variables.setPublic("_VERT", handle(index, "V"));
    r.variables.setPublic("_REST", handle(index, "S"));
    return Value();
  });
  f.add("DOEDIT", [&ctx](storage::Runtime& r, Args a) {
    // The window comes from the third argument, else from the public _REST. If neither resolves,
    // DOEDIT receives a null window.
    const Value* state = given(a, 2) ? &a[2] : r.variables.find("_REST");
    return Value::number(DOEDIT(ctx, windowOf(ctx, state)));
  });
  // Adapts routines that need a window; they run on the innermost active window, and the result is
  // true even when no window is active.
  auto onActive = [&ctx](void (*routine)(BrowseContext&, Window&)) {
    return [&ctx, routine](storage::Runtime&, Args) {
      if (Window* w = activeWindow(ctx)) routine(ctx, *w);
      return Value::logical(true);
    };
  };
  f.add("EDITFIND", onActive(&EDITFIND));
  f.add("EDITSEEK", onActive(&EDITSEEK));
  f.add("GETHOR", onActive(&GETHOR));
  f.add("GETVERT", onActive(&GETVERT));
  f.add("DELHOR", onActive(&DELHOR));
  f.add("WYMUS_ORD0", onActive(&WYMUS_ORD0));
  f.add("EDITAPPEND", [&ctx](storage::Runtime&, Args) {
    Window* w = activeWindow(ctx);
    return Value::logical(w && EDITAPPEND(ctx, *w));
  });
  f.add("APPEND", [&ctx](storage::Runtime&, Args) {
    Window* w = activeWindow(ctx);
    return Value::logical(w && APPEND(ctx, *w));
  });
  // Registers CPZACH1 to CPZACH3, each bound to its own slot.
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string name = "CPZACH" + std::to_string(slot);
    f.add(
        name,
        [&ctx, slot](storage::Runtime& r, Args a) {
          // For example, CPZACH2(2) with slot 2 kept appends that window as a new handle and
          // republishes _HOR, _VERT and _REST. CPZACH2(1) returns false, and CPZACH2(2) with
          // nothing kept returns true but publishes nothing. The same window can gain several
          // handles.
          const std::optional<int> given = integer(a, 0, "CPZACH");
          if (!given || *given != slot) return Value::logical(false);
          auto& kept = ctx.kept[static_cast<std::size_t>(slot - 1)];
          if (kept) {
            const int index = static_cast<int>(ctx.handles.size());
            ctx.handles.push_back(kept);
            r.variables.setPublic("_HOR", handle(index, "H"));
            r.variables.setPublic("_VERT", handle(index, "V"));
            r.variables.setPublic("_REST", handle(index, "S"));
          }
          return Value::logical(true);
        },
        0, 1);
  }
  registerPickerFunctions(ctx);
}

}  // namespace browse
