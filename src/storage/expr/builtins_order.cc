// Index order functions of stored expressions: seeking, choosing and
// reading back the orders of the selected area.
#include "storage/dos_path.h"
#include "storage/error.h"
#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

WorkArea& currentArea(Runtime& rt, const char* fn) {
  WorkArea* area = rt.workspace.current();
  if (!area) raise(GenCode::NoTable, "No table in use", {}, fn);
  return *area;
}

// The order an optional argument names: a position (0 or absent: the
// controlling order) or the index file's base name; 0 when none matches.
int orderArg(WorkArea& area, Args a, std::size_t i, const char* fn) {
  if (!given(a, i)) return area.order();
  if (a[i].isNumeric()) {
    int n = toInt(a[i].num());
    if (n == 0) return area.order();
    return n >= 1 && n <= area.orderCount() ? n : 0;
  }
  std::string name = baseNameUpper(textArg(a, i, fn));
  for (int n = 1; n <= area.orderCount(); ++n)
    if (baseNameUpper(area.indexOrder(n).order->index().path()) == name) return n;
  return 0;
}

std::string orderName(WorkArea* area, int n) {
  if (!area || n < 1 || n > area->orderCount()) return {};
  return baseNameUpper(area->indexOrder(n).order->index().path());
}

// DBSEEK(value[, soft]): seeks in the controlling order; the found flag.
Value DBSEEK(Runtime& rt, Args a) {
  WorkArea& area = currentArea(rt, "DBSEEK");
  bool soft = given(a, 1) ? logicalArg(a, 1, "DBSEEK") : rt.settings.softSeek;
  if (a.empty() || a[0].isNil()) argumentError("DBSEEK");
  return logical(area.seek(a[0], soft));
}

// DBSETORDER(n): makes order n controlling (0: natural order).
Value DBSETORDER(Runtime& rt, Args a) {
  currentArea(rt, "DBSETORDER").setOrder(intArg(a, 0, "DBSETORDER"));
  return {};
}

// ORDSETFOCUS([order]): the name of the controlling order; with an
// argument (position or name) that order becomes controlling first.
Value ORDSETFOCUS(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  std::string previous = orderName(area, area ? area->order() : 0);
  if (area && given(a, 0)) {
    int n = a[0].isNumeric() ? toInt(a[0].num()) : orderArg(*area, a, 0, "ORDSETFOCUS");
    if (n >= 0 && n <= area->orderCount()) area->setOrder(n);
  }
  return text(previous);
}

Value INDEXORD(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return num(area ? area->order() : 0);
}

// INDEXKEY(n) / ORDKEY([order]): the key expression; "" when no such order.
Value INDEXKEY(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  if (!area) return text({});
  int n = orderArg(*area, a, 0, "INDEXKEY");
  return text(n ? area->indexOrder(n).order->index().keyExpression() : std::string());
}

// ORDFOR([order]): the condition expression; "" when none.
Value ORDFOR(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  if (!area) return text({});
  int n = orderArg(*area, a, 0, "ORDFOR");
  return text(n ? area->indexOrder(n).order->index().condition() : std::string());
}

Value ORDNAME(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  if (!area) return text({});
  return text(orderName(area, orderArg(*area, a, 0, "ORDNAME")));
}

Value ORDCOUNT(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return num(area ? area->orderCount() : 0);
}

// DBSETINDEX(file): opens an index file as one more order of the area.
Value DBSETINDEX(Runtime& rt, Args a) {
  currentArea(rt, "DBSETINDEX");
  rt.workspace.openIndex(textArg(a, 0, "DBSETINDEX"));
  return {};
}

Value DBCLEARINDEX(Runtime& rt, Args) {
  if (WorkArea* area = rt.workspace.current()) area->clearOrders();
  return {};
}

Value DBREINDEX(Runtime& rt, Args) {
  currentArea(rt, "DBREINDEX").reindex();
  return {};
}

const FunctionDef kOrder[] = {
    {"DBSEEK", DBSEEK, 1, 2},         {"DBSETORDER", DBSETORDER, 1, 1},     {"ORDSETFOCUS", ORDSETFOCUS, 0, 1},
    {"INDEXORD", INDEXORD, 0, 0},     {"INDEXKEY", INDEXKEY, 0, 1},         {"ORDKEY", INDEXKEY, 0, 1},
    {"ORDFOR", ORDFOR, 0, 1},         {"ORDNAME", ORDNAME, 0, 1},           {"ORDCOUNT", ORDCOUNT, 0, 0},
    {"DBSETINDEX", DBSETINDEX, 1, 1}, {"DBCLEARINDEX", DBCLEARINDEX, 0, 0}, {"DBREINDEX", DBREINDEX, 0, 0},
};

}  // namespace

void registerOrderFunctions(FunctionTable& table) { table.add(kOrder); }

}  // namespace storage::expr
