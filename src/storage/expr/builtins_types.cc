// Types, blocks and field access by position or name.
#include <cctype>

#include "storage/expr/builtin_args.h"
#include "storage/expr/builtins.h"
#include "storage/expr/code_block.h"
#include "storage/expr/evaluator.h"
#include "storage/runtime.h"

namespace storage::expr {

namespace {

// Counts as empty: NIL, text made only of spaces, tabs, CR or LF, the number zero, an empty date,
// false and an array with no elements. A block is never empty, and a type the switch does not list
// falls through to true.
bool isEmpty(const Value& v) {
  switch (v.type()) {
    case ValueType::Nil:
      return true;
    case ValueType::Character:
      return v.text().find_first_not_of(" \t\r\n") == std::string::npos;
    case ValueType::Numeric:
      return v.num() == 0.0;
    case ValueType::Date:
      return v.dateValue().empty();
    case ValueType::Logical:
      return !v.logicalValue();
    case ValueType::Array:
      return v.arrayValue()->empty();
    case ValueType::Block:
      return false;
  }
  return true;
}

Value EMPTY(Runtime&, Args a) { return logical(isEmpty(a[0])); }
Value VALTYPE(Runtime&, Args a) { return text(std::string(1, typeLetter(a[0].type()))); }
// The argument is an expression text, not a value. typeOf compiles and runs it with errors turned
// into the letters "U", "UE" or "UI", so TYPE itself never reaches the error hook for a bad text.
Value TYPE(Runtime& rt, Args a) { return text(typeOf(rt, textArg(a, 0, "TYPE"))); }

Value EVAL(Runtime& rt, Args a) {
  if (!a[0].isBlock()) argumentError("EVAL", sub::kNotBlock);
  // Arguments after the block become its parameters: EVAL(b, 1, 2) passes 1 and 2.
  return a[0].blockValue()->eval(rt, a.subspan(1));
}

// A block reading the field when called without an argument and storing the
// argument into it otherwise; the field is looked up in the area selected
// at call time.
Value FIELDBLOCK(Runtime& rt, Args a) {
  const std::string& name = textArg(a, 0, "FIELDBLOCK");
  // A name that is empty or all spaces gives NIL instead of an error.
  if (name.find_first_not_of(" ") == std::string::npos) return {};
  // Only letters, digits, underscore, space and bytes from 0x80 up are accepted. This keeps the
  // name spliced into the block source below a plain name that cannot change the block's text.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' || static_cast<unsigned char>(c) >= 0x80))
      argumentError("FIELDBLOCK");
  std::string field = Variables::normalize(name);
  // Reading and writing share one block. Because NIL as the argument means read, a NIL passed to
  // the block cannot be stored through it.
  return evaluate(rt, "{|_v_| iif(_v_ == NIL, FIELD->" + field + ", FIELD->" + field + " := _v_)}");
}

WorkArea& selectedArea(Runtime& rt, const char* fn) {
  WorkArea* area = rt.workspace.current();
  // Reported as error 1020 with the function name as detail.
  if (!area) fail(GenCode::NoTable, 1020, "Work area not in use", fn);
  return *area;
}

int fieldIndexArg(WorkArea& area, Args a, const char* fn) {
  int pos = intArg(a, 0, fn);
  // Positions are 1-based: the valid range is 1 to fieldCount().
  if (pos < 1 || pos > area.fieldCount()) argumentError(fn);
  return pos;
}

Value FIELDGET(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  // Unlike FIELDPUT, FIELDGET raises nothing: no selected area or a position out of range gives
  // NIL.
  if (!area) return {};
  int pos = intArg(a, 0, "FIELDGET");
  if (pos < 1 || pos > area->fieldCount()) return {};
  return area->get(pos);
}

Value FIELDPUT(Runtime& rt, Args a) {
  WorkArea& area = selectedArea(rt, "FIELDPUT");
  int pos = fieldIndexArg(area, a, "FIELDPUT");
  area.put(pos, a[1]);
  // FIELDPUT's result is the value it stored.
  return a[1];
}

Value FIELDPOS(Runtime& rt, Args a) {
  const std::string& name = textArg(a, 0, "FIELDPOS");
  WorkArea* area = rt.workspace.current();
  return num(area ? area->fieldPos(name) : 0);
}

Value FIELDNAME(Runtime& rt, Args a) {
  WorkArea* area = rt.workspace.current();
  int pos = intArg(a, 0, "FIELDNAME");
  // No selected area or a position outside 1..fieldCount() gives an empty text, not an error.
  if (!area || pos < 1 || pos > area->fieldCount()) return text({});
  return text(area->field(pos).name);
}

Value FCOUNT(Runtime& rt, Args) {
  WorkArea* area = rt.workspace.current();
  return num(area ? area->fieldCount() : 0);
}

const FunctionDef kTypes[] = {
    {"EMPTY", EMPTY, 1, 1},       {"VALTYPE", VALTYPE, 1, 1},       {"TYPE", TYPE, 1, 1},
    {"EVAL", EVAL, 1, 255},       {"FIELDBLOCK", FIELDBLOCK, 1, 1}, {"FIELDGET", FIELDGET, 1, 1},
    {"FIELDPUT", FIELDPUT, 2, 2}, {"FIELDPOS", FIELDPOS, 1, 1},     {"FIELDNAME", FIELDNAME, 1, 1},
    {"FCOUNT", FCOUNT, 0, 0},
};

}  // namespace

void registerTypeFunctions(FunctionTable& table) { table.add(kTypes); }

}  // namespace storage::expr
