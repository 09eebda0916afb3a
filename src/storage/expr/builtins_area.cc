// Work-area state functions. With no table in the selected area they answer
// as for an empty table.
#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// The area an optional alias argument (text or number) names; the selected
// one when absent.
WorkArea* areaArg(Runtime& rt, Args a, const char* fn) {
  if (!given(a, 0)) return rt.workspace.current();
  if (a[0].isNumeric()) return rt.workspace.area(toInt(a[0].num()));
  return rt.workspace.byAlias(textArg(a, 0, fn));
}

Value RECNO(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return num(area ? area->recno() : 0);
}

Value LASTREC(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return num(area ? area->lastRec() : 0);
}

Value EOF_(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return logical(area ? area->eof() : true);
}

Value BOF_(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return logical(area ? area->bof() : true);
}

Value FOUND(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return logical(area && area->found());
}

Value DELETED(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return logical(area && area->deleted());
}

Value ALIAS(Runtime& rt, Args a) {
  WorkArea* area = areaArg(rt, a, "ALIAS");
  return text(area ? area->alias() : std::string());
}

// SELECT(): the selected area's number; SELECT(alias): that alias's area, 0
// when none.
Value SELECT(Runtime& rt, Args a) {
  if (!given(a, 0)) return num(rt.workspace.selected());
  if (a[0].isNumeric()) return num(rt.workspace.area(toInt(a[0].num())) ? a[0].num() : 0);
  return num(rt.workspace.areaOf(textArg(a, 0, "SELECT")));
}

const FunctionDef kArea[] = {
    {"RECNO", RECNO, 0, 0},     {"RECCOUNT", LASTREC, 0, 0}, {"LASTREC", LASTREC, 0, 0},
    {"EOF", EOF_, 0, 0},        {"BOF", BOF_, 0, 0},         {"FOUND", FOUND, 0, 0},
    {"DELETED", DELETED, 0, 0}, {"ALIAS", ALIAS, 0, 1},      {"SELECT", SELECT, 0, 1},
};

}  // namespace

void registerAreaFunctions(FunctionTable& table) { table.add(kArea); }

}  // namespace storage::expr
